// Text conversions (see text.h).
#include "text.h"

std::string EncodeUnitsUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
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
  size_t i = 0;
  while (i < n) {
    uint8_t c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      if (i + 1 >= n || !IsContinuation(p[i + 1])) return false;
      out.push_back(static_cast<char16_t>(((c << 6) & 0x7FF) | (p[i + 1] & 0x3F)));
      i += 2;
    } else if ((c & 0xF0) == 0xE0) {
      if (i + 2 >= n || !IsContinuation(p[i + 1]) || !IsContinuation(p[i + 2])) return false;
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
  for (size_t i = 0; i + 1 < n; i += 2) {
    out.push_back(bigEndian ? static_cast<char16_t>((p[i] << 8) | p[i + 1])
                            : static_cast<char16_t>((p[i + 1] << 8) | p[i]));
  }
  return out;
}

}  // namespace

String DecodeText(const uint8_t* bytes, size_t count) {
  if (count == 0) return String();
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return Utf16(bytes + 2, count - 2, true);
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return Utf16(bytes + 2, count - 2, false);
  size_t start = 0;
  if (count > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  String out;
  out.reserve(count - start);
  if (DecodeUtf8(bytes + start, count - start, out)) return out;
  out.clear();
  for (size_t i = start; i < count; ++i) out.push_back(bytes[i]);
  return out;
}

String FromLatin1(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  for (char c : bytes) out.push_back(static_cast<uint8_t>(c));
  return out;
}

std::string ToLatin1(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) out.push_back(static_cast<char>(u & 0xFF));
  return out;
}

String FromUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  String out;
  if (DecodeUtf8(p, bytes.size(), out)) return out;
  return FromLatin1(bytes);
}

String IntToString(long long value) { return FromLatin1(std::to_string(value)); }

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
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
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}
