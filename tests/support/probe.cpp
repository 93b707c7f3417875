// probe.cpp: the test side of the probe module (see probe.h): a FIFO the test
// writes command lines to, and incremental reading of the probe's log.
#include "tests/support/probe.h"

#include "tests/support/client.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/tempdir.h"

#ifndef TRESK_BUILD_MODULE_DIR
#error "TRESK_BUILD_MODULE_DIR must name the build's module folder"
#endif

namespace {

// These types are logged as three numbers followed by free text, so the list has to agree with
// PacketIsText in the probe. A text type missing here would have its text passed to std::stoul,
// which throws on a word that is not a number.
const char* const kTextTypes[] = {"PKT_WINDOW_NAME", "PKT_ICON_NAME",   "PKT_RES_CLASS",
                                  "PKT_RES_NAME",    "PKT_ERROR",       "PKT_CONFIG_INFO",
                                  "PKT_ICON_FILE",   "PKT_DEFAULT_ICON", "PKT_STRING"};

bool IsTextType(const std::string& type) {
  for (const char* t : kTextTypes)
    if (type == t) return true;
  return false;
}

// Undoes the probe's Escape: \n becomes a newline, \x and two hex digits become one byte, and a
// backslash before another character yields that character. The five logged characters a\x1b come
// back as two bytes, 'a' and 0x1b. A lone backslash at the end is kept.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 'x' && i + 2 < s.size() + 0) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

ProbeLine ParseProbeLine(const std::string& raw) {
  ProbeLine l;
  l.raw = raw;
  size_t sp = raw.find(' ');
  // With no space in the line, sp is npos and substr takes all of it, so "CONNECTED" becomes the
  // type and the text stays empty.
  l.type = raw.substr(0, sp);
  std::string rest = sp == std::string::npos ? "" : raw.substr(sp + 1);
  if (!l.IsPacket()) {
    l.text = Unescape(rest);
    return l;
  }
  // SIZE_MAX lets the loop read numbers up to the end of the line, while 3 stops it before the
  // text, whose own spaces must survive. "PKT_WINDOW_NAME 5 6 7 my term" gives words 5, 6, 7 and
  // the text "my term".
  size_t numbers = IsTextType(l.type) ? 3 : SIZE_MAX;
  size_t pos = 0;
  while (l.words.size() < numbers && pos < rest.size()) {
    size_t end = rest.find(' ', pos);
    std::string w = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    l.words.push_back(static_cast<uint32_t>(std::stoul(w)));
    pos = end == std::string::npos ? rest.size() : end + 1;
  }
  if (numbers == 3) l.text = Unescape(pos < rest.size() ? rest.substr(pos) : "");
  return l;
}

std::string ProbeModule::Program() { return std::string(TRESK_BUILD_MODULE_DIR) + "/tresk_probe"; }

// Each failure is reported to gtest and then thrown, since a half-built probe is of no use. A
// throw here skips the destructor, but the FIFO is opened last, so no descriptor is left behind.
ProbeModule::ProbeModule(const std::string& name) : name_(name) {
  dir_ = MakeTempDir("probe-" + name);
  log_ = dir_ + "/log";
  fifo_ = dir_ + "/commands";
  link_ = dir_ + "/" + name;
  if (symlink(Program().c_str(), link_.c_str()) != 0) {
    ADD_FAILURE() << "symlink " << link_ << ": " << strerror(errno);
    throw std::runtime_error("symlink");
  }
  WriteFile(log_, "");
  if (mkfifo(fifo_.c_str(), 0600) != 0) {
    ADD_FAILURE() << "mkfifo " << fifo_ << ": " << strerror(errno);
    throw std::runtime_error("mkfifo");
  }
  // Read-write: the open never waits for the probe, and what is written before
  // the probe starts stays in the FIFO until it reads.
  fifo_fd_ = open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
  if (fifo_fd_ < 0) {
    ADD_FAILURE() << "open " << fifo_ << ": " << strerror(errno);
    throw std::runtime_error("fifo");
  }
}

ProbeModule::~ProbeModule() {
  if (fifo_fd_ >= 0) close(fifo_fd_);
}

// The order matters: the probe takes its log from argv[6] and its FIFO from argv[7], so extra
// arguments can only follow them.
std::string ProbeModule::ModuleLine(const std::string& extra_args) const {
  std::string line = "Module " + link_ + " " + log_ + " " + fifo_;
  if (!extra_args.empty()) line += " " + extra_args;
  return line;
}

namespace {

// How many PKT_COMMAND_DONE packets the manager sends for line; -1 unknown.
long AnswersFor(const std::string& line) {
  // An empty command, one starting with '*' and one starting with KillMe in any letter case count
  // as getting no answer.
  auto answered = [](const std::string& cmd) {
    return !cmd.empty() && cmd[0] != '*' && strncasecmp(cmd.c_str(), "KillMe", 6) != 0;
  };
  // Returns the line without its first words, or an empty string when it has fewer. For "!repeat 3
  // Nop", after(2) is "Nop" and after(1) is "3 Nop", from which strtol reads 3.
  auto after = [&](size_t words) {
    size_t pos = 0;
    for (size_t i = 0; i < words && pos != std::string::npos; i++) {
      pos = line.find(' ', pos);
      if (pos != std::string::npos) pos++;
    }
    return pos == std::string::npos ? std::string() : line.substr(pos);
  };
  if (line.empty() || line[0] != '!') return answered(line) ? 1 : 0;
  if (line.rfind("!window ", 0) == 0) return answered(after(2)) ? 1 : 0;
  if (line.rfind("!repeat ", 0) == 0)
    return answered(after(2)) ? std::strtol(after(1).c_str(), nullptr, 10) : 0;
  if (line.rfind("!raw", 0) == 0) return -1;
  return 0;  // !pause, !resume, !last (closes the pipe), !close
}

}  // namespace

void ProbeModule::Send(const std::string& line) {
  long answers = AnswersFor(line);
  // Once the count is unknown it stays so through later sends, until a successful Run sets it
  // again from the log.
  if (answers < 0 || expected_done_ < 0)
    expected_done_ = -1;
  else
    expected_done_ += answers;
  // The probe splits its input at newlines, so the command is not acted on until this one arrives.
  // The descriptor is blocking, so a full FIFO makes the write wait for the probe to read.
  std::string data = line + "\n";
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fifo_fd_, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ADD_FAILURE() << "writing to probe " << name_ << ": " << strerror(errno);
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// Reads just the bytes added since the last call. A line caught half written waits in partial_:
// "CONN" now and "ECTED\n" next time make one CONNECTED entry. Entries are only appended to
// lines_, so an index or Mark stays valid, but a reference to an element may not survive the next
// read.
void ProbeModule::ReadNew() {
  std::ifstream in(log_, std::ios::binary);
  if (!in) return;
  in.seekg(offset_);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string chunk = ss.str();
  offset_ += static_cast<long>(chunk.size());
  partial_ += chunk;
  size_t nl;
  while ((nl = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(ParseProbeLine(partial_.substr(0, nl)));
    partial_.erase(0, nl + 1);
  }
}

const std::vector<ProbeLine>& ProbeModule::Lines() {
  ReadNew();
  return lines_;
}

long ProbeModule::WaitForLine(size_t from, const std::function<bool(const ProbeLine&)>& pred,
                              const std::string& what, std::chrono::milliseconds timeout) {
  long found = -1;
  // next lives outside the lambda, so repeated checks show each line to pred once. Run depends on
  // this, because its predicate counts the answers it sees.
  size_t next = from;
  auto check = [&] {
    const auto& lines = Lines();
    for (; next < lines.size(); next++) {
      if (pred(lines[next])) {
        found = static_cast<long>(next);
        return true;
      }
    }
    return false;
  };
  if (!WaitFor(check, timeout, what + " in the log of probe " + name_)) {
    std::string tail;
    const auto& lines = Lines();
    // The size test keeps the unsigned subtraction from wrapping on a short log; with 50 lines the
    // tail starts at index 30.
    for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); i++)
      tail += "  " + lines[i].raw + "\n";
    ADD_FAILURE() << "last lines of probe " << name_ << ":\n" << tail;
    return -1;
  }
  return found;
}

long ProbeModule::WaitForType(size_t from, const std::string& type,
                              std::chrono::milliseconds timeout) {
  return WaitForLine(from, [&](const ProbeLine& l) { return l.type == type; }, type, timeout);
}

// Returns copies, so the result stays usable when later reads grow lines_.
std::vector<ProbeLine> ProbeModule::LinesOfType(size_t from, const std::string& type) {
  std::vector<ProbeLine> out;
  const auto& lines = Lines();
  for (size_t i = from; i < lines.size(); i++)
    if (lines[i].type == type) out.push_back(lines[i]);
  return out;
}

// Matches answers by counting, as a PKT_COMMAND_DONE line is not tied to its command here. After
// three answered Sends, a Run makes want 4 and waits for the fourth such line from the start of
// the log. When the count is unknown, it takes the first answer after the mark.
bool ProbeModule::Run(const std::string& cmd, std::chrono::milliseconds timeout) {
  // The mark must be taken before sending, or a quick answer could land in front of it and be
  // missed.
  size_t mark = Mark();
  bool counted = expected_done_ >= 0;
  Send(cmd);
  long want = expected_done_;
  long seen = 0;
  auto pred = [&](const ProbeLine& l) {
    if (l.type != "PKT_COMMAND_DONE") return false;
    if (!counted) return true;  // the first answer after the mark
    return ++seen >= want;
  };
  long at = WaitForLine(counted ? 0 : mark, pred,
                        "PKT_COMMAND_DONE answering \"" + cmd + "\"", timeout);
  if (at < 0) return false;
  // Counting resumes from the answers logged so far, so the next Run can again wait for an exact
  // number.
  if (!counted) expected_done_ = static_cast<long>(LinesOfType(0, "PKT_COMMAND_DONE").size());
  return true;
}

// Searches from index 0, so it also succeeds when the probe connected before the call.
bool ProbeModule::WaitConnected(std::chrono::milliseconds timeout) {
  return WaitForType(0, "CONNECTED", timeout) >= 0;
}

// The probe logs this line from its SIGPIPE handler. Its !close directive logs CLOSED_BY_TEST
// instead, so it does not satisfy this wait.
bool ProbeModule::WaitClosed(std::chrono::milliseconds timeout) {
  return WaitForType(0, "PIPE_CLOSED", timeout) >= 0;
}

// AnswersFor looks behind the window ID at the command itself, so Run's count holds for these too.
// The probe reads the ID with base 0, which needs the 0x prefix on a hex value.
bool ProbeModule::RunOn(unsigned long w, const std::string& cmd, std::chrono::milliseconds timeout) {
  return Run("!window " + Hex(w) + " " + cmd, timeout);
}

void ProbeModule::SendOn(unsigned long w, const std::string& cmd) {
  Send("!window " + Hex(w) + " " + cmd);
}
