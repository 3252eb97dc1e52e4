#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/problem.h"

namespace pc {

// An output of a run, written so that nothing but the data's destination changes. The path
// itself decides how:
// - one of this process's own descriptors ("-" is standard output; /dev/stdout, /dev/fd/N and
//   /proc/self/fd/N) is written through that descriptor, as a shell's redirection would be;
// - a device, a FIFO, a socket, or whatever a symlink into /dev or /proc leads to is opened and
//   written in place, never replaced;
// - a regular file or a new name is written under a temporary name beside it and renamed onto
//   it when complete, so that a failed or interrupted run never leaves a half-written file. A
//   symlink leads to the file it names, and a file replaced keeps its permission bits.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Decides how `target` is written and whether it can be, touching nothing; answers the
  // problem, or none.
  Problem check(std::string_view target);
  // Whether this checked output and another one name the same file.
  bool same_file(const OutputFile& other) const;
  // Opens the checked target without blocking: a FIFO that nobody reads is a problem, not a
  // wait. Answers the problem, or none.
  Problem open();
  // Checks and opens, for an output that has no others to be told apart from.
  Problem open(std::string_view target);

  bool is_open() const { return file_ != nullptr; }
  std::FILE* stream() { return file_; }

  // Finishes the file (renames the temporary onto the target); answers the problem, or none.
  Problem commit();
  // Closes the file and removes the temporary.
  void abandon();

 private:
  enum class Way : std::uint8_t { Descriptor, InPlace, Replace };

  std::string describe(int error) const;
  Problem check_folder();

  std::string target_;  // as given
  Way way_ = Way::Replace;
  int descriptor_ = -1;               // Way::Descriptor
  std::string path_;                  // Way::Replace: the file at the end of any symlinks
  std::string temporary_name_;        // Way::Replace: the pattern of the temporary's name
  std::optional<struct stat> found_;  // what is there now, if anything
  std::string new_name_;              // where a new name is, its folder resolved, when nothing is
  std::FILE* file_ = nullptr;
  bool owned_ = true;  // standard output is flushed, never closed
  std::string temporary_;
  int slot_ = -1;  // its entry in the list that an interrupt cleans up
};

// One output option of a run.
struct Output {
  std::string_view option;  // "--trace"
  const std::string& path;  // empty when not asked for
  OutputFile& file;
};

// Checks every output asked for and refuses one file given to two of them, then opens them
// all; answers the problem as one line naming the option, or none. After a problem nothing is
// open and nothing was created.
Problem open_outputs(std::span<const Output> outputs);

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
