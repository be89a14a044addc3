// Loads the module library with dlopen and resolves its exported entry
// points by name. A missing library or entry point is reported by name.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zepra {

class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ModuleLoader {
 public:
  // Opens the library at `path`; throws ModuleLoadError with dlerror's text.
  explicit ModuleLoader(const std::filesystem::path& path);
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  const std::filesystem::path& Path() const { return Path_; }

  // The entry point's address, or nullptr when the library lacks it.
  void* Find(const std::string& name) const;

  // Like Find, but a missing entry point raises
  // "Entry point <name> not found in <path>".
  void* Require(const std::string& name) const;

  template <class Fn>
  Fn RequireAs(const std::string& name) const {
    return reinterpret_cast<Fn>(Require(name));
  }

  // Names of the module's known entry points that this library lacks.
  std::vector<std::string> MissingExports() const;

  // Closes the library (also done by the destructor).
  void Unload();

 private:
  std::filesystem::path Path_;
  void* Handle_ = nullptr;
};

// The module's LibExit, called once: by Call, or when the guard leaves its
// scope on any other way out (an early return, an exception), so that the
// module is always released before the loader unloads it. Declared after
// the loader, it is destroyed before it.
class LibExitGuard {
 public:
  using Proc = void (*)();
  explicit LibExitGuard(Proc libExit) : LibExit_(libExit) {}
  ~LibExitGuard() { Call(); }
  LibExitGuard(const LibExitGuard&) = delete;
  LibExitGuard& operator=(const LibExitGuard&) = delete;

  void Call() {
    Proc libExit = LibExit_;
    LibExit_ = nullptr;
    if (libExit) libExit();
  }

 private:
  Proc LibExit_;
};

// The module built beside the host program: <bin>/../lib/libzepra.so.
std::filesystem::path DefaultModulePath();

}  // namespace zepra
