// Small blocks a thread frees, kept by malloc's size class and given again
// to the thread's next requests of that class, ahead of malloc. Code that
// makes and drops the same small objects by the thousand (a print's fields
// and texts, a message's objects) routes its operator new and delete
// through here. Every block comes from malloc and goes back to it: what a
// thread keeps is bounded, and a thread's blocks are freed when it ends.
// In the sanitizer builds every block goes straight to and from malloc.
#pragma once

#include <cstddef>

namespace rtl {

// Blocks of malloc's usable sizes up to this are kept.
inline constexpr std::size_t kLargestKeptBlock = 8200;
// What one thread keeps at most, in bytes.
inline constexpr std::size_t kMostKeptBytes = 8u << 20;

// A block of at least size bytes, as ::operator new gives one (the new
// handler called, std::bad_alloc when there is no memory).
void* TakeBlock(std::size_t size);
// Gives back a block of malloc's (any size; nullptr is ignored).
void GiveBlock(void* p) noexcept;

struct TKeptBlocks {
    std::size_t Bytes = 0, Blocks = 0;
};
// What the calling thread keeps now.
TKeptBlocks KeptBlocks() noexcept;

}  // namespace rtl
