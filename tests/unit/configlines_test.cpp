// configlines_test.cpp: the line reader of configuration files: CR LF ends,
// backslash continuation, pieces of 998 characters, the joined-line limit,
// binary garbage, and the classification of commands, '*' lines, blank
// lines and comments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/configlines.h"

namespace {

// Every line ReadConfigLine gives for text.
std::vector<std::string> Lines(const std::string &text) {
  FILE *f = tmpfile();
  EXPECT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  std::vector<std::string> lines;
  char line[CONFIG_LINE_BUFFER];
  while (ReadConfigLine(f, line)) lines.emplace_back(line);
  fclose(f);
  return lines;
}

using V = std::vector<std::string>;

TEST(ReadConfigLine, LineEndsAndContinuation) {
  struct Case {
    const char *name;
    std::string text;
    V lines;
  };
  const Case cases[] = {
      {"plain", "a b\nc\n", {"a b\n", "c\n"}},
      {"CR LF", "a b\r\nc\r\n", {"a b\n", "c\n"}},
      {"lone CR stays", "a\rb\n", {"a\rb\n"}},
      {"no final newline", "a\nlast", {"a\n", "last"}},
      {"continuation", "Style xterm \\\nIcon xterm.xpm\n", {"Style xterm Icon xterm.xpm\n"}},
      {"continuation with CR LF", "Style xterm \\\r\nIcon xterm.xpm\r\n",
       {"Style xterm Icon xterm.xpm\n"}},
      {"three joined", "a\\\nb\\\nc\nd\n", {"abc\n", "d\n"}},
      {"backslash at the end of the file", "a\\\n", {"a"}},
      {"backslash not before newline", "a\\ b\n", {"a\\ b\n"}},
      {"empty file", "", {}},
      {"blank lines", "\n\n", {"\n", "\n"}},
  };
  for (const Case &c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.name;
}

TEST(ReadConfigLine, LongLinesComeInPiecesOf998) {
  std::string long_line(2500, 'x');
  V lines = Lines(long_line + "\nnext\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(998, 'x'));
  EXPECT_EQ(lines[1], std::string(998, 'x'));
  EXPECT_EQ(lines[2], std::string(504, 'x') + "\n");
  EXPECT_EQ(lines[3], "next\n");
}

TEST(ReadConfigLine, JoinedLineStaysWithinTheBuffer) {
  // 700 + 700 characters joined: only as many as fit the 1000-byte buffer
  // (999 and the terminator) are joined; the rest is the next line.
  std::string first(700, 'a');
  std::string second(700, 'b');
  V lines = Lines(first + "\\\n" + second + "\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 999u);
  EXPECT_EQ(lines[0], first + std::string(299, 'b'));
  EXPECT_EQ(lines[1], std::string(401, 'b') + "\n");
  for (const std::string &l : Lines(std::string(20000, '\\') + "\n" + std::string(10000, 'y')))
    EXPECT_LT(l.size(), static_cast<size_t>(CONFIG_LINE_BUFFER));
}

TEST(ReadConfigLine, BinaryGarbageIsReadWithoutOverrun) {
  std::string junk;
  for (int i = 0; i < 50000; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
  size_t total = 0;
  for (const std::string &l : Lines(junk)) {
    EXPECT_LT(l.size(), static_cast<size_t>(CONFIG_LINE_BUFFER));
    total += l.size();
  }
  EXPECT_GT(total, 0u);
}

TEST(ClassifyConfigLine, CommandsModuleLinesAndIgnoredLines) {
  struct Case {
    const char *line;
    ConfigLineKind kind;
    const char *start;
  };
  const Case cases[] = {
      {"Style xterm Sticky\n", ConfigLineKind::Command, "Style xterm Sticky\n"},
      {"   \tExec xterm\n", ConfigLineKind::Command, "Exec xterm\n"},
      {"*Clock Font fixed\n", ConfigLineKind::ModuleConfig, "*Clock Font fixed\n"},
      {"    *Clock Font fixed\n", ConfigLineKind::ModuleConfig, "*Clock Font fixed\n"},
      {"*", ConfigLineKind::ModuleConfig, "*"},
      {"# a comment\n", ConfigLineKind::Ignored, "# a comment\n"},
      {"   # indented comment\n", ConfigLineKind::Ignored, "# indented comment\n"},
      {"      \t  \n", ConfigLineKind::Ignored, ""},
      {"\n", ConfigLineKind::Ignored, ""},
      {"x", ConfigLineKind::Ignored, "x"},  // one character, last line without newline
      {"x\n", ConfigLineKind::Command, "x\n"},
      {"", ConfigLineKind::Ignored, ""},
  };
  for (const Case &c : cases) {
    std::string copy = c.line;
    char *start = nullptr;
    EXPECT_EQ(ClassifyConfigLine(copy.data(), &start), c.kind) << '"' << c.line << '"';
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(start, c.start) << '"' << c.line << '"';
  }
}

}  // namespace

namespace {

// The line numbers a reader counting line ends gives for text.
std::vector<int> LineNumbers(const std::string &text) {
  FILE *f = tmpfile();
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  std::vector<int> numbers;
  char line[CONFIG_LINE_BUFFER];
  int next = 1, newlines = 0;
  while (ReadConfigLine(f, line, &newlines)) {
    numbers.push_back(next);
    next += newlines;
  }
  fclose(f);
  return numbers;
}

TEST(ReadConfigLine, CountsTheLineEndsItTakes) {
  EXPECT_EQ(LineNumbers("a\nb\r\n\nc"), (std::vector<int>{1, 2, 3, 4}));
  // A continued line takes both its lines; the next one is numbered after them.
  EXPECT_EQ(LineNumbers("a \\\nb\nc\n"), (std::vector<int>{1, 3}));
  // The pieces of a long line all belong to its number.
  EXPECT_EQ(LineNumbers(std::string(2000, 'x') + "\nz\n"), (std::vector<int>{1, 1, 1, 2}));
}

TEST(ConfigLineText, DropsWhiteSpaceAtBothEnds) {
  EXPECT_EQ(ConfigLineText("  Style \"*\" NoTitle \t\r\n"), "Style \"*\" NoTitle");
  EXPECT_EQ(ConfigLineText("\n"), "");
}

}  // namespace
