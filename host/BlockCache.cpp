// The host program's operator new and delete: small blocks the program frees
// are kept per thread by size class and given again to the next requests of
// that class, ahead of malloc (rtl::TakeBlock). A print makes and frees the
// same few thousand small blocks (fields, their names, statement lines, page
// texts) for every invoice; malloc's own per-thread cache keeps seven blocks
// a size and sends the rest through its bins. Not in the sanitizer build,
// whose runtime tracks every block itself.
#include <cstddef>
#include <new>

#include "platform/rtl/Blocks.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

void* AllocateNoThrow(std::size_t size) noexcept {
    try {
        return rtl::TakeBlock(size);
    } catch (...) {
        // The nothrow forms answer a failure with nullptr.
        return nullptr;
    }
}

void* Allocate(std::size_t size) { return rtl::TakeBlock(size); }
void Release(void* p) noexcept { rtl::GiveBlock(p); }

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

#endif
