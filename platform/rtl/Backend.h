// Backends: the part of a layer that calls a heavy library (cairo and pango,
// libcurl, libxml2, libxlsxwriter) lives in a shared library of its own
// beside the layer's file, opened on first use, so that a program that never
// draws, fetches or parses never maps those libraries at start-up.
#pragma once

#include <string>

namespace rtl {

// Opens `fileName` (RTLD_NOW | RTLD_LOCAL) from the folder of the shared
// object that holds `anchor` (any function of the calling layer), or from
// the backend folder when one is set, and returns what its C entry point
// `entryName` returns. Never closed. On failure returns nullptr and puts in
// `error` a text naming the file and why it could not be used (the loader's
// own text names a library the backend needs and lacks).
void* OpenBackend(const void* anchor, const char* fileName, const char* entryName, std::string& error);
// The same for a library its caller closes again: `handle` gets its dlopen
// handle whenever the library stays open (nullptr when it was not opened or
// was closed again), for dlclose once nothing of it is in use.
void* OpenBackend(const void* anchor, const char* fileName, const char* entryName, std::string& error,
                  void*& handle);

// OpenBackend for a layer that raises its own error type with that text.
template <class Error>
void* OpenBackendOrRaise(const void* anchor, const char* fileName, const char* entryName) {
    std::string error;
    void* table = OpenBackend(anchor, fileName, entryName, error);
    if (table == nullptr) throw Error(error);
    return table;
}

// Where OpenBackend looks instead of beside the layer; empty (the default):
// beside the layer. Backends already opened stay as they are.
void SetBackendFolder(const std::string& folder);
std::string BackendFolder();

}  // namespace rtl
