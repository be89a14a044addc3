// ZP_INVARIANT(condition, "what holds"): a condition the code relies on and
// no input can break (a counter that never goes below zero, a block whose
// records and texts never meet, the output of a translator pass). Checked in
// debug builds (no NDEBUG) and sanitizer builds, or wherever ZEPRA_INVARIANTS
// is defined to 1; elsewhere the condition is compiled but never evaluated.
#pragma once

#ifndef ZEPRA_INVARIANTS
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZEPRA_INVARIANTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZEPRA_INVARIANTS 1
#endif
#endif
#endif
#ifndef ZEPRA_INVARIANTS
#define ZEPRA_INVARIANTS 0
#endif

namespace rtl {

// A broken invariant is a fault of the code, not of its input: where and
// what go to standard error and the process aborts (no handler can go on
// from a state the code never meant to reach).
[[noreturn]] void InvariantBroken(const char* file, int line, const char* condition, const char* what) noexcept;

}  // namespace rtl

#if ZEPRA_INVARIANTS
#define ZP_INVARIANT(condition, what) \
    (static_cast<bool>(condition) ? void(0) : ::rtl::InvariantBroken(__FILE__, __LINE__, #condition, what))
#else
#define ZP_INVARIANT(condition, what) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
