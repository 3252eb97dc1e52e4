/*
 * Reports what goes wrong with a session's outputs, a line each on standard error, and remembers
 * it in failed_, which commit turns into the exit code.
 */
#include "host/outputs/session_outputs.h"

#include <cstdio>

namespace pc {

void complain(std::string_view program, std::string_view line) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(line.size()),
               line.data());
}

void SessionOutputs::abandon() const {
  for (const Output& output : outputs_) output.file.abandon();
}

// Without a problem the file stays open for commit; with one it is abandoned here, and commit then
// passes over it.
void SessionOutputs::finish(std::string_view option, OutputFile& file, const Problem& problem) {
  if (!problem) return;
  complain(program_, file.explain(problem).about(option).line());
  file.abandon();
  failed_ = true;
}

void SessionOutputs::fail(std::string_view line) {
  complain(program_, line);
  failed_ = true;
}

// One failed output does not keep the others from being committed. Any failure so far replaces the
// code: 3 becomes 1, and so does 0.
int SessionOutputs::commit(int code) {
  for (const Output& output : outputs_) {
    if (!output.file.is_open()) continue;
    if (Problem problem = output.file.commit()) {
      complain(program_, problem.about(output.option).line());
      failed_ = true;
    }
  }
  return failed_ ? 1 : code;
}

}  // namespace pc
