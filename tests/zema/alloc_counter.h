// Counts the program's allocations through operator new while switched on;
// linked into one test program, whose every allocation it then sees.
#pragma once

namespace alloccount {
extern bool counting;  // count while true
extern int allocations;
}  // namespace alloccount
