// The data module's path rule: plain relative asset names are put under the
// "vornix://data/" scheme; the host resolves the scheme when a file opens.
#pragma once

#include "text.h"

String FixDataPath(const String& path);
