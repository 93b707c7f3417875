// jsonlogic_test.cpp: the JSON lines of treskvane-msg --watch: string
// escaping, packets by field name, and packet kinds given on the command line.
#include "msg/jsonlogic.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lib/packets.h"

namespace {

struct EscapeCase {
  // Becomes part of the GoogleTest name, so it must be unique and hold only letters, digits and
  // underscores.
  const char *name;
  // A std::string, not a C string, since the nul case carries a zero byte and needs its explicit
  // length.
  std::string in;
  std::string out;
};

class JsonStringTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringTest, Escapes) { EXPECT_EQ(JsonString(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    ::testing::Values(EscapeCase{"plain", "xterm", "\"xterm\""},
                      EscapeCase{"quote_backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                      EscapeCase{"controls", std::string("\n\t\r\b\f\x01\x1f\x7f", 8),
                                 "\"\\n\\t\\r\\b\\f\\u0001\\u001f\\u007f\""},
                      EscapeCase{"nul", std::string("a\0b", 3), "\"a\\u0000b\""},
                      EscapeCase{"utf8_kept", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                                 "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
                      EscapeCase{"latin1_byte", "caf\xe9", "\"caf\\u00e9\""},
                      EscapeCase{"cut_sequence", "\xe2\x82", "\"\\u00e2\\u0082\""},
                      EscapeCase{"overlong", "\xc0\xaf", "\"\\u00c0\\u00af\""},
                      EscapeCase{"surrogate", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},
                      EscapeCase{"line_separator", "\xe2\x80\xa8", "\"\\u2028\""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PacketJson, WindowConfigurationNamesEveryFieldAndSignsPositions) {
  // The header words are the start flag, the kind, the length in words and the time.
  uint32_t header[4] = {START_FLAG, PKT_CONFIGURE_WINDOW, CONFIG_PACKET_WORDS, 77};
  uint32_t body[CONFIG_BODY_WORDS] = {};
  body[0] = 0x400001;
  // Positions travel as unsigned words; printed without the conversion back to signed, -20 would
  // appear as 4294967276.
  body[3] = static_cast<uint32_t>(-20);
  body[5] = 300;
  body[7] = 2;
  std::string j = PacketJson(header, body, CONFIG_BODY_WORDS);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(j.rfind("{\"kind\":\"configure_window\",\"time\":77,\"window\":4194305,", 0), 0u) << j;
  EXPECT_NE(j.find("\"x\":-20,"), std::string::npos) << j;
  EXPECT_NE(j.find("\"width\":300,"), std::string::npos) << j;
  EXPECT_NE(j.find("\"desk\":2,"), std::string::npos) << j;
  EXPECT_NE(j.find("\"title_back\":0}"), std::string::npos) << j;
}

TEST(PacketJson, TextPacketAndBodiesThatAreShortOrUnterminated) {
  int words;
  // The text starts at word 7, after four header words and three ids. "xterm" with its zero byte
  // needs 6 bytes, padded to two words, hence the eight letters A once the padding and terminator
  // are overwritten.
  uint32_t *p = BuildTextPacket(PKT_WINDOW_NAME, 5, 1, 2, 3, "xterm", &words);
  EXPECT_EQ(
      PacketJson(p, p + 4, words - 4),
      "{\"kind\":\"window_name\",\"time\":5,\"window\":1,\"frame\":2,\"id\":3,\"name\":\"xterm\"}");
  // A string without its zero byte ends with the body.
  memset(p + 7, 'A', (words - 7) * 4);
  std::string j = PacketJson(p, p + 4, words - 4);
  EXPECT_NE(j.find("\"name\":\"AAAAAAAA\"}"), std::string::npos) << j;
  free(p);

  // The header claims 6 words but only 2 are passed. The count argument decides, and fields beyond
  // it are left out instead of being read.
  uint32_t header[4] = {START_FLAG, PKT_FOCUS_CHANGE, 6, 0};
  uint32_t body[2] = {9, 8};
  EXPECT_EQ(PacketJson(header, body, 2),
            "{\"kind\":\"focus_change\",\"time\":0,\"window\":9,\"frame\":8}");
  // A kind that matches no known packet is still printed, with its number and raw words.
  header[1] = 0x3;
  EXPECT_EQ(PacketJson(header, body, 2),
            "{\"kind\":\"unknown\",\"type\":3,\"time\":0,\"words\":[9,8]}");
}

// No arguments select everything but PKT_COMMAND_DONE, which "all" includes. Names may be joined
// by commas, carry the PKT_ prefix and differ in case. Each call replaces the mask: the second
// leaves three bits, not the first call's set. On failure the offending word is reported, not the
// whole argument.
TEST(KindsToMask, NamesKindsAndTypeNames) {
  uint32_t mask = 0;
  std::string bad;
  ASSERT_TRUE(KindsToMask({}, &mask, &bad));
  EXPECT_EQ(mask, PKT_ALL_TYPES & ~PKT_COMMAND_DONE);
  ASSERT_TRUE(KindsToMask({"window_name,PKT_NEW_DESK", "Focus_Change"}, &mask, &bad));
  EXPECT_EQ(mask, PKT_WINDOW_NAME | PKT_NEW_DESK | PKT_FOCUS_CHANGE);
  ASSERT_TRUE(KindsToMask({"all"}, &mask, &bad));
  EXPECT_EQ(mask, PKT_ALL_TYPES);
  EXPECT_FALSE(KindsToMask({"new_desk,windowname"}, &mask, &bad));
  EXPECT_EQ(bad, "windowname");
}

}  // namespace
