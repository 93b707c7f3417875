// casename.h: names for parameterised test cases. A case is named after its own
// text (its `name` field, or the field a table names it by), turned into the
// letters, digits and underscores that test names allow, so that ctest names
// read well and stay the same from build to build. Header-only: the pure unit
// tests use it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace tresk_test {

// Turns a case's text into a test name: letters and digits stay, a run of
// spaces becomes one underscore, any other byte becomes "_xHH" so that texts
// that differ only in punctuation keep different names. An empty text is
// "empty".
inline std::string TestNameOf(std::string_view text) {
  std::string out;
  bool space = false;
  for (unsigned char ch : text) {
    if (ch == ' ') {
      space = true;
      continue;
    }
    if (space) {
      out += '_';
      space = false;
    }
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
      out += static_cast<char>(ch);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "_x%02X", ch);
      out += hex;
    }
  }
  if (space) out += '_';
  return out.empty() ? std::string("empty") : out;
}

// A missing text (a null pointer in a table) is "null".
inline std::string TestNameOf(const char* text) {
  return text ? TestNameOf(std::string_view(text)) : std::string("null");
}
inline std::string TestNameOf(const std::string& text) { return TestNameOf(std::string_view(text)); }

// Keeps the names of one table apart: a text that two cases share gets "_2",
// "_3" ... in the order of the table, so the names stay the same from build to
// build. The framework names a table's cases in order, from index 0, once for
// each test of the suite, so the count starts again at index 0.
inline std::string UniqueName(std::string name, size_t index) {
  static std::map<std::string, int> seen;
  if (index == 0) seen.clear();
  const int count = ++seen[name];
  return count == 1 ? name : name + "_" + std::to_string(count);
}

// The name generator for cases with a `name` field:
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), tresk_test::CaseName());
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return UniqueName(TestNameOf(info.param.name), info.index);
  }
};

// The name generator for tables named by another field of the case, such as
// the keyword or the command line the case is about:
//   INSTANTIATE_TEST_SUITE_P(Keywords, Suite, ::testing::Values(...),
//                            tresk_test::CaseNameBy(&FlagCase::keyword));
template <class Case, class Field>
auto CaseNameBy(Field Case::*field) {
  return [field](const ::testing::TestParamInfo<Case>& info) {
    return UniqueName(TestNameOf(info.param.*field), info.index);
  };
}

// The name generator for plain text values (a list of option spellings, say).
struct TextName {
  template <class Text>
  std::string operator()(const ::testing::TestParamInfo<Text>& info) const {
    return UniqueName(TestNameOf(info.param), info.index);
  }
};

}  // namespace tresk_test
