// chat_editing_test.cpp: TreskChat's display-free logic (chat/editing.cpp):
// typing up to the limit, erasing, paste conversion and its limit, the error
// line of a PKT_ERROR body, the program name, the argument check, the layout.
#include <gtest/gtest.h>
// X headers after gtest: their None macro breaks gtest's headers.
#include <X11/keysym.h>

#include "chat/editing.h"

#include <cstring>
#include <string>
#include <vector>

#include "lib/packets.h"

namespace {

// An input line as the program holds it.
struct Line {
  // Zero-filled, so the bytes after the copied text already end the string. The paste tests fill
  // 255 characters, so the size must leave room for those and the zero byte.
  char text[CHAT_LINE_SIZE] = {};
  // Both the length of the text and the index where the next character goes.
  int pos = 0;
  explicit Line(const std::string &s = "") {
    // Nothing checks the length here: a test must pass a string shorter than CHAT_LINE_SIZE.
    memcpy(text, s.data(), s.size());
    pos = static_cast<int>(s.size());
  }
  // Goes by pos rather than the zero byte, so the strlen checks below are a separate test that the
  // two agree.
  std::string Str() const { return std::string(text, static_cast<size_t>(pos)); }
};

TEST(ChatKeys, ClassifiesEraseSendAndInsert) {
  struct Case {
    KeySym sym;
    ChatKey want;
  };
  // Only the keysym decides, and whatever neither erases nor sends counts as Insert, even Shift or
  // NoSymbol. Keypad Delete is an Insert although the plain Delete key erases.
  const Case cases[] = {
      {XK_BackSpace, ChatKey::Erase}, {XK_Delete, ChatKey::Erase},  {XK_Return, ChatKey::Send},
      {XK_KP_Enter, ChatKey::Send},   {XK_a, ChatKey::Insert},      {XK_space, ChatKey::Insert},
      {XK_KP_Delete, ChatKey::Insert}, {XK_Shift_L, ChatKey::Insert}, {NoSymbol, ChatKey::Insert},
  };
  for (const Case &c : cases) EXPECT_EQ(ClassifyKey(c.sym), c.want) << "keysym " << c.sym;
}

TEST(ChatTyping, AppendsWhileTheLineStaysBelow255) {
  struct Case {
    int before;       // characters already in the line
    std::string add;  // bytes one key translates to
    bool fits;
  };
  // The length after typing may be at most 254: 253 + 1 and 252 + 2 fit, 253 + 2 does not. A key
  // that translates to no bytes is accepted even at 254.
  const Case cases[] = {
      {0, "a", true},     {253, "x", true},  {254, "x", false}, {252, "xy", true},
      {253, "xy", false}, {254, "", true},   {0, "", true},     {200, std::string(54, 'k'), true},
      {200, std::string(55, 'k'), false},
  };
  for (const Case &c : cases) {
    Line line(std::string(static_cast<size_t>(c.before), 'a'));
    std::string before = line.Str();
    bool ok = InsertTyped(line.text, &line.pos, c.add.data(), static_cast<int>(c.add.size()));
    EXPECT_EQ(ok, c.fits) << c.before << " + " << c.add.size();
    // A refused key leaves the line as it was; with 253 characters and "xy", not even the "x" goes
    // in.
    EXPECT_EQ(line.Str(), c.fits ? before + c.add : before) << c.before << " + " << c.add.size();
    EXPECT_EQ(strlen(line.text), static_cast<size_t>(line.pos)) << "zero byte after the line";
  }
}

TEST(ChatTyping, TypingPastTheLimitKeeps254Characters) {
  Line line;
  int refused = 0;
  for (int i = 0; i < 300; i++)
    if (!InsertTyped(line.text, &line.pos, "q", 1)) refused++;
  EXPECT_EQ(line.pos, 254);
  EXPECT_EQ(refused, 300 - 254) << "every key beyond 254 rings the bell";
}

TEST(ChatTyping, EraseRemovesTheLastCharacterAndNothingOnAnEmptyLine) {
  Line line("Exec");
  EXPECT_TRUE(EraseLast(line.text, &line.pos));
  EXPECT_EQ(line.Str(), "Exe");
  // Str stops at pos and would hide a leftover "c"; this comparison shows that the zero byte moved
  // back as well.
  EXPECT_STREQ(line.text, "Exe");
  Line empty;
  EXPECT_FALSE(EraseLast(empty.text, &empty.pos));
  EXPECT_EQ(empty.pos, 0);
  EXPECT_STREQ(empty.text, "");
}

TEST(ChatPaste, NewlinesBecomeCarriageReturns) {
  std::string chunk = "Raise\nLower\n\nx";
  // The conversion is one byte for one byte in place, so the length stays the same and two
  // newlines in a row give two carriage returns.
  ConvertNewlines(chunk.data(), chunk.size());
  EXPECT_EQ(chunk, "Raise\rLower\r\rx");
}

TEST(ChatPaste, AppendsUpTo255Characters) {
  struct Case {
    int before;
    std::string chunk;
    size_t want_added;
  };
  // Pasting may fill the line to 255, one more than typing, and takes what fits instead of
  // refusing the chunk: 250 + 8 adds 5, and a line of 254 still takes one character.
  const Case cases[] = {
      {0, "Exec xterm", 10}, {250, "abcdefgh", 5}, {254, "abc", 1},
      {255, "abc", 0},       {0, std::string(300, 'p'), 255}, {10, "", 0},
  };
  for (const Case &c : cases) {
    Line line(std::string(static_cast<size_t>(c.before), 'a'));
    std::string before = line.Str();
    size_t added = AppendPasted(line.text, &line.pos, c.chunk.data(), c.chunk.size());
    EXPECT_EQ(added, c.want_added) << c.before << " + " << c.chunk.size();
    EXPECT_EQ(line.Str(), before + c.chunk.substr(0, c.want_added));
    EXPECT_EQ(strlen(line.text), static_cast<size_t>(line.pos));
  }
}

TEST(ChatPaste, ChunksAccumulateUntilTheLineIsFull) {
  Line line;
  std::string first(200, 'f'), second(100, 's');
  AppendPasted(line.text, &line.pos, first.data(), first.size());
  AppendPasted(line.text, &line.pos, second.data(), second.size());
  // The second chunk finds 200 characters in place, so 55 of its 100 bytes are kept.
  EXPECT_EQ(line.Str(), first + std::string(55, 's'));
}

// A PKT_ERROR body as the manager builds it.
std::vector<uint32_t> ErrorBody(const std::string &text) {
  int words = 0;
  uint32_t *packet = BuildTextPacket(PKT_ERROR, 0, 0, 0, 0, text.c_str(), &words);
  // The count in words covers the header too, so the body runs from HEADER_SIZE to words. It is
  // copied out before the packet is freed.
  std::vector<uint32_t> body(packet + HEADER_SIZE, packet + words);
  free(packet);
  return body;
}

TEST(ChatErrorLine, DropsTheLineEnd) {
  struct Case {
    std::string sent, shown;
  };
  // The last sent byte is the newline that goes away. The long case also shows the cut: of 300
  // letters 254 remain.
  const Case cases[] = {
      {"Treskvane: in function executeModule: <<ERROR>> No such module x\n",
       "Treskvane: in function executeModule: <<ERROR>> No such module x"},
      {"abc\n", "abc"},
      {"\n", ""},
      {"", ""},
      {std::string(300, 'e') + "\n", std::string(254, 'e')},
  };
  for (const Case &c : cases) {
    std::vector<uint32_t> body = ErrorBody(c.sent);
    char out[CHAT_LINE_SIZE];
    // Filling the buffer with a non-zero byte makes a missing terminator show up in the
    // comparison.
    memset(out, 'z', sizeof(out));
    ErrorLineFromBody(body.data(), body.size(), out);
    EXPECT_EQ(std::string(out), c.shown) << "sent " << c.sent.size() << " bytes";
  }
}

TEST(ChatErrorLine, NeverReadsPastTheBody) {
  // Three number words and one text word without a zero byte.
  std::vector<uint32_t> body = {0, 0, 0, 0};
  // The text starts after three words, which leaves exactly four bytes here. The last of them is
  // given up as if it were the line end, so "abcd" shows as "abc".
  memcpy(&body[3], "abcd", 4);
  char out[CHAT_LINE_SIZE];
  ErrorLineFromBody(body.data(), body.size(), out);
  EXPECT_STREQ(out, "abc");
  // The size counts words, not bytes: with 3 the text word lies outside the body and must not be
  // read.
  ErrorLineFromBody(body.data(), 3, out);
  EXPECT_STREQ(out, "") << "a body with no text";
  ErrorLineFromBody(nullptr, 0, out);
  EXPECT_STREQ(out, "");
}

TEST(ChatNames, BaseNameAndRenamedPath) {
  // The name is what follows the last slash, so a path ending in a slash gives an empty name.
  // RenamedProgramPath keeps everything up to that slash and swaps the rest.
  EXPECT_EQ(BaseName("/usr/libexec/treskvane/TreskChat"), "TreskChat");
  EXPECT_EQ(BaseName("talk"), "talk");
  EXPECT_EQ(BaseName("/a/b/"), "");
  EXPECT_EQ(RenamedProgramPath("/a/b/talk", "TreskChat"), "/a/b/TreskChat");
  EXPECT_EQ(RenamedProgramPath("talk", "TreskChat"), "TreskChat");
  EXPECT_EQ(RenamedProgramPath("./x", "TreskChat"), "./TreskChat");
}

TEST(ChatArguments, SixOrSevenCountingTheProgram) {
  for (int argc = 0; argc < 10; argc++)
    EXPECT_EQ(ChatArgCountValid(argc), argc == 6 || argc == 7) << argc << " arguments";
}

TEST(ChatArguments, PipeNumberIsDecimal) {
  struct Case {
    const char *arg;
    int want;
  };
  // Only plain digits pass: a sign, a leading space or a trailing letter gives -1, and so does a
  // number too large for an int. Zero is a valid result, so callers must test for -1.
  const Case cases[] = {{"1", 1},    {"26", 26}, {"0", 0},   {"", -1},   {"-1", -1},
                        {"1a", -1},  {"x", -1},  {" 1", -1}, {"99999999999", -1}};
  for (const Case &c : cases) EXPECT_EQ(ParsePipeNumber(c.arg), c.want) << '"' << c.arg << '"';
  EXPECT_EQ(ParsePipeNumber(nullptr), -1);
}

TEST(ChatLayout, LinesCursorAndHints) {
  // ascent 11, descent 2 (h = 13), "MMMMMMMMMM" 100 pixels wide.
  ChatLayout l = ComputeChatLayout(11, 2, 100);
  // Width is 8 and MaxWidth 26 times the 100-pixel sample; WidthInc is a tenth of it, one
  // character. Height is three lines of 13 plus 8, and as minimum and maximum height are equal,
  // the height is fixed.
  EXPECT_EQ(l.Width, 800);
  EXPECT_EQ(l.Height, 47);
  EXPECT_EQ(l.MinWidth, 1);
  EXPECT_EQ(l.MinHeight, 47);
  EXPECT_EQ(l.MaxWidth, 2600);
  EXPECT_EQ(l.MaxHeight, 47);
  EXPECT_EQ(l.WidthInc, 10);
  EXPECT_EQ(l.HeightInc, 47);
  EXPECT_EQ(l.BaseWidth, 1);
  EXPECT_EQ(l.BaseHeight, 47);
  EXPECT_EQ(l.TextX, 2);
  // Baselines lie 15 apart, the line height 13 plus 2. The cursor ends on the third one at 43 and
  // starts 11, the ascent, above it.
  EXPECT_EQ(l.Baseline[0], 13);
  EXPECT_EQ(l.Baseline[1], 28);
  EXPECT_EQ(l.Baseline[2], 43);
  EXPECT_EQ(l.InputTop, 30);
  EXPECT_EQ(l.CursorTop, 32);
  EXPECT_EQ(l.CursorBottom, 43);
  EXPECT_EQ(ChatCursorX(57), 61);
  EXPECT_EQ(ComputeChatLayout(11, 2, 95).WidthInc, 9) << "fractions dropped";
}

}  // namespace
