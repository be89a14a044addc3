// Opening a layer's backend library beside the layer's own file (dladdr on
// an address inside the layer), so that it is found in the build tree's lib/
// and wherever the layers are installed, whatever the program's RPATH.
#include "platform/rtl/Backend.h"

#include <dlfcn.h>

#include <mutex>

namespace rtl {

namespace {

// Guards folderSetting, which one thread may replace while another opens a backend; readers leave
// with their own copy.
std::mutex folderMutex;
std::string folderSetting;

std::string FolderOf(const void* anchor) {
    Dl_info info{};
    // dladdr returns 0 when the address lies in no loaded object. The empty result makes
    // OpenBackend hand dlopen the bare file name, which it looks up on the loader's own search
    // path.
    if (dladdr(anchor, &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void SetBackendFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    folderSetting = folder;
}

std::string BackendFolder() {
    std::lock_guard<std::mutex> lock(folderMutex);
    return folderSetting;
}

void* OpenBackend(const void* anchor, const char* fileName, const char* entryName, std::string& error) {
    void* handle = nullptr;
    return OpenBackend(anchor, fileName, entryName, error, handle);
}

void* OpenBackend(const void* anchor, const char* fileName, const char* entryName, std::string& error,
                  void*& handle) {
    handle = nullptr;
    std::string folder = BackendFolder();
    if (folder.empty()) folder = FolderOf(anchor);
    const std::string path = folder.empty() ? std::string(fileName) : folder + "/" + fileName;
    // RTLD_NOW binds the library's functions here, so an unresolved one fails this call with a
    // text instead of stopping the program at a later first use. RTLD_LOCAL keeps its symbols from
    // serving libraries loaded after it.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror clears its text as it returns it, so it is called once and the pointer kept.
        const char* why = dlerror();
        error = "The library " + std::string(fileName) + " cannot be loaded from " +
                (folder.empty() ? std::string("the library path") : folder) + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    dlerror();
    void* entry = dlsym(library, entryName);
    if (entry == nullptr) {
        error = "The library " + path + " lacks its entry point " + entryName;
        dlclose(library);
        return nullptr;
    }
    // Set before the entry point runs: if that returns nullptr, the library is still open and the
    // caller holds the handle to close it.
    handle = library;
    using Entry = void* (*)();
    void* table = reinterpret_cast<Entry>(entry)();
    if (table == nullptr) {
        error = "The library " + path + " did not start";
        return nullptr;
    }
    return table;
}

}  // namespace rtl
