#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace pc {

// A file written under a temporary name beside its target and renamed onto the target when it
// is complete, so that a failed or interrupted run never leaves a half-written file. A target
// that is not a regular file (a device, a pipe) is written directly.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates the temporary file; answers the problem, or empty when it can be written.
  std::string open(std::string_view target);
  bool is_open() const { return file_ != nullptr; }
  std::FILE* stream() { return file_; }

  // Closes the temporary file and renames it onto the target; answers the problem, or empty.
  std::string commit();
  // Removes the temporary file.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temporary_;
  int slot_ = -1;  // its entry in the list that an interrupt cleans up
};

}  // namespace pc
