// dlopen-based loader of the module library (see ModuleLoader.h).
#include "host/ModuleLoader.h"

#include <dlfcn.h>

#include "module/ModuleExports.h"
#include "platform/rtl/Files.h"

namespace zepra {

// Holds one dlopen handle from construction to Unload or destruction and looks up entry points by
// name through it. Addresses obtained from Find or Require must not be used after the unload.
ModuleLoader::ModuleLoader(const std::filesystem::path& path) : Path_(path) {
  // Clears any older error, so that the text read below belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes an unresolved function fail here and not at its first call during a print.
  Handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (Handle_ == nullptr) {
    const char* err = dlerror();
    throw ModuleLoadError("Cannot load module " + path.string() + ": " +
                          (err ? err : "unknown error"));
  }
}

ModuleLoader::~ModuleLoader() { Unload(); }

void ModuleLoader::Unload() {
  if (Handle_ != nullptr) {
    dlclose(Handle_);
    // Makes a second Unload, such as the destructor's after an explicit one, do nothing.
    Handle_ = nullptr;
  }
}

void* ModuleLoader::Find(const std::string& name) const {
  if (Handle_ == nullptr) return nullptr;
  dlerror();
  return dlsym(Handle_, name.c_str());
}

void* ModuleLoader::Require(const std::string& name) const {
  void* address = Find(name);
  if (address == nullptr)
    throw ModuleLoadError("Entry point " + name + " not found in " + Path_.string());
  return address;
}

std::vector<std::string> ModuleLoader::MissingExports() const {
  std::vector<std::string> missing;
  for (const auto& info : ModuleExports)
    if (Find(std::string(info.Name)) == nullptr) missing.emplace_back(info.Name);
  return missing;
}

std::filesystem::path DefaultModulePath() {
  return std::filesystem::path(rtl::ExecutableFolder()).parent_path() / "lib" / "libzepra.so";
}

}  // namespace zepra
