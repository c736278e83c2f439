// The name-entry screen: thirteen character boxes edited by keys, pad or
// pointer; finishing saves the record and asks for a score submission.
#pragma once

namespace zema {

// One frame of the screen while ZEMA_OptCred is 3; mode 0 or 1 picks the
// moving background, any other mode draws none.
int EnterName(int mode);

}  // namespace zema
