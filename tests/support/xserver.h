// xserver.h: the XServer fixture, one private Xvfb per test.
// Starts "Xvfb -displayfd FD -screen 0 WxHxDEPTH -nolisten tcp", learns the
// display number from the descriptor and stops the server on destruction.
// The manager and the clients of a test connect to Display(). A nested
// Xephyr with Xinerama over several screens stands for a machine with
// several monitors.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class XServer {
 public:
  // Starts a server with one screen (or `screens` alike screens) of the given
  // depth and size and waits (bounded) until it has announced its display
  // number. A missing Xvfb or a server that does not come up fails the test
  // and throws, so the test body stops there.
  explicit XServer(int depth = 24, int width = 1024, int height = 768, int screens = 1);
  // Starts "Xephyr +xinerama -screen WxH -screen WxH ..." inside host: one
  // screen per entry of heads ("640x480"), side by side from the left, joined
  // into one root by Xinerama. Fails as above when Xephyr is missing.
  XServer(const XServer& host, const std::vector<std::string>& heads);
  // Kills the server and reaps it.
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // The display string, ":N".
  const std::string& Display() const { return display_; }
  int Depth() const { return depth_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  pid_t Pid() const { return pid_; }
  // What the server wrote to stdout and stderr so far (for failure messages).
  std::string Log() const;

 private:
  // Runs args[0] with args (DISPLAY=host_display when that is not empty) and
  // waits for its display number on -displayfd.
  void Launch(const std::vector<std::string>& args, const std::string& host_display,
              const std::string& package);

  int depth_;
  int width_;
  int height_;
  pid_t pid_ = -1;
  std::string display_;
  std::string log_path_;
};
