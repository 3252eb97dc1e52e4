#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/run/problem.h"

namespace pc {

// An output of a run, written so that nothing but the data's destination changes. What the
// path finally leads to decides how, whatever its text:
// - one of this process's own descriptors ("-" is standard output; /dev/stdout, /dev/fd/N and
//   /proc/self/fd/N) is written through that descriptor, as a shell's redirection would be;
// - a device, a FIFO, a socket or another process's descriptor is opened and written in place,
//   never replaced;
// - a regular file or a new name is written under a temporary name beside it and renamed onto
//   it when complete, so that a failed or interrupted run never leaves a half-written file. A
//   symlink leads to the file it names, and a file replaced keeps its permission bits. A file
//   the user may not write is refused, as the shell's `>` refuses it. The temporary is made,
//   checked, renamed and removed through a descriptor of its folder: the file ends in that
//   folder wherever it has been moved, and a temporary that someone replaced is not renamed.
// The stream is this object's from open() to its end: once the output is committed or
// abandoned, what is written to it goes nowhere.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Decides how `target` is written and whether it can be, touching nothing; answers the
  // problem, or empty.
  Problem check(std::string_view target);
  // Whether this checked output and another one name the same file.
  bool same_file(const OutputFile& other) const;
  // Whether this checked output writes through standard output.
  bool is_standard_output() const;
  // Whether this checked output would replace the file that standard output or standard error
  // (`descriptor`) writes, under another name.
  bool replaces_file_of(int descriptor) const;
  // Opens the checked target without blocking: a FIFO that nobody reads is a problem, not a
  // wait. Answers the problem, or empty.
  Problem open();
  // Checks and opens, for an output that has no others to be told apart from.
  Problem open(std::string_view target);

  // Open, neither committed nor abandoned.
  bool is_open() const { return open_; }
  std::FILE* stream() { return file_; }

  // Finishes the file (renames the temporary onto the target); answers the problem, or none.
  Problem commit();
  // Drops the output: nothing more reaches the file, and the temporary is removed.
  void abandon();
  // The problem that a writer of this output met, told as the file's own write error (which
  // names the file and the system's reason) when a write to it failed.
  Problem explain(const Problem& problem) const;

 private:
  enum class Way : std::uint8_t { Descriptor, InPlace, Replace };

  std::string describe(int error) const;
  Problem check_folder();
  // Writes through `descriptor` from now on; answers the problem, or none.
  Problem write_through(int descriptor);
  // Whether the temporary's name still holds the file this output writes.
  bool temporary_is_written() const;
  void close_written();
  // The stream's own writes and seeks, onto the descriptor while it is open.
  static ssize_t pass_on(void* self, const char* bytes, std::size_t size);
  static int seek_on(void* self, off64_t* position, int whence);

  std::string target_;  // as given
  Way way_ = Way::Replace;
  int descriptor_ = -1;               // Way::Descriptor: the process's own
  std::string path_;                  // Way::Replace: the file at the end of any symlinks
  std::string temporary_name_;        // Way::Replace: the pattern of the temporary's name
  std::optional<struct stat> found_;  // what is there now, if anything
  std::string new_name_;              // where a new name is, its folder resolved, when nothing is
  int folder_ = -1;                   // Way::Replace: path_'s folder
  std::FILE* file_ = nullptr;
  bool owned_ = true;  // standard output is flushed, never closed
  bool open_ = false;
  int written_ = -1;     // the descriptor the stream writes to, until the commit or abandon
  int write_error_ = 0;  // the first write's failure, as errno
  std::string temporary_;
  struct stat temporary_identity_ {};
  int slot_ = -1;  // its entry in the list that an interrupt cleans up
};

// One output option of a run.
struct Output {
  std::string_view option;  // "--trace"
  const std::string& path;  // empty when not asked for
  OutputFile& file;
  std::string_view format = {};  // "PNG": a binary format, which standard output cannot take
};

// Checks every output asked for, then opens them all; answers the problem as one line naming
// the option, or empty. Refused: one file given to two of them, or that standard output or
// standard error already writes, and a binary format to standard output, where the run's text
// goes (`standard_text`: "the transcript"). After a problem nothing is open and nothing was
// created.
Problem open_outputs(std::span<const Output> outputs, std::string_view standard_text);

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, before anything else is
// opened, so that no output file takes a standard stream's place. It is opened read-only, so
// that writing to a closed standard output or error stays a write error.
void keep_standard_streams_open();

// Flushes a stream; answers whether everything written to it arrived.
bool flushed(std::FILE* stream);

// Answers `code`, or 1 with a line on standard error naming the program when standard output
// did not take all that was written to it.
int with_standard_output(std::string_view program, int code);

}  // namespace pc
