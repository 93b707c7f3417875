// tokenizer_test.cpp: the word cutter, the numeric argument readers, the
// trimming copies, environment expansion of path settings and the wildcard
// matcher (commands/tokenizer.cpp).
#include "commands/tokenizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "tests/support/casename.h"

namespace {

// Owns a string handed back by the code under test.
struct Owned {
  char *p;
  explicit Owned(char *s) : p(s) {}
  ~Owned() { free(p); }
  Owned(const Owned &) = delete;
  Owned &operator=(const Owned &) = delete;
};

// ---------------------------------------------------------------- GetNextToken

struct TokenCase {
  const char *text;
  const char *token;
  size_t rest;  // offset of the returned position in text
};

class GetNextTokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(GetNextTokenTable, TokenAndPosition) {
  const TokenCase &c = GetParam();
  char *token = nullptr;
  const char *rest = GetNextToken(c.text, &token);
  Owned own(token);
  ASSERT_NE(token, nullptr) << "text [" << c.text << "]";
  EXPECT_STREQ(token, c.token) << "text [" << c.text << "]";
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(static_cast<size_t>(rest - c.text), c.rest) << "text [" << c.text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetNextTokenTable,
    ::testing::Values(
        TokenCase{"Exec \"xterm -e top\" rest", "Exec", 5},  // points at the quote
        TokenCase{"", "", 0},                                 // empty: at the NUL
        TokenCase{" \t \n ", "", 5},                          // only white space: at the NUL
        TokenCase{"word  next", "word", 5},                   // one blank consumed, one left
        TokenCase{"  lead\ttab", "lead", 7},                  // leading space skipped, tab ends
        TokenCase{"last", "last", 4},                         // ends at the NUL, not past it
        TokenCase{"a\nb", "a", 2},                            // newline is white space
        TokenCase{"a\\ b c", "a b", 5},                       // escaped blank stays in the token
        TokenCase{"\"a\\\"b\" x", "a\"b", 7},                 // escaped quote inside quotes
        TokenCase{"\"abc", "abc", 4},                         // unclosed quote runs to the end
        TokenCase{"\"unclosed with blanks", "unclosed with blanks", 21},
        TokenCase{"a\"b c\"d e", "ab cd", 8},                 // quoted and bare stretches join
        TokenCase{"\"\" x", "", 3},                           // two quotes: empty token
        TokenCase{"\\\"x", "\"x", 3},                         // escaped quote outside quotes
        TokenCase{"\\\\n", "\\n", 3},                         // escaped backslash
        TokenCase{"trail\\", "trail\\", 6}                    // lone backslash at the end is kept
        ),
    tresk_test::CaseNameBy(&TokenCase::text));

TEST(GetNextToken, AbsentTextGivesAbsentTokenAndResult) {
  char *token = reinterpret_cast<char *>(0x1);
  EXPECT_EQ(GetNextToken(static_cast<const char *>(nullptr), &token), nullptr);
  EXPECT_EQ(token, nullptr);
  token = reinterpret_cast<char *>(0x1);
  EXPECT_EQ(GetNextToken(static_cast<char *>(nullptr), &token), nullptr);
  EXPECT_EQ(token, nullptr);
}

TEST(GetNextToken, SuccessiveCallsWalkALine) {
  char line[] = "Exec \"xterm -e top\" rest";
  std::vector<std::string> words;
  char *p = line;
  for (int guard = 0; guard < 10; ++guard) {
    char *token = nullptr;
    char *next = GetNextToken(p, &token);
    Owned own(token);
    ASSERT_GE(next, line);
    ASSERT_LE(next, line + sizeof line - 1);  // a position inside the caller's buffer
    if (*token == '\0') {
      EXPECT_EQ(*next, '\0');
      break;
    }
    words.push_back(token);
    p = next;
  }
  EXPECT_EQ(words, (std::vector<std::string>{"Exec", "xterm -e top", "rest"}));
  EXPECT_STREQ(line, "Exec \"xterm -e top\" rest") << "the input is not changed";
}

// -------------------------------------------------------------- GetOneArgument

TEST(GetOneArgument, ReadsOneSignedDecimal) {
  struct Case {
    const char *text;
    int count;
    long value;
  } cases[] = {
      {"-3x", 1, -3},  {"  42", 1, 42}, {"+7 8", 1, 7}, {"x5", 0, 0},
      {"", 0, 0},      {"   ", 0, 0},   {"-", 0, 0},    {"2147483648", 1, 2147483648L},
  };
  for (const Case &c : cases) {
    long value = 99;
    EXPECT_EQ(GetOneArgument(c.text, &value), c.count) << "text [" << c.text << "]";
    EXPECT_EQ(value, c.value) << "text [" << c.text << "]";
  }
  long value = 99;
  EXPECT_EQ(GetOneArgument(nullptr, &value), 0);
  EXPECT_EQ(value, 0);
}

// -------------------------------------------------------- GetTwoArgumentsUnits

TEST(GetTwoArgumentsUnits, NumbersAndPixelSuffixes) {
  constexpr int W = 1024, H = 768;
  struct Case {
    const char *text;
    int count;
    int v1, v2, u1, u2;  // checked only when count is 2
  } cases[] = {
      {"10p 20p", 2, 10, 20, 100, 100},
      {"10 20", 2, 10, 20, W, H},
      {"50 30p", 2, 50, 30, W, H},  // first scan succeeds, suffix ignored
      {"50p30p", 2, 50, 30, 100, 100},
      {"50x 30y", 2, 50, 30, W, H},  // other letters leave percentages
      {"-5P 7p", 2, -5, 7, 100, 100},
      {"10p 20q", 2, 10, 20, 100, H},
      {"10x 20P", 2, 10, 20, W, 100},
      {"  3   4", 2, 3, 4, W, H},
      {"10p 20", 2, 10, 20, 100, H},  // the text ends right after the second number
      {"25p 0", 2, 25, 0, 100, H},
      {"10x 20", 2, 10, 20, W, H},
      {"10p ", 0, 0, 0, 0, 0},
      {"10p 20 ", 2, 10, 20, 100, H},
      {"", 0, 0, 0, 0, 0},
      {"abc", 0, 0, 0, 0, 0},
      {"10", 0, 0, 0, 0, 0},
      {"10 x", 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    int v1 = -1, v2 = -1, u1 = -1, u2 = -1;
    int n = GetTwoArgumentsUnits(c.text, &v1, &v2, &u1, &u2, W, H);
    EXPECT_EQ(n, c.count) << "text [" << c.text << "]";
    if (c.count == 2) {
      EXPECT_EQ(v1, c.v1) << "text [" << c.text << "]";
      EXPECT_EQ(v2, c.v2) << "text [" << c.text << "]";
      EXPECT_EQ(u1, c.u1) << "text [" << c.text << "]";
      EXPECT_EQ(u2, c.u2) << "text [" << c.text << "]";
    }
  }
}

// ------------------------------------------------------- stripcpy, CopyString

TEST(Stripcpy, TrimsBothEnds) {
  struct Case {
    const char *text;
    const char *result;
  } cases[] = {
      {"  a b \n", "a b"}, {"", ""},     {" \t\n ", ""}, {"\tx\ty\t", "x\ty"},
      {"a\nb\n", "a\nb"},  {"same", "same"},
  };
  for (const Case &c : cases) {
    Owned r(stripcpy(c.text));
    ASSERT_NE(r.p, nullptr) << "text [" << c.text << "]";
    EXPECT_STREQ(r.p, c.result) << "text [" << c.text << "]";
    EXPECT_NE(r.p, c.text) << "a new copy";
  }
  EXPECT_EQ(stripcpy(nullptr), nullptr);
}

TEST(CopyString, FirstLineTrimmed) {
  struct Case {
    const char *text;
    const char *result;
  } cases[] = {
      {"  abc  \nrest", "abc"},
      {"\nabc", ""},  // leading white space stops at the newline
      {" \t\nabc", ""},
      {"", ""},
      {"x", "x"},
      {" \t a b \t", "a b"},
      {"abc\r\n", "abc"},
      {"one line only", "one line only"},
  };
  for (const Case &c : cases) {
    char *dest = nullptr;
    CopyString(&dest, c.text);
    Owned own(dest);
    ASSERT_NE(dest, nullptr) << "text [" << c.text << "]";
    EXPECT_STREQ(dest, c.result) << "text [" << c.text << "]";
  }
}

// -------------------------------------------------------------- matchWildcards

struct WildCase {
  const char *pattern;
  const char *string;
  int match;
};

class MatchWildcardsTable : public ::testing::TestWithParam<WildCase> {};

TEST_P(MatchWildcardsTable, Matches) {
  const WildCase &c = GetParam();
  EXPECT_EQ(matchWildcards(c.pattern, c.string), c.match)
      << "pattern [" << (c.pattern ? c.pattern : "(absent)") << "] string ["
      << (c.string ? c.string : "(absent)") << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchWildcardsTable,
    ::testing::Values(
        WildCase{"x*", "x", 1}, WildCase{"x**", "x", 1}, WildCase{"*", "", 1},
        WildCase{"*", nullptr, 1}, WildCase{nullptr, nullptr, 1}, WildCase{nullptr, "abc", 1},
        WildCase{"**", nullptr, 0}, WildCase{"", nullptr, 0}, WildCase{"a", nullptr, 0},
        WildCase{"a?c", "ac", 0}, WildCase{"a?c", "abc", 1}, WildCase{"?", "", 0},
        WildCase{"abc", "ABC", 0}, WildCase{"abc", "abc", 1}, WildCase{"abc", "abcd", 0},
        WildCase{"abcd", "abc", 0}, WildCase{"", "", 1}, WildCase{"", "a", 0},
        WildCase{"a\\*", "a*", 1}, WildCase{"a\\*", "ab", 0}, WildCase{"\\?", "?", 1},
        WildCase{"\\?", "x", 0}, WildCase{"\\\\", "\\", 1},
        WildCase{"a\\", "a", 0},     // a lone trailing backslash matches nothing
        WildCase{"a\\", "a\\", 0},
        WildCase{"*b", "", 0}, WildCase{"*?", "", 0}, WildCase{"*?", "a", 1},
        WildCase{"x*y", "xy", 1}, WildCase{"*.c", "main.c", 1}, WildCase{"*.c", "main.cc", 0},
        WildCase{"*ab", "aab", 1},  // the star has to give back a character
        WildCase{"a*b*c", "abxbc", 1}, WildCase{"a*b*c", "abxbd", 0},
        WildCase{"*X*", "xterm", 0}, WildCase{"*term", "xterm", 1},
        WildCase{"*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0},
        WildCase{"*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", 1},
        // UTF-8 names: '?' is one character of any length.
        WildCase{"?lu\xC5\xA5*", "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", 1},
        WildCase{"\xC5\xBDlu?", "\xC5\xBDlu\xC5\xA5", 1}, WildCase{"??", "\xC5\xBD", 0},
        WildCase{"*?\xCE\xB1", "\xCE\xB2\xCE\xB1", 1}, WildCase{"*??", "\xCE\xB2", 0}),
    [](const ::testing::TestParamInfo<WildCase> &info) {
      auto text = [](const char *t) { return t ? std::string(t) : std::string("null"); };
      return tresk_test::TestNameOf(text(info.param.pattern) + " on " + text(info.param.string));
    });

// ------------------------------------------------------------ environment

// Sets and unsets environment variables for one test and puts the previous
// values back afterwards.
class EnvTest : public ::testing::Test {
 protected:
  void Set(const char *name, const char *value) {
    Remember(name);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  void TearDown() override {
    for (auto &[name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  void Remember(const char *name) {
    if (saved_.count(name)) return;
    const char *old = getenv(name);
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

std::string DupExpand(const char *text) {
  Owned r(envDupExpand(text, 0));
  return r.p ? std::string(r.p) : std::string("(absent)");
}

TEST_F(EnvTest, DupExpandReferences) {
  Set("HOME", "/h");
  Set("TRESK_T_A", "val");
  Set("9V", "nine");
  Set("_U", "under");
  Set("TRESK_T_UNSET", nullptr);
  struct Case {
    const char *text;
    const char *result;
  } cases[] = {
      {"$HOME/x:${HOME}y:$1:$", "/h/x:/hy:$1:$"},
      {"$$HOME", "$/h"},
      {"${HOME", "${HOME"},        // not closed: no reference
      {"${HOME:x}", "${HOME:x}"},  // stopped by ':' before '}'
      {"${}", "${}"},
      {"${9V}", "nine"},  // the braced name may start with a digit
      {"$9V", "$9V"},     // the plain one may not
      {"$_U", "under"},
      {"pre$TRESK_T_Aend", "pre"},  // the name runs as far as it can
      {"${TRESK_T_A}end", "valend"},
      {"$TRESK_T_UNSET|", "|"},
      {"no references", "no references"},
      {"", ""},
      {"$", "$"},
      {"a$ b", "a$ b"},
  };
  for (const Case &c : cases) EXPECT_EQ(DupExpand(c.text), c.result) << "text [" << c.text << "]";
}

TEST_F(EnvTest, DupExpandWithHomeUnset) {
  Set("HOME", nullptr);
  EXPECT_EQ(DupExpand("$HOME/x:${HOME}y:$1:$"), "/x:y:$1:$");
}

TEST_F(EnvTest, ValuesAreNeverExpandedAgain) {
  Set("HOME", "/h");
  Set("TRESK_T_LOOP", "$HOME${HOME}");
  EXPECT_EQ(DupExpand("<$TRESK_T_LOOP>"), "<$HOME${HOME}>");
  char buf[64] = "<$TRESK_T_LOOP>";
  EXPECT_EQ(envExpand(buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "<$HOME${HOME}>");
}

TEST_F(EnvTest, DupExpandLeavesRoomForExtraAndKeepsText) {
  Set("TRESK_T_A", "val");
  const char text[] = "$TRESK_T_A:";
  char *r = envDupExpand(text, 10);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r, "val:");
  strcat(r, "0123456789");  // the extra bytes are usable (checked by the sanitizer build)
  EXPECT_STREQ(r, "val:0123456789");
  free(r);
  EXPECT_STREQ(text, "$TRESK_T_A:");
}

TEST_F(EnvTest, ExpandInPlaceCountsAndCuts) {
  Set("HOME", "/home/user");
  Set("TRESK_T_A", "xxxxx");
  Set("TRESK_T_B", "bbbbbbbbbbbbbbbbbbbb");  // 20 characters
  Set("Q", "qqqqqqqq");
  Set("HO", "WRONG");  // what a cut "$HOME" would wrongly be read as
  struct Case {
    const char *text;  // always shorter than size: it has to fit the buffer
    int size;
    const char *result;
    int count;
  } cases[] = {
      {"$HOME/x", 64, "/home/user/x", 1},
      {"$TRESK_T_A:${TRESK_T_A}:$HOME", 64, "xxxxx:xxxxx:/home/user", 3},
      {"plain $1 $", 64, "plain $1 $", 0},
      {"$HOME/x", 8, "/home/u", 1},               // cut at size - 1 characters
      {"$TRESK_T_A$HOME", 16, "xxxxx/home/user", 2},  // exactly fills the buffer
      {"$HOME$HOME", 16, "/home/user/home", 2},   // a value is cut in the middle
      {"$Q$HOME", 12, "qqqqqqqq/ho", 2},  // the second reference is read whole, then cut
      {"$TRESK_T_B$HOME", 16, "bbbbbbbbbbbbbbb", 1},  // the second lies wholly past the cut
      {"$HOME", 6, "/home", 1},
  };
  for (const Case &c : cases) {
    ASSERT_LT(strlen(c.text), static_cast<size_t>(c.size)) << "bad case [" << c.text << "]";
    // The array is larger than the size given; the bytes past the size must stay untouched.
    char buf[80];
    memset(buf, '#', sizeof buf);
    strcpy(buf, c.text);
    EXPECT_EQ(envExpand(buf, c.size), c.count) << "text [" << c.text << "] size " << c.size;
    EXPECT_STREQ(buf, c.result) << "text [" << c.text << "] size " << c.size;
    for (size_t i = static_cast<size_t>(c.size); i < sizeof buf; ++i)
      ASSERT_EQ(buf[i], '#') << "byte " << i << " past the size was written, text [" << c.text
                             << "] size " << c.size;
  }
}

}  // namespace

namespace {

TEST(HasUnclosedQuote, FollowsTheTokenizersQuotingRules) {
  struct Case {
    const char *text;
    bool unclosed;
  };
  const Case cases[] = {
      {"Style \"xterm\" NoTitle", false},
      {"Style \"xterm NoTitle", true},
      {"Exec echo \\\"hi", false},          // an escaped quote opens nothing
      {"Style \"a \\\" b\" x", false},      // an escaped quote inside quotes does not close
      {"Style \"a \\\" b x", true},
      {"a\"b c\"d \"\"", false},
      {"end \"", true},
      {"trailing backslash \\", false},
      {"", false},
  };
  for (const Case &c : cases) EXPECT_EQ(HasUnclosedQuote(c.text), c.unclosed) << c.text;
  EXPECT_FALSE(HasUnclosedQuote(nullptr));
}

}  // namespace
