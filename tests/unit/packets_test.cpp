// packets_test.cpp: the byte images of packets and command messages, and the
// cutting of command messages out of a module's input (lib/packets.cpp).
#include "lib/packets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the packets built for modules and the command messages that come back, in both directions
// at the level of words and bytes. Packets are built from known inputs and compared word by word,
// header included, and text packets also down to their padding. Command messages go through
// Encode, which wraps the real encoder, and its bytes are then fed to DecodeCommandMessage whole,
// cut short or joined end to end. The decoder's return value drives these tests: a positive count
// says where the next message starts, while MESSAGE_INCOMPLETE and MESSAGE_BAD are its other
// outcomes.
std::vector<uint32_t> Words(const uint32_t *p, int n) { return std::vector<uint32_t>(p, p + n); }

TEST(BuildPacket, HeaderAndBody) {
  struct Case {
    uint32_t type;
    std::vector<uint32_t> body;
  };
  const Case cases[] = {
      {PKT_END_WINDOWLIST, {}},
      {PKT_COMMAND_DONE, {0}},
      {PKT_NEW_DESK, {3}},
      {PKT_NEW_PAGE, {1024, 0, 2, 3072, 1536}},
      {PKT_ICONIFY, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case &c : cases) {
    // Room for the longest body in the table, the seven words of PKT_ICONIFY; a longer case needs
    // a larger array.
    uint32_t out[HEADER_SIZE + 7];
    int n = BuildPacket(out, c.type, 12345, c.body.data(), static_cast<int>(c.body.size()));
    std::vector<uint32_t> want = {START_FLAG, c.type,
                                  static_cast<uint32_t>(HEADER_SIZE + c.body.size()), 12345};
    want.insert(want.end(), c.body.begin(), c.body.end());
    EXPECT_EQ(Words(out, n), want) << PacketTypeName(c.type);
  }
}

TEST(BuildPacket, ConfigurationPacketIs28Words) {
  uint32_t body[CONFIG_BODY_WORDS];
  for (int i = 0; i < CONFIG_BODY_WORDS; i++) body[i] = 100 + i;
  uint32_t out[CONFIG_PACKET_WORDS];
  int n = BuildPacket(out, PKT_ADD_WINDOW, 0, body, CONFIG_BODY_WORDS);
  EXPECT_EQ(n, 28);
  EXPECT_EQ(out[2], 28u);
  EXPECT_EQ(out[4], 100u);
  // The body starts at word 4, right after the header, so its 24th and last value, 100 + 23, lands
  // in word 27.
  EXPECT_EQ(out[27], 123u);
}

TEST(BuildTextPacket, LengthHoldsStringAndZero) {
  struct Case {
    const char *text;
    uint32_t words;
  };
  // Seven words precede the text: four of header and three arguments. "abc" and its zero byte fill
  // one word, giving 8, while "abcd" needs five bytes and so a second word, giving 9.
  const Case cases[] = {{"", 8}, {"abc", 8}, {"abcd", 9}, {"abcdefg", 9}, {"abcdefgh", 10}};
  for (const Case &c : cases) {
    int words = 0;
    uint32_t *p = BuildTextPacket(PKT_WINDOW_NAME, 7, 11, 22, 33, c.text, &words);
    EXPECT_EQ(static_cast<uint32_t>(words), c.words) << c.text;
    EXPECT_EQ(p[0], START_FLAG);
    EXPECT_EQ(p[1], PKT_WINDOW_NAME);
    EXPECT_EQ(p[2], c.words) << c.text;
    EXPECT_EQ(p[3], 7u);
    EXPECT_EQ(Words(p + 4, 3), (std::vector<uint32_t>{11, 22, 33}));
    const char *s = reinterpret_cast<const char *>(p + 7);
    EXPECT_STREQ(s, c.text);
    // Padding behind the zero byte is zero too: no stale memory leaves us.
    size_t area = (c.words - 7) * 4;
    for (size_t i = strlen(c.text); i < area; i++) EXPECT_EQ(s[i], '\0') << c.text << " at " << i;
    // The packet is heap memory that the caller owns and releases with free.
    free(p);
  }
}

TEST(PacketTypeName, EveryTypeBitHasItsName) {
  EXPECT_STREQ(PacketTypeName(PKT_NEW_PAGE), "PKT_NEW_PAGE");
  EXPECT_STREQ(PacketTypeName(PKT_WINDOW_NAME), "PKT_WINDOW_NAME");
  EXPECT_STREQ(PacketTypeName(PKT_COMMAND_DONE), "PKT_COMMAND_DONE");
  EXPECT_STREQ(PacketTypeName(PKT_PAGING_EDGE), "PKT_PAGING_EDGE");
  int named = 0;
  // Tries each of the 32 single bits, so a name given to a bit beyond the known types would raise
  // the count.
  for (int bit = 0; bit < 32; bit++) named += PacketTypeName(1u << bit) != nullptr;
  EXPECT_EQ(named, PKT_TYPE_COUNT);
  EXPECT_EQ(PacketTypeName(0), nullptr);
  // A name belongs to exactly one bit: no bits, two bits together, or the unassigned bit 26 all
  // give null.
  EXPECT_EQ(PacketTypeName(PKT_MAP | PKT_ERROR), nullptr);
  EXPECT_EQ(PacketTypeName(0x4000000), nullptr);
  EXPECT_EQ(PKT_ALL_TYPES, (1u << PKT_TYPE_COUNT) - 1);
}

TEST(PacketIsText, TheNineTextTypes) {
  uint32_t text = 0;
  for (int bit = 0; bit < PKT_TYPE_COUNT; bit++)
    if (PacketIsText(1u << bit)) text |= 1u << bit;
  EXPECT_EQ(text, PKT_WINDOW_NAME | PKT_ICON_NAME | PKT_RES_CLASS | PKT_RES_NAME | PKT_ERROR |
                      PKT_CONFIG_INFO | PKT_ICON_FILE | PKT_DEFAULT_ICON | PKT_STRING);
}

std::string Encode(uint32_t window, const std::string &text, uint32_t cont) {
  // The filler is neither zero nor text, so a byte the encoder leaves unwritten shows up in the
  // comparisons.
  std::string out(CommandMessageSize(text.size()), '\xee');
  size_t n = EncodeCommandMessage(out.data(), window, text.data(), text.size(), cont);
  out.resize(n);
  return out;
}

TEST(EncodeCommandMessage, RaiseIs17Bytes) {
  std::string m = Encode(0, "Raise", 1);
  ASSERT_EQ(m.size(), 17u);
  // Window, length and continue flag take four bytes each, low byte first, and the text carries no
  // zero byte: 4 + 4 + 5 + 4 = 17.
  const unsigned char want[17] = {0, 0, 0, 0, 5, 0, 0, 0, 'R', 'a', 'i', 's', 'e', 1, 0, 0, 0};
  EXPECT_EQ(memcmp(m.data(), want, 17), 0);
}

TEST(DecodeCommandMessage, WholeMessage) {
  std::string m = Encode(0x1234, "Move", 0);
  CommandMessage msg;
  ASSERT_EQ(DecodeCommandMessage(m.data(), m.size(), &msg), static_cast<long>(m.size()));
  EXPECT_EQ(msg.Window, 0x1234u);
  EXPECT_EQ(msg.Length, 4);
  EXPECT_STREQ(msg.Text, "Move");
  EXPECT_EQ(msg.Continue, 0u);
}

TEST(DecodeCommandMessage, EveryPrefixIsIncomplete) {
  std::string m = Encode(7, "Nop", 1);
  CommandMessage msg;
  // The message has 15 bytes, so the prefixes run from 0 to 14 and include those where the text is
  // whole but the continue word is cut.
  for (size_t n = 0; n < m.size(); n++)
    EXPECT_EQ(DecodeCommandMessage(m.data(), n, &msg), MESSAGE_INCOMPLETE) << n << " bytes";
}

TEST(DecodeCommandMessage, EmptyTextAndBackToBack) {
  std::string m = Encode(0, "", 1) + Encode(0, "Beep", 1);
  CommandMessage msg;
  long used = DecodeCommandMessage(m.data(), m.size(), &msg);
  // An empty text still costs the 12 bytes of the three fixed words, and "Beep" after it takes 12
  // + 4 = 16.
  ASSERT_EQ(used, 12);
  EXPECT_STREQ(msg.Text, "");
  EXPECT_EQ(DecodeCommandMessage(m.data() + used, m.size() - used, &msg), 16);
  EXPECT_STREQ(msg.Text, "Beep");
}

TEST(DecodeCommandMessage, OverLongTextKeeps255AndStaysInStep) {
  std::string text(300, 'x');
  text.replace(0, 4, "Nop ");
  std::string m = Encode(0, text, 1) + Encode(0, "Beep", 1);
  CommandMessage msg;
  long used = DecodeCommandMessage(m.data(), m.size(), &msg);
  ASSERT_EQ(used, 312);
  // Length reports what was sent, not what was kept, so it can be larger than the string in Text.
  EXPECT_EQ(msg.Length, 300);
  EXPECT_EQ(strlen(msg.Text), 255u);
  EXPECT_EQ(std::string(msg.Text), text.substr(0, 255));
  EXPECT_EQ(msg.Continue, 1u);
  // Decoding resumes at byte 312, which works only if all 300 text bytes were skipped, not just
  // the 255 kept.
  ASSERT_EQ(DecodeCommandMessage(m.data() + used, m.size() - used, &msg), 16);
  EXPECT_STREQ(msg.Text, "Beep");
}

TEST(DecodeCommandMessage, ImpossibleLengthsAreBad) {
  // Eight bytes, the window and the length, are enough to refuse a message; the decoder must not
  // answer that it waits for more.
  for (int32_t length : {-1, -300, MAX_MODULE_MESSAGE + 1, 0x7fffffff}) {
    char buf[8];
    uint32_t window = 0;
    memcpy(buf, &window, 4);
    memcpy(buf + 4, &length, 4);
    CommandMessage msg;
    EXPECT_EQ(DecodeCommandMessage(buf, sizeof(buf), &msg), MESSAGE_BAD) << length;
  }
}

}  // namespace
