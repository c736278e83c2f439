// The credits: a list of entries (a title and four lines each) shown one at a
// time on an animated screen.
#pragma once

#include "engine/host/text.h"  // String

namespace zema {

// Appends the entry (at < 0) or inserts it as entry `at`. Returns 0.
int AddCredit(const String& title, const String& line1, const String& line2, const String& line3,
              const String& line4, int at = -1);
// Appends the standard entries. Returns 0.
int DefaultCredits();
// One frame of the credits screen while ZEMA_OptCred is 2; backdrop 0 or 1
// picks the colour cycling. Returns 0.
int Credits(int backdrop);

}  // namespace zema
