#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace pc {

// What went wrong, said as one line for the user, or nothing: the answer of whatever can fail
// for a reason the user should hear. Not to be dropped unread.
class [[nodiscard]] Problem {
 public:
  Problem() = default;  // nothing went wrong
  // Not explicit, so that a function answers its problem as the line ("--json: not with --csv").
  Problem(std::string cause) : line_(cause), cause_(std::move(cause)) {}
  Problem(const char* cause) : Problem(std::string(cause)) {}

  explicit operator bool() const { return !line_.empty(); }
  // The whole line: each subject it is said of, then the cause ("--chart: No such file or directory").
  const std::string& line() const { return line_; }
  // The cause alone, as it was first said, before any subject.
  const std::string& cause() const { return cause_; }

  // The same problem said of `subject` first.
  Problem about(std::string_view subject) const {
    if (!*this) return *this;
    Problem said = *this;
    said.line_ = std::string(subject).append(": ").append(line_);
    return said;
  }

 private:
  std::string line_, cause_;
};

}  // namespace pc
