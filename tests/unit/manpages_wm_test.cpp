// manpages_wm_test.cpp: the manual pages against the programs. Every command
// of the command table and every Style option has an entry of its own in
// treskvane(1), every context and modifier letter is listed, and each page
// renders with "groff -wall -man" without a single warning.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/bindinglogic.h"
#include "commands/functions.h"

namespace {

// The source tree, taken from the source system file the build compiles in.
std::string SourceDir() {
  std::string rc = TRESK_BUILD_SYSTEM_RC;
  return rc.substr(0, rc.rfind('/'));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ManPage(const std::string& name) { return SourceDir() + "/docs/man/" + name + ".1"; }

// The words that begin an entry of the page: the first argument of a line
// ".B word", ".BI word ...", ".BR word ..." or ".BI \"word ...\"" (each is the
// tag of a .TP/.TQ entry or a heading word), with groff's \- read as "-".
std::set<std::string> EntryWords(const std::string& page) {
  std::set<std::string> words;
  std::istringstream in(page);
  std::string line;
  static const std::regex entry(R"re(^\.B[IR]?\s+"?([^\s"]+))re");
  std::smatch m;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, m, entry)) continue;
    std::string w = m[1];
    for (size_t p; (p = w.find("\\-")) != std::string::npos;) w.replace(p, 2, "-");
    words.insert(w);
  }
  return words;
}

// Each of the words of ".BR a \", \" b" tag lines, for the option pairs.
std::set<std::string> PairedEntryWords(const std::string& page) {
  std::set<std::string> words = EntryWords(page);
  std::istringstream in(page);
  std::string line;
  static const std::regex pair(R"re(^\.B[IR]?\s+(\w+)\s+", "\s+(\w+))re");
  static const std::regex pair_fp(R"(\\fR, \\fP(\w+))");
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, pair)) {
      words.insert(m[1]);
      words.insert(m[2]);
    }
    for (auto it = std::sregex_iterator(line.begin(), line.end(), pair_fp); it != std::sregex_iterator(); ++it)
      words.insert((*it)[1]);
  }
  return words;
}

TEST(ManPages, EveryCommandOfTheTableHasItsEntry) {
  std::string page = ReadText(ManPage("treskvane"));
  ASSERT_FALSE(page.empty()) << ManPage("treskvane");
  std::set<std::string> words = EntryWords(page);
  int commands = 0;
  for (const CommandEntry* c = func_config; c->Keyword[0] != '\0'; ++c, ++commands)
    EXPECT_TRUE(words.count(c->Keyword)) << "treskvane.1 has no entry for the command " << c->Keyword;
  EXPECT_GT(commands, 70);
}

TEST(ManPages, EveryStyleOptionHasItsEntry) {
  // The option table of the Style parser, read from its source.
  std::string source = ReadText(SourceDir() + "/commands/stylelogic.cpp");
  static const std::regex row(R"re(\{"(\w+)", Target::)re");
  std::vector<std::string> options;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), row); it != std::sregex_iterator(); ++it)
    options.push_back((*it)[1]);
  ASSERT_GT(options.size(), 50u) << "the option table of commands/stylelogic.cpp was not found";
  std::set<std::string> words = PairedEntryWords(ReadText(ManPage("treskvane")));
  for (const std::string& o : options) EXPECT_TRUE(words.count(o)) << "treskvane.1 has no entry for the Style option " << o;
}

TEST(ManPages, EveryContextAndModifierLetterIsListed) {
  std::string page = ReadText(ManPage("treskvane"));
  size_t start = page.find(".SH CONTEXTS AND MODIFIERS");
  size_t end = page.find(".SH", start + 1);
  ASSERT_NE(start, std::string::npos);
  std::string section = page.substr(start, end - start);
  // Tags are ".B x" or ".B 1 3 5 7 9" lines; letters are listed in upper case.
  std::set<char> listed;
  std::istringstream in(section);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(".B ", 0) != 0) continue;
    std::istringstream tag(line.substr(3));
    std::string w;
    while (tag >> w)
      if (w.size() == 1) listed.insert(static_cast<char>(toupper(static_cast<unsigned char>(w[0]))));
  }
  for (const LetterBits* t : {win_contexts, key_modifiers})
    for (const LetterBits* l = t; l->Letter != '\0'; ++l)
      EXPECT_TRUE(listed.count(static_cast<char>(toupper(static_cast<unsigned char>(l->Letter)))))
          << "the letter " << l->Letter << " is not listed";
}

// groff's own warnings about the page (all of them, -wall), and its status.
std::string GroffWarnings(const std::string& path, int* status) {
  std::string cmd = "groff -wall -man -Tutf8 '" + path + "' 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    *status = -1;
    return "popen failed";
  }
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  *status = pclose(p);
  return out;
}

TEST(ManPages, RenderWithoutWarnings) {
  for (const char* name : {"treskvane", "treskvane-msg", "TreskChat", "wallset"}) {
    int status = 0;
    std::string warnings = GroffWarnings(ManPage(name), &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "groff failed on " << name << ".1 (is groff installed?): " << warnings;
    EXPECT_EQ(warnings, "") << name << ".1";
  }
}

}  // namespace
