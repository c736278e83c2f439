// The counting operator new (see alloc_counter.h). Kept in a file of its own
// so the compiler never pairs an inlined new with the free below.
#include "tests/zema/alloc_counter.h"

#include <cstdlib>  // malloc, free
#include <new>

namespace alloccount {
bool counting = false;
int allocations = 0;
}  // namespace alloccount

void* operator new(std::size_t size) {
  if (alloccount::counting) ++alloccount::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
