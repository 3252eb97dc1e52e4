#include "host/outputs/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/run/command_line.h"
#include "host/run/interrupts.h"

namespace pc {
namespace {

constexpr int MAX_LINKS = 40;  // as the kernel follows at most
constexpr std::string_view TEMPORARY_SUFFIX = ".XXXXXX";

mode_t process_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// "a/b/" for "a/b/name", "" for "name": what a relative symlink's text is read against.
std::string folder_prefix(const std::string& path) {
  const auto cut = path.rfind('/');
  return cut == std::string::npos ? std::string{} : path.substr(0, cut + 1);
}

std::string folder_of(const std::string& path) {
  const std::string prefix = folder_prefix(path);
  return prefix.empty() ? "." : prefix;
}

std::string name_of(const std::string& path) { return path.substr(folder_prefix(path).size()); }

// The path with every symlink and dot resolved, or empty when it cannot be.
std::string resolved(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> full(::realpath(path.c_str(), nullptr), &std::free);
  return full ? std::string(full.get()) : std::string{};
}

// The number of this process's own descriptor that `path` names (/dev/fd/N, /proc/self/fd/N,
// a thread's /proc/self/task/T/fd/N), if it names one.
std::optional<int> own_descriptor(const std::string& path) {
  const std::string name = name_of(path);
  int number = -1;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (name.empty() || ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  const std::string folder = resolved(folder_of(path));
  const std::string mine = "/proc/" + std::to_string(::getpid());
  const bool listing = folder == mine + "/fd" || (folder.starts_with(mine + "/task/") && folder.ends_with("/fd"));
  return listing ? std::optional(number) : std::nullopt;
}

bool same_identity(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

OutputFile::~OutputFile() {
  abandon();
  if (file_ != nullptr && owned_) std::fclose(file_);  // its last bytes go nowhere
  if (folder_ >= 0) ::close(folder_);
}

std::string OutputFile::describe(int error) const {
  return "cannot write " + quoted(target_) + ": " + std::strerror(error);
}

Problem OutputFile::check(std::string_view target) {
  target_ = std::string(target);
  auto through_descriptor = [&](int descriptor) {
    way_ = Way::Descriptor;
    descriptor_ = descriptor;
    const int flags = ::fcntl(descriptor, F_GETFL);
    struct stat info {};
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || ::fstat(descriptor, &info) != 0) return describe(EBADF);
    found_ = info;
    return std::string{};
  };
  // Opened as it is: what it is, if anything, is what the path leads to.
  auto in_place = [&] {
    way_ = Way::InPlace;
    struct stat info {};
    if (::stat(target_.c_str(), &info) == 0) found_ = info;
    else new_name_ = target_;
    return std::string{};
  };
  if (target_ == "-") return through_descriptor(STDOUT_FILENO);
  // Follows the symlinks one by one, to see where each leads before anything is opened: what
  // is at the end decides, whatever the links' text says.
  std::string path = target_;
  for (int links = 0;; ++links) {
    if (links > MAX_LINKS) return describe(ELOOP);
    if (const auto descriptor = own_descriptor(path)) return through_descriptor(*descriptor);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) return describe(errno);
      break;  // a new name
    }
    if (S_ISDIR(info.st_mode)) return describe(EISDIR);
    // In a shared folder with the sticky bit, only what is one's own is followed or replaced:
    // another user may have put it there for this run to write through.
    struct stat folder {};
    if (::stat(folder_of(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 && info.st_uid != ::geteuid())
      return "cannot write " + quoted(target_) + ": another user's " + (S_ISLNK(info.st_mode) ? "symlink" : "file") +
             " in a sticky directory";
    if (!S_ISLNK(info.st_mode)) {
      if (!S_ISREG(info.st_mode)) return in_place();  // a device, a FIFO, a socket
      // Replaced only where it could be written in place, as `>` and cp decide.
      if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return describe(errno);
      found_ = info;
      break;
    }
    // Another process's descriptor (/proc/N/fd/M): its link's text is no path to follow.
    if (resolved(folder_of(path)).starts_with("/proc/")) return in_place();
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text)
      return describe(length < 0 ? errno : ENAMETOOLONG);
    const std::string link(text, static_cast<std::size_t>(length));
    path = link.starts_with('/') ? link : folder_prefix(path) + link;
  }
  way_ = Way::Replace;
  path_ = path;
  return check_folder();
}

// Whether the folder of a file to replace takes its temporary, and the temporary's name.
Problem OutputFile::check_folder() {
  const std::string folder = folder_of(path_), name = name_of(path_);
  // Held from here on, so that the temporary is made, renamed and removed in this folder
  // wherever it goes.
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0 || ::faccessat(folder_, ".", W_OK | X_OK, AT_EACCESS) != 0) return describe(errno);
  const long longest = ::fpathconf(folder_, _PC_NAME_MAX);
  const std::size_t name_max = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  if (name.size() > name_max) return describe(ENAMETOOLONG);
  // A dot, the name and a random suffix; a long name is cut to leave room for the rest.
  temporary_name_ = "." + name.substr(0, name_max - 1 - TEMPORARY_SUFFIX.size()) + std::string(TEMPORARY_SUFFIX);
  if (!found_) new_name_ = resolved(folder) + "/" + name;
  return {};
}

bool OutputFile::same_file(const OutputFile& other) const {
  // Two descriptors on one file, as a shell's 2>&1 makes them, share its offset: they take
  // the outputs in order, as standard output and error do.
  if (way_ == Way::Descriptor && other.way_ == Way::Descriptor) return descriptor_ == other.descriptor_;
  if (found_ && other.found_) return found_->st_dev == other.found_->st_dev && found_->st_ino == other.found_->st_ino;
  return !found_ && !other.found_ && new_name_ == other.new_name_;
}

bool OutputFile::is_standard_output() const { return way_ == Way::Descriptor && descriptor_ == STDOUT_FILENO; }

bool OutputFile::replaces_file_of(int descriptor) const {
  struct stat written {};
  return way_ == Way::Replace && found_ && ::fstat(descriptor, &written) == 0 && S_ISREG(written.st_mode) &&
         same_identity(*found_, written);
}

Problem OutputFile::open() {
  if (way_ == Way::Descriptor) {
    // Standard output is shared with the transcript, so that the two keep their order.
    if (descriptor_ == STDOUT_FILENO) {
      file_ = stdout;
      owned_ = false;
      open_ = true;
      return {};
    }
    const int copy = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
    return copy < 0 ? describe(errno) : write_through(copy);
  }
  if (way_ == Way::InPlace) {
    const int fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
      const bool fifo = found_ && S_ISFIFO(found_->st_mode);
      return errno == ENXIO && fifo ? "cannot write " + quoted(target_) + ": no process is reading the FIFO"
                                    : describe(errno);
    }
    // Non-blocking only to open: the writes wait for a slow reader as they should.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return write_through(fd);
  }
  std::string name = temporary_name_;
  const int fd = create_temporary(folder_, name.data(), slot_);
  if (fd < 0) return describe(errno);
  temporary_ = name;
  ::fstat(fd, &temporary_identity_);
  // The temporary's 0600 is for the temporary name only: the file gets the mode the one it
  // replaces has, or a new file's, and keeps its owner where this process may give it.
  if (found_ && (found_->st_uid != ::geteuid() || found_->st_gid != ::getegid())) {
    // Where that is not permitted, the file becomes this user's, as any file it writes.
    [[maybe_unused]] const bool kept = ::fchown(fd, found_->st_uid, found_->st_gid) == 0;
  }
  ::fchmod(fd, found_ ? found_->st_mode & 0777 : 0666 & ~process_umask());
  return write_through(fd);
}

