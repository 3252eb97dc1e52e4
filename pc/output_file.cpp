#include "pc/output_file.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/interrupts.h"

namespace pc {
namespace {

mode_t process_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string describe(const std::string& target, int error) {
  return "cannot write '" + target + "': " + std::strerror(error);
}

}  // namespace

OutputFile::~OutputFile() { abandon(); }

std::string OutputFile::open(std::string_view target) {
  target_ = std::string(target);
  struct stat info {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return describe(target_, EISDIR);
  if (exists && !S_ISREG(info.st_mode)) {
    // A device or a pipe (/dev/stdout, say) is written as it is: renaming over it would
    // replace it with a file.
    file_ = std::fopen(target_.c_str(), "wb");
    return file_ == nullptr ? describe(target_, errno) : std::string{};
  }
  const auto cut = target_.rfind('/');
  const std::string folder = cut == std::string::npos ? "" : target_.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? target_ : target_.substr(cut + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  const int fd = create_temporary(pattern.data(), slot_);
  if (fd < 0) return describe(target_, errno);
  ::fchmod(fd, 0666 & ~process_umask());  // mkstemp's 0600 is for the temporary name only
  temporary_ = pattern;
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    abandon();
    return describe(target_, error);
  }
  return {};
}

std::string OutputFile::commit() {
  if (file_ == nullptr) return describe(target_, EBADF);
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  const int write_error = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  const int error = written ? errno : write_error;
  if (temporary_.empty()) return written && closed ? std::string{} : describe(target_, error);
  if (!written || !closed) {
    abandon();
    return describe(target_, error);
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int rename_error = errno;
    abandon();
    return describe(target_, rename_error);
  }
  forget_temporary(slot_);
  slot_ = -1;
  temporary_.clear();
  return {};
}

void OutputFile::abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  forget_temporary(slot_);
  slot_ = -1;
}

}  // namespace pc
