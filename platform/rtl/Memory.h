// Fresh heap pages faulted in ahead of use. On the virtual machines this
// system runs on, a page's first-write fault costs several microseconds,
// many times what zeroing the page costs; one call that faults in a run of
// pages pays that cost once. Called where the layers make many objects.
#pragma once

namespace rtl {

// Faults in, by one call, the pages the heap has grown by (from the
// program break seen last to the current one) that are not yet in use; the
// first call, the heap's free top below the break.
void FaultInHeap() noexcept;

}  // namespace rtl
