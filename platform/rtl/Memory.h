// Fresh heap pages faulted in ahead of use. On the virtual machines this
// system runs on, a page's first-write fault costs several microseconds,
// many times what zeroing the page costs; one call that faults in a run of
// pages pays that cost once. Called where the layers make many objects.
#pragma once

#include <cstddef>

namespace rtl {

// Faults in the whole pages of [p, p + size) by one call, a fraction of the
// cost of a fault per page on first write; where the kernel refuses it, the
// pages fault as they are written. The contents are left as they are.
void FaultIn(void* p, std::size_t size) noexcept;

// Faults in, by one call, the pages the heap has grown by (from the
// program break seen last to the current one) that are not yet in use; the
// first call, the heap's free top below the break.
void FaultInHeap() noexcept;

}  // namespace rtl