Problem OutputFile::write_through(int descriptor) {
  written_ = descriptor;
  // The stream writes through this object, which stops its writes when the output ends.
  file_ = ::fopencookie(this, "wb", cookie_io_functions_t{nullptr, pass_on, seek_on, nullptr});
  if (file_ == nullptr) {
    const int error = errno;
    abandon();
    return describe(error);
  }
  open_ = true;
  return {};
}

ssize_t OutputFile::pass_on(void* self, const char* bytes, std::size_t size) {
  auto& output = *static_cast<OutputFile*>(self);
  if (output.written_ < 0) return static_cast<ssize_t>(size);  // committed or abandoned: nowhere
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(output.written_, bytes + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      if (output.write_error_ == 0) output.write_error_ = errno;
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return static_cast<ssize_t>(done);
}

int OutputFile::seek_on(void* self, off64_t* position, int whence) {
  const auto& output = *static_cast<const OutputFile*>(self);
  const off_t at = output.written_ < 0 ? (errno = EBADF, -1) : ::lseek(output.written_, *position, whence);
  if (at < 0) return -1;
  *position = at;
  return 0;
}

Problem OutputFile::open(std::string_view target) {
  if (Problem problem = check(target)) return problem;
  return open();
}

Problem OutputFile::commit() {
  if (!open_) return describe(EBADF);
  const bool written = flushed(file_);
  const int error = write_error_ != 0 ? write_error_ : errno;
  if (!owned_) {
    open_ = false;
    return written ? Problem() : Problem(describe(error));
  }
  if (!written) {
    abandon();
    return describe(error);
  }
  // A temporary that someone replaced (by a symlink, say) is theirs, not the output.
  if (!temporary_.empty() && !temporary_is_written()) {
    abandon();
    return "cannot write " + quoted(target_) + ": its temporary file was replaced during the run";
  }
  // Closed here, where a delayed write's failure (a network file system's) is told.
  const bool closed = ::close(written_) == 0;
  const int close_error = errno;
  written_ = -1;
  if (!closed) {
    abandon();
    return describe(close_error);
  }
  open_ = false;
  if (temporary_.empty()) return {};
  if (::renameat(folder_, temporary_.c_str(), folder_, name_of(path_).c_str()) != 0) {
    const int rename_error = errno;
    abandon();
    return describe(rename_error);
  }
  forget_temporary(slot_);
  slot_ = -1;
  temporary_.clear();
  return {};
}

bool OutputFile::temporary_is_written() const {
  struct stat there {};
  return ::fstatat(folder_, temporary_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         same_identity(there, temporary_identity_);
}

void OutputFile::abandon() {
  open_ = false;
  if (written_ >= 0) ::close(written_);
  written_ = -1;
  if (!temporary_.empty() && temporary_is_written()) ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  forget_temporary(slot_);
  slot_ = -1;
}

Problem OutputFile::explain(const Problem& problem) const {
  return write_error_ != 0 ? Problem(describe(write_error_)) : problem;
}

Problem open_outputs(std::span<const Output> outputs, std::string_view standard_text) {
  auto named = [](const Output& output, const Problem& problem) { return problem.about(output.option); };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& output = outputs[i];
    if (output.path.empty()) continue;
    if (Problem problem = output.file.check(output.path)) return named(output, problem);
    if (!output.format.empty() && output.file.is_standard_output())
      return named(output, Problem("standard output has " + std::string(standard_text) + ", so the " +
                                   std::string(output.format) + " needs a file of its own"));
    for (const auto& [descriptor, stream] :
         {std::pair{STDOUT_FILENO, "standard output"}, {STDERR_FILENO, "standard error"}})
      if (output.file.replaces_file_of(descriptor))
        return named(output, Problem(quoted(output.path) + " is already " + stream));
    for (std::size_t j = 0; j < i; ++j)
      if (!outputs[j].path.empty() && output.file.same_file(outputs[j].file))
        return named(output,
                     Problem(quoted(output.path) + " is already the " + std::string(outputs[j].option) + " file"));
  }
  for (const Output& output : outputs) {
    if (output.path.empty()) continue;
    if (Problem problem = output.file.open()) {
      for (const Output& opened : outputs) opened.file.abandon();
      return named(output, problem);
    }
  }
  return {};
}

void keep_standard_streams_open() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is this one, as the lower ones are open by now.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != descriptor) {
      ::dup2(null, descriptor);
      ::close(null);
    }
  }
}

bool flushed(std::FILE* stream) { return std::fflush(stream) == 0 && !std::ferror(stream); }

int with_standard_output(std::string_view program, int code) {
  if (flushed(stdout)) return code;
  std::fprintf(stderr, "%.*s: standard output: write error\n", static_cast<int>(program.size()), program.data());
  return 1;
}

}  // namespace pc
