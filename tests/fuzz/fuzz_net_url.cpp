// libFuzzer target: Url.Set on any text, and FullPath.
//
// Input: byte 0 picks the reading of the rest: odd, UTF-16 little-endian
// units (so any unit can appear); even, one character per byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/net/url.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  String text;
  if (data[0] & 1) {
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  } else {
    for (size_t i = 1; i < size; ++i) text.push_back(data[i]);
  }
  Url url(text, u"http", 80);
  const String full = url.FullPath();

  Check(url.ToString() == text);
  Check(!url.Path().empty() && url.Path()[0] == u'/');
  Check(full.compare(0, url.Path().size(), url.Path()) == 0);
  Check(url.Domain().find(u'/') == String::npos);
  Check(url.Query().find(u'#') == String::npos);
  Check(url.Scheme().find(u"://") == String::npos);
  Check(url.Scheme().size() + url.Username().size() + url.Password().size() + url.Domain().size() +
            url.Path().size() + url.Query().size() + url.Fragment().size() <=
        text.size() + 1 + 4);  // "/" and "http" can come from the defaults

  // Parsing again from the same text gives the same parts.
  Url again(u"", u"http", 80);
  again.Set(text);
  Check(again.FullPath() == full && again.Port() == url.Port() && again.Domain() == url.Domain());
  return 0;
}
