// Text conversions (see text.h).
#include "text.h"

// Works unit by unit, so a lone or paired surrogate such as 0xD83D becomes ED A0 BD, and
// DecodeUtf8 reads it back unchanged.
std::string EncodeUnitsUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      // Two bytes for U+0080..U+07FF, e.g. U+00E9: 0xC0 + 3 = C3, then 0x80 + 0x29 = A9.
      out.push_back(static_cast<char>(0xC0 + (u >> 6)));
      out.push_back(static_cast<char>(0x80 + (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 + (u >> 12)));
      out.push_back(static_cast<char>(0x80 + ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 + (u & 0x3F)));
    }
  }
  return out;
}

namespace {

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Strict-enough UTF-8 decoding; returns false on any malformed sequence.
bool DecodeUtf8(const uint8_t* p, size_t n, String& out) {
  // Appends to out and leaves a partial decode there on failure, so callers clear or discard it.
  // Overlong forms and encoded surrogates pass, which EncodeUnitsUtf8's output needs; four-byte
  // sequences fail.
  size_t i = 0;
  while (i < n) {
    uint8_t c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      if (i + 1 >= n || !IsContinuation(p[i + 1])) return false;
      // e.g. C3 A9: (0xC3 << 6) & 0x7FF = 0xC0, joined with 0x29 gives U+00E9.
      out.push_back(static_cast<char16_t>(((c << 6) & 0x7FF) | (p[i + 1] & 0x3F)));
      i += 2;
    } else if ((c & 0xF0) == 0xE0) {
      if (i + 2 >= n || !IsContinuation(p[i + 1]) || !IsContinuation(p[i + 2])) return false;
      // The cast to 16 bits drops the lead byte's marker bits, leaving its low four bits on top.
      out.push_back(static_cast<char16_t>((c << 12) | ((p[i + 1] << 6) & 0xFFF) | (p[i + 2] & 0x3F)));
      i += 3;
    } else {
      return false;  // 10xxxxxx or 11110xxx and above as a lead byte
    }
  }
  return true;
}

String Utf16(const uint8_t* p, size_t n, bool bigEndian) {
  String out;
  out.reserve(n / 2);
  // An odd trailing byte has no partner and is dropped.
  for (size_t i = 0; i + 1 < n; i += 2) {
    out.push_back(bigEndian ? static_cast<char16_t>((p[i] << 8) | p[i + 1])
                            : static_cast<char16_t>((p[i + 1] << 8) | p[i]));
  }
  return out;
}

}  // namespace

String DecodeText(const uint8_t* bytes, size_t count) {
  if (count == 0) return String();
  // The two-byte mark is consumed: FE FF selects big-endian, FF FE little-endian.
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return Utf16(bytes + 2, count - 2, true);
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return Utf16(bytes + 2, count - 2, false);
  size_t start = 0;
  if (count > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  String out;
  out.reserve(count - start);
  // One malformed byte anywhere switches the whole text to one unit per byte, e.g. E9 41 becomes
  // U+00E9 U+0041, with any UTF-8 mark still skipped.
  if (DecodeUtf8(bytes + start, count - start, out)) return out;
  out.clear();
  for (size_t i = start; i < count; ++i) out.push_back(bytes[i]);
  return out;
}

String FromLatin1(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  // Going through uint8_t keeps bytes 0x80..0xFF as U+0080..U+00FF instead of sign-extending them.
  for (char c : bytes) out.push_back(static_cast<uint8_t>(c));
  return out;
}

std::string ToLatin1(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Units above 0xFF lose their high byte, e.g. U+20AC becomes 0xAC.
  for (char16_t u : text) out.push_back(static_cast<char>(u & 0xFF));
  return out;
}

String FromUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  String out;
  // A UTF-8 byte-order mark is not stripped here and decodes to U+FEFF.
  if (DecodeUtf8(p, bytes.size(), out)) return out;
  return FromLatin1(bytes);
}

String IntToString(long long value) { return FromLatin1(std::to_string(value)); }

namespace {

constexpr char16_t kEscapedByte = 0xDC00;  // U+DC00 + byte for a byte outside UTF-8

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u < 0xE000; }

// The length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when the
// byte there does not start one: no overlong forms, no encoded surrogates,
// nothing above U+10FFFF. Strictness keeps the path round trip exact.
size_t WellFormedLength(const uint8_t* p, size_t n) {
  const uint8_t c = p[0];
  if (c < 0x80) return 1;
  size_t length;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only start overlong two-byte forms, so they are left out.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;   // overlong
    if (c == 0xED) high = 0x9F;  // U+D800..U+DFFF
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;   // overlong
    if (c == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // length > n stops a sequence cut off by the end before p[1] is read; only the second byte has a
  // narrowed range, e.g. E0 80 80 fails since 0x80 < 0xA0.
  if (length > n || p[1] < low || p[1] > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!IsContinuation(p[k])) return 0;
  }
  return length;
}

}  // namespace

String PathFromSystem(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  String out;
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    const size_t length = WellFormedLength(p + i, n - i);
    uint32_t c = p[i];
    if (length == 0) {
      // Every byte below 0x80 is well formed on its own, so only 0x80..0xFF reach here, e.g. a
      // stray 0xFF becomes U+DCFF.
      out.push_back(static_cast<char16_t>(kEscapedByte + c));
      i += 1;
      continue;
    }
    switch (length) {
      case 1: break;
      case 2: c = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F); break;
      case 3: c = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F); break;
      default:
        c = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
        break;
    }
    // e.g. F0 9F 98 80 decodes to 0x1F600; less 0x10000 is 0xF600, giving D800 + 0x3D = D83D and
    // DC00 + 0x200 = DE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return out;
}

std::string PathToSystem(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    const char16_t u = path[i];
    const bool paired = IsHighSurrogate(u) && i + 1 < path.size() && IsLowSurrogate(path[i + 1]);
    if (paired) {
      out += ToUtf8(path.substr(i, 2));
      ++i;
    } else if (u >= kEscapedByte + 0x80 && u <= kEscapedByte + 0xFF) {
      out.push_back(static_cast<char>(u - kEscapedByte));
    } else {
      // Other units, including lone surrogates outside the escape range, get the per-unit
      // three-byte form.
      out += EncodeUnitsUtf8(path.substr(i, 1));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // e.g. D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    // A surrogate without its partner stays as its own value and takes the three-byte branch.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Only joined pairs reach here, so c lies in 0x10000..0x10FFFF and c >> 18 is at most 4.
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}
