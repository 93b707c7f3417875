// utf8logic_test.cpp: repairing client text into valid UTF-8 (stray, cut,
// overlong and surrogate sequences), Latin-1 conversion, bounding a name
// without cutting a character, and stepping over characters.
#include <gtest/gtest.h>

#include "lib/utf8logic.h"

#include <string>

namespace {

// The name becomes the last part of the generated test's name, so each must be unique and made
// only of letters, digits and underscores. The two texts are std::string rather than char pointers
// so that a row can carry a NUL inside its input.
struct RepairCase {
  std::string name;
  std::string in;
  std::string want;
};

class Repair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(Repair, GivesValidUtf8) {
  const RepairCase &c = GetParam();
  EXPECT_EQ(RepairUtf8(c.in), c.want);
}

// The replacement character U+FFFD, three bytes long in UTF-8. That length is why a bound of 3
// leaves only "a" of "a\xFF": 1 + 3 would be 4.
const std::string R = "\xEF\xBF\xBD";

// Expected output has one replacement per rejected byte, except that a cut sequence with a valid
// start counts once: E2 82 before "z" gives one, while ED A0 80 gives three because A0 may not
// follow ED.
INSTANTIATE_TEST_SUITE_P(
    Names, Repair,
    ::testing::Values(
        RepairCase{"Ascii", "xterm", "xterm"},
        RepairCase{"Czech", "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD"},
        RepairCase{"FourByte", "a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80z"},
        RepairCase{"Latin1Byte", "caf\xE9!", "caf" + R + "!"},
        RepairCase{"StrayContinuation", "a\x80\x80z", "a" + R + R + "z"},
        RepairCase{"CutAtEnd", "ab\xC5", "ab" + R},
        RepairCase{"CutThreeByte", "\xE2\x82z", R + "z"},
        RepairCase{"Overlong", "\xC0\xAF", R + R},
        RepairCase{"OverlongThree", "\xE0\x80\xAF", R + R + R},
        RepairCase{"Surrogate", "\xED\xA0\x80", R + R + R},
        RepairCase{"AboveMax", "\xF4\x90\x80\x80", R + R + R + R},
        RepairCase{"Ff", "\xFF", R},
        RepairCase{"StopsAtNul", std::string("ab\0cd", 5), "ab"}),
    [](const auto &info) { return info.param.name; });

TEST(Repair, BoundsWithoutCuttingACharacter) {
  // "ž" is two bytes: a bound of 4 keeps "ab" and "ž", a bound of 3 only "ab".
  EXPECT_EQ(RepairUtf8("ab\xC5\xBE" "c", 4), "ab\xC5\xBE");
  EXPECT_EQ(RepairUtf8("ab\xC5\xBE" "c", 3), "ab");
  // A replacement character is never cut either.
  EXPECT_EQ(RepairUtf8("a\xFF", 3), "a");
  // No bound is passed here, so this also requires kMaxNameBytes to be at least 100000.
  const std::string huge(100000, 'x');
  EXPECT_EQ(RepairUtf8(huge).size(), huge.size());
  EXPECT_EQ(RepairUtf8(std::string(kMaxNameBytes + 10, 'y')).size(), kMaxNameBytes);
}

TEST(Latin1, BecomesTwoByteCharacters) {
  EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
  // The literal is split because a hex escape takes every hex digit after it, and "a" is one.
  EXPECT_EQ(Latin1ToUtf8("\xFF\xA0" "a"), "\xC3\xBF\xC2\xA0" "a");
  // The bound counts output bytes: "a" plus the two-byte character would need 3.
  EXPECT_EQ(Latin1ToUtf8("a\xE9", 2), "a");
  EXPECT_EQ(Latin1ToUtf8(std::string("x\0y", 3)), "x");
}

TEST(Utf8Boundaries, PrefixNeverEndsInsideACharacter) {
  // Characters start at bytes 0, 2 and 4, and the text ends at 7. A limit of 3 or 6 falls inside a
  // character and must drop back to 2 or 4.
  const std::string s = "\xCE\x91\xCE\xB8\xE2\x82\xAC";  // "Αθ€"
  EXPECT_EQ(Utf8Prefix(s.data(), s.size(), 100), s.size());
  EXPECT_EQ(Utf8Prefix(s.data(), s.size(), 4), 4u);
  EXPECT_EQ(Utf8Prefix(s.data(), s.size(), 3), 2u);
  EXPECT_EQ(Utf8Prefix(s.data(), s.size(), 6), 4u);
  EXPECT_EQ(Utf8Prefix(s.data(), s.size(), 0), 0u);
}

TEST(Utf8Boundaries, StepsOverWholeCharacters) {
  // Characters start at bytes 0, 1, 3 and 6, and the size is 7. Every offset below is one of these
  // starts or the end.
  const std::string s = "a\xC5\xBE\xE2\x82\xAC" "b";  // "až€b"
  EXPECT_EQ(Utf8CharLength(s.data(), s.size(), 0), 1u);
  EXPECT_EQ(Utf8CharLength(s.data(), s.size(), 1), 2u);
  EXPECT_EQ(Utf8CharLength(s.data(), s.size(), 3), 3u);
  // At the end the length is 0, so a loop that adds it must test for the end or it would never
  // advance.
  EXPECT_EQ(Utf8CharLength(s.data(), s.size(), 7), 0u);
  EXPECT_EQ(Utf8PreviousChar(s.data(), 7), 6u);
  EXPECT_EQ(Utf8PreviousChar(s.data(), 6), 3u);
  EXPECT_EQ(Utf8PreviousChar(s.data(), 3), 1u);
  EXPECT_EQ(Utf8PreviousChar(s.data(), 1), 0u);
  // The limit is in characters but the result is in bytes: 1 + 2 = 3.
  EXPECT_EQ(Utf8PrefixChars(s.data(), s.size(), 2), 3u);
  EXPECT_EQ(Utf8PrefixChars(s.data(), s.size(), 3), 6u);
  EXPECT_EQ(Utf8PrefixChars(s.data(), s.size(), 99), s.size());
  EXPECT_TRUE(IsAscii("plain", 5));
  EXPECT_FALSE(IsAscii(s.data(), s.size()));
}

}  // namespace
