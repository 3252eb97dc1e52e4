#pragma once
#include <cmath>
#include <span>
#include <string_view>

#include "host/outputs/output_file.h"
#include "host/run/problem.h"

namespace pc {

// Says a line on standard error in the name of the program: "selsort: --trace: ...".
void complain(std::string_view program, std::string_view line);

// The output files of a session, one program's run or a race: all opened before anything runs,
// all abandoned when the run is cut short, and at the end each finished into its temporary file
// and then committed; a file that cannot be finished or committed is said, abandoned alone,
// and makes the exit code 1.
class SessionOutputs {
 public:
  // `standard_text` is what the session writes to standard output ("the transcript"), which a
  // binary output cannot share.
  SessionOutputs(std::string_view program, std::span<const Output> outputs, std::string_view standard_text)
      : program_(program), outputs_(outputs), standard_text_(standard_text) {}
  // Opens every output asked for; answers the problem, or none, and then nothing is open.
  Problem open() const { return open_outputs(outputs_, standard_text_); }
  // Closes every output and removes what it wrote: the run did not reach its end.
  void abandon() const;
  // The file of `option` finished with `problem`: when there is one, it is said and the file
  // abandoned.
  void finish(std::string_view option, OutputFile& file, const Problem& problem);
  // A problem with an output that has no file, such as standard error.
  void fail(std::string_view line);
  // Commits every file still open; answers `code`, or 1 after any problem at the end.
  int commit(int code);

 private:
  std::string_view program_;
  std::span<const Output> outputs_;
  std::string_view standard_text_;
  bool failed_ = false;
};

}  // namespace pc
