// Text decoding of files and the state file's encoding.
#include <gtest/gtest.h>

#include "engine/host/text.h"

namespace {

struct DecodeCase {
  const char* name;
  std::vector<uint8_t> bytes;
  String expected;
};

class DecodeTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeText(c.bytes), c.expected);
}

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

TEST(EncodeUnitsUtf8, EncodesEachUnitOnItsOwn) {
  EXPECT_EQ(EncodeUnitsUtf8(u""), "");
  EXPECT_EQ(EncodeUnitsUtf8(u"A\u00E9"), "A\xC3\xA9");
  EXPECT_EQ(EncodeUnitsUtf8(u"\u20AC"), "\xE2\x82\xAC");
  // A character above U+FFFF becomes two three-byte sequences ...
  String smiley{0xD83D, 0xDE00};
  std::string bytes = EncodeUnitsUtf8(smiley);
  EXPECT_EQ(bytes, "\xED\xA0\xBD\xED\xB8\x80");
  // ... which read back as the same units.
  EXPECT_EQ(DecodeText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), smiley);
}

TEST(ToUtf8, JoinsSurrogatePairsForPaths) {
  EXPECT_EQ(ToUtf8(String{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(ToUtf8(u"data/\u00E9.png"), "data/\xC3\xA9.png");
}

TEST(Latin1, KeepsTheLowByte) {
  EXPECT_EQ(ToLatin1(u"A\u00E9\u20AC"), std::string("A\xE9\xAC"));
  EXPECT_EQ(FromLatin1("\xE9"), String{0xE9});
}

}  // namespace
