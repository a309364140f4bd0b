#include "platform/sys/platform_module.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The modules lie in ../lib/likoton from the directory of the running program, in the build tree as where
// it is installed; the program's own path, not a search path, so that nothing outside it can change which
// module is loaded.
std::string ModuleDirectory() {
  std::string exe(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (length <= 0 || std::size_t(length) >= exe.size()) return {};
  exe.resize(std::size_t(length));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash) + "/../lib/likoton/";
}

} // namespace

void* PlatformModuleEntry(const char* name, const char* entry) {
  const std::string directory = ModuleDirectory();
  if (directory.empty()) return nullptr;
  const std::string path = directory + "lib" + name + ".so";
  // Loaded once: a module stays for the life of the process (its objects may outlive any caller).
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) {
    std::fprintf(stderr, "likoton: %s\n", ::dlerror());
    return nullptr;
  }
  return ::dlsym(module, entry);
}
