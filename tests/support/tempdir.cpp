// tempdir.cpp: the temporary directories of the fixtures (see tempdir.h) and
// their removal at process exit.
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

std::vector<std::string>& Created() {
  static std::vector<std::string> dirs;
  return dirs;
}

void RemoveAll() {
  if (getenv("TRESK_KEEP_TEMP")) return;
  for (const std::string& d : Created()) {
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
  }
}

}  // namespace

std::string MakeTempDir(const std::string& tag) {
  static std::once_flag once;
  // Construct the list before registering the cleanup, so that the list is
  // destroyed after the cleanup ran (exit handlers run in reverse order).
  std::call_once(once, [] {
    Created();
    atexit(RemoveAll);
  });
  const char* base = getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/tresk-" + tag + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    std::string what = "mkdtemp " + templ + ": " + strerror(errno);
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
  }
  Created().emplace_back(buf.data());
  return Created().back();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::string what = "cannot write " + path;
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
