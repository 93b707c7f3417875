// text_test.cpp: client names in every language as a user meets them on a
// private Xvfb: _NET_WM_NAME before WM_NAME, WM_NAME decoded by its type
// (Latin-1 STRING, UTF8_STRING, COMPOUND_TEXT from a real xterm), invalid
// UTF-8 repaired, a huge name kept whole; modules get the UTF-8 name, and a
// change of _NET_WM_NAME is announced like one of WM_NAME.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/integration/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/program.h"
#include "tests/support/wm_fixture.h"

namespace {

const char kCzech[] = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";  // Žluťoučký kůň
const char kGreek[] = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";  // Καλημέρα
const char kCyrillic[] = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

// The manager runs in a UTF-8 locale, as a user's session does.
ManagerOptions Utf8Manager(ProbeModule *probe, const std::string &config = "") {
  ManagerOptions o;
  o.config = config;
  o.probe = probe;
  o.env["LC_ALL"] = "C.UTF-8";
  return o;
}

struct Property {
  std::string name;   // property name
  std::string type;   // its type
  std::string bytes;  // its value
};

struct NameCase {
  std::string name;
  std::vector<Property> props;  // set before the window is mapped
  std::string want;             // the UTF-8 name modules get
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class ClientNames : public WmTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ClientNames, ModulesGetTheUtf8Name) {
  const NameCase &c = GetParam();
  ProbeModule probe;
  StartManager(Utf8Manager(&probe));
  Window w = client().Create(Placed(100, 100, 200, 100));
  for (const Property &p : c.props)
    client().SetProperty(w, p.name, p.type, 8, p.bytes.data(), static_cast<int>(p.bytes.size()));
  const size_t mark = probe.Mark();
  client().Map(w);
  ASSERT_TRUE(WaitFramed(client(), w, c.name));
  const long line = probe.WaitForType(mark, "PKT_WINDOW_NAME");
  ASSERT_GE(line, 0);
  const std::string got = probe.Lines()[static_cast<size_t>(line)].text;
  EXPECT_EQ(got.size(), c.want.size());
  EXPECT_TRUE(got == c.want) << "got \"" << got.substr(0, 80) << "\"";
}

const std::string kFffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Table, ClientNames,
    ::testing::Values(
        NameCase{"Ascii", {{"WM_NAME", "STRING", "xterm"}}, "xterm"},
        NameCase{"Latin1String", {{"WM_NAME", "STRING", "caf\xE9"}}, "caf\xC3\xA9"},
        NameCase{"CzechNetNameBeforeFallback",
                 {{"WM_NAME", "STRING", "Zlu?ou?k\xFD k??"}, {"_NET_WM_NAME", "UTF8_STRING", kCzech}},
                 kCzech},
        NameCase{"Greek", {{"_NET_WM_NAME", "UTF8_STRING", kGreek}}, kGreek},
        NameCase{"Cyrillic", {{"WM_NAME", "UTF8_STRING", kCyrillic}}, kCyrillic},
        NameCase{"OnlyNetNameWithEmptyWmName",
                 {{"WM_NAME", "STRING", ""}, {"_NET_WM_NAME", "UTF8_STRING", "KCalc"}},
                 "KCalc"},
        NameCase{"InvalidUtf8Repaired",
                 {{"_NET_WM_NAME", "UTF8_STRING", "ok\xC5\xFF\x80!"}},
                 "ok" + kFffd + kFffd + kFffd + "!"},
        NameCase{"HundredThousandBytes",
                 {{"_NET_WM_NAME", "UTF8_STRING", std::string(100000, 'n')}},
                 std::string(100000, 'n')}),
    [](const auto &info) { return info.param.name; });

class TextTest : public WmTest {
 protected:
  Display *D() { return client().Dpy(); }
};

TEST_F(TextTest, ANewNetNameIsAnnouncedAndRemovingItFallsBackToWmName) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe));
  WindowSpec s = Placed(100, 100, 200, 100);
  s.name = "plain";
  Window w = client().CreateMapped(s);
  ASSERT_TRUE(WaitFramed(client(), w));
  size_t mark = probe.Mark();
  client().SetProperty(w, "_NET_WM_NAME", "UTF8_STRING", 8, kGreek, static_cast<int>(strlen(kGreek)));
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_WINDOW_NAME" && l.text == kGreek; },
                "PKT_WINDOW_NAME with the Greek _NET_WM_NAME"),
            0);
  mark = probe.Mark();
  client().SetProperty(w, "_NET_WM_ICON_NAME", "UTF8_STRING", 8, kCyrillic, static_cast<int>(strlen(kCyrillic)));
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_ICON_NAME" && l.text == kCyrillic; },
                "PKT_ICON_NAME with the Cyrillic _NET_WM_ICON_NAME"),
            0);
  mark = probe.Mark();
  client().DeleteProperty(w, "_NET_WM_NAME");
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_WINDOW_NAME" && l.text == "plain"; },
                "PKT_WINDOW_NAME back to WM_NAME"),
            0);
}

// xterm -T in a UTF-8 locale sets WM_NAME as COMPOUND_TEXT, and no
// _NET_WM_NAME.
TEST_F(TextTest, CompoundTextFromXtermIsDecoded) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe));
  const size_t mark = probe.Mark();
  Program xterm(server().Display(), {"xterm", "-geometry", "40x5+50+50", "-T", kCzech, "-e", "sleep", "60"}, {{"LC_ALL", "C.UTF-8"}});
  Window w = None;
  Atom ct = client().Intern("COMPOUND_TEXT");
  ASSERT_TRUE(WaitFor(D(), [&] {
    for (Window top : client().StackingOrder()) {
      for (Window c : client().Children(top)) {
        for (Window cc : client().Children(c)) {
          Atom type = None;
          int format = 0;
          unsigned long n = 0, after = 0;
          unsigned char *data = nullptr;
          if (XGetWindowProperty(D(), cc, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &n,
                                 &after, &data) == Success && data) {
            XFree(data);
            if (type == ct) w = cc;
          }
        }
      }
    }
    return w != None;
  }, kWaitTimeout, "the framed xterm with a COMPOUND_TEXT WM_NAME"));
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_WINDOW_NAME" && l.text == kCzech; },
                "PKT_WINDOW_NAME with the Czech title decoded from COMPOUND_TEXT"),
            0);
}

}  // namespace
