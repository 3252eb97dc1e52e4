/*
 * Turns a module's relative path into the path of a regular file beside the running executable,
 * and resolves a named symbol from a module loaded by path.
 */
#include "host/run/modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace pc {

std::string installed_module(std::string_view relative) {
  if (relative.empty()) return {};
  std::array<char, 4096> self{};
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) return {};
  std::string path(self.data(), static_cast<std::size_t>(length));
  // Keeps the final slash: "/opt/bin/run" becomes "/opt/bin/", ready for the relative part.
  path.resize(path.rfind('/') + 1);
  path += relative;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : std::string{};
}

void* module_entry(const std::string& module, const char* name, Problem& error) {
  void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = loaded != nullptr ? ::dlsym(loaded, name) : nullptr;
  if (entry == nullptr) {
    // dlerror() gives null where the symbol exists but its value is null, hence the second
    // message.
    const char* why = ::dlerror();
    error = why != nullptr ? Problem(why) : Problem(module + " has no " + name + " in it");
  }
  return entry;
}

}  // namespace pc
