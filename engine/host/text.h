// Text: the program's strings are UTF-16 code units (std::u16string).
// Used by every layer; conversions to bytes for files, standard output and
// 8-bit APIs live here so that each conversion rule is written once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using String = std::u16string;

// Each UTF-16 unit on its own as 1, 2 or 3 bytes (surrogates are encoded one
// unit at a time, so reading the bytes back restores the same units). This is
// the encoding of the state file and of standard output.
std::string EncodeUnitsUtf8(std::u16string_view text);

// The file-text decoder: UTF-16 with either byte-order mark, otherwise UTF-8
// (after an optional UTF-8 byte-order mark) falling back to one unit per
// byte when the UTF-8 is malformed anywhere.
String DecodeText(const uint8_t* bytes, size_t count);
inline String DecodeText(const std::vector<uint8_t>& bytes) { return DecodeText(bytes.data(), bytes.size()); }

// Plain conversions for program literals and 8-bit APIs.
String FromLatin1(std::string_view bytes);       // one unit per byte
std::string ToLatin1(std::u16string_view text);  // low byte of each unit
// Standard UTF-8 (surrogate pairs joined into one code point), for the C
// library and diagnostics.
std::string ToUtf8(std::u16string_view text);
String FromUtf8(std::string_view bytes);         // DecodeText without the BOM rules for UTF-16

// File paths as the system gives and takes them. A system path is any byte
// string, so the round trip PathToSystem(PathFromSystem(b)) == b holds for
// every b. PathFromSystem decodes well-formed UTF-8 (characters above U+FFFF
// become surrogate pairs); each byte that does not start a well-formed
// sequence becomes the reserved unit U+DC00 + byte (U+DC80..U+DCFF), and
// PathToSystem turns such a unit standing alone back into that byte.
String PathFromSystem(std::string_view bytes);
std::string PathToSystem(std::u16string_view path);

// Integer and float to text the way the framework prints numbers.
String IntToString(long long value);
