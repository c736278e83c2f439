// Text decoding of files and the state file's encoding.
#include <gtest/gtest.h>

#include "engine/host/text.h"

namespace {

// One table row: a label that becomes the generated test's name, the raw file bytes, and the units
// DecodeText must return for them.
struct DecodeCase {
  const char* name;
  std::vector<uint8_t> bytes;
  String expected;
};

// Value-parameterised fixture: each DecodeCase listed in the instantiation below runs Decodes
// once.
class DecodeTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeText(c.bytes), c.expected);
}

// The last argument names each generated test after its case's label, so labels must stay unique
// and be valid identifiers. The cases show the rule: one bad sequence anywhere makes the whole
// input fall back to one unit per byte, while a leading UTF-8 mark is still dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextTest,
    testing::Values(
        DecodeCase{"Empty", {}, u""},
        DecodeCase{"Utf8BomOnly", {0xEF, 0xBB, 0xBF}, u""},
        DecodeCase{"Utf16LittleEndian", {0xFF, 0xFE, 0x41, 0x00}, u"A"},
        DecodeCase{"Utf16BigEndianOddByteIgnored", {0xFE, 0xFF, 0x00, 0x41, 0x42}, u"A"},
        DecodeCase{"Utf16BomOnly", {0xFE, 0xFF}, u""},
        DecodeCase{"Ascii", {'H', 'i'}, u"Hi"},
        DecodeCase{"TwoByteSequence", {0xC3, 0xA9}, u"\u00E9"},
        DecodeCase{"ThreeByteSequence", {0xE2, 0x82, 0xAC}, u"\u20AC"},
        DecodeCase{"BomThenText", {0xEF, 0xBB, 0xBF, 'o', 'k'}, u"ok"},
        DecodeCase{"InvalidFallsBackToBytes", {0x48, 0xE9}, String{0x48, 0xE9}},
        DecodeCase{"FourByteLeadFallsBack", {'a', 0xF0, 0x9F, 0x98, 0x80}, String{'a', 0xF0, 0x9F, 0x98, 0x80}},
        DecodeCase{"CutSequenceFallsBack", {'a', 0xE2, 0x82}, String{'a', 0xE2, 0x82}},
        DecodeCase{"StrayContinuationFallsBack", {0x80, 'b'}, String{0x80, 'b'}},
        DecodeCase{"FallbackKeepsBomSkipped", {0xEF, 0xBB, 0xBF, 0xFF}, String{0xFF}},
        DecodeCase{"OverlongAcceptedAsDecoded", {0xC0, 0x80}, String(1, u'\0')},
        DecodeCase{"SurrogatesAsThreeByteUnits", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, String{0xD83D, 0xDE00}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Each 16-bit unit is encoded alone, without pairing surrogates, so the state file can hold any
// unit string.
TEST(EncodeUnitsUtf8, EncodesEachUnitOnItsOwn) {
  EXPECT_EQ(EncodeUnitsUtf8(u""), "");
  EXPECT_EQ(EncodeUnitsUtf8(u"A\u00E9"), "A\xC3\xA9");
  EXPECT_EQ(EncodeUnitsUtf8(u"\u20AC"), "\xE2\x82\xAC");
  // A character above U+FFFF becomes two three-byte sequences ...
  String smiley{0xD83D, 0xDE00};
  // The pair D83D DE00 gives six bytes, three per unit; DecodeText accepts that three-byte form,
  // so the round trip returns the same two units.
  std::string bytes = EncodeUnitsUtf8(smiley);
  EXPECT_EQ(bytes, "\xED\xA0\xBD\xED\xB8\x80");
  // ... which read back as the same units.
  EXPECT_EQ(DecodeText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), smiley);
}

// Unlike EncodeUnitsUtf8, ToUtf8 joins a surrogate pair into a single four-byte sequence.
TEST(ToUtf8, JoinsSurrogatePairsForPaths) {
  EXPECT_EQ(ToUtf8(String{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(ToUtf8(u"data/\u00E9.png"), "data/\xC3\xA9.png");
}

// System paths: well-formed UTF-8 decodes to its characters, every other
// byte to the reserved unit U+DC00 + byte, and each byte string comes back
// unchanged.
TEST(SystemPath, DecodesUtf8AndKeepsEveryByteStringRoundTripping) {
  // The label feeds SCOPED_TRACE; bytes is the path as the system gives it; units is what
  // PathFromSystem must produce.
  struct Case {
    const char* what;
    std::string bytes;
    String units;
  } cases[] = {
      {"ASCII", "/tmp/q", u"/tmp/q"},
      {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
      {"three-byte", "\xE6\xBC\xA2", u"\u6F22"},
      {"four-byte", "\xF0\x9F\x8E\xB2", String{0xD83C, 0xDFB2}},
      {"highest character", "\xF4\x8F\xBF\xBF", String{0xDBFF, 0xDFFF}},
      {"raw byte", "caf\xE9", String{'c', 'a', 'f', 0xDCE9}},
      {"stray continuation", "\x80", String{0xDC80}},
      {"encoded surrogate", "\xED\xB2\x80", String{0xDCED, 0xDCB2, 0xDC80}},
      {"overlong", "\xC0\xAF", String{0xDCC0, 0xDCAF}},
      {"overlong three-byte", "\xE0\x80\xAF", String{0xDCE0, 0xDC80, 0xDCAF}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", String{0xDCF4, 0xDC90, 0xDC80, 0xDC80}},
      {"cut four-byte then text", "\xF0\x9F\x8Ex", String{0xDCF0, 0xDC9F, 0xDC8E, 'x'}},
      {"escape next to a pair", "\xF0\x9F\x8E\xB2\xFF", String{0xD83C, 0xDFB2, 0xDCFF}},
  };
  // Each case is checked both ways. Decoding must give the expected units, and re-encoding them
  // must return the original bytes exactly, escapes included: raw E9 becomes DCE9, which goes back
  // to E9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PathFromSystem(c.bytes), c.units);
    EXPECT_EQ(PathToSystem(PathFromSystem(c.bytes)), c.bytes);
  }
}

// Text with no escape units goes out as plain UTF-8, and a valid pair joins into four bytes.
TEST(SystemPath, EncodesProgramTextAsUtf8) {
  EXPECT_EQ(PathToSystem(u"data/\u00E9\u6F22.png"), "data/\xC3\xA9\xE6\xBC\xA2.png");
  EXPECT_EQ(PathToSystem(String{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
  // A surrogate without its partner (outside the escape range) keeps its
  // three-byte form.
  EXPECT_EQ(PathToSystem(String{0xD83D, 'a'}), "\xED\xA0\xBD" "a");
}

// Both directions map one byte to one unit: the euro unit 20AC keeps only its low byte AC, and the
// byte E9 comes back as the unit E9.
TEST(Latin1, KeepsTheLowByte) {
  EXPECT_EQ(ToLatin1(u"A\u00E9\u20AC"), std::string("A\xE9\xAC"));
  EXPECT_EQ(FromLatin1("\xE9"), String{0xE9});
}

}  // namespace
