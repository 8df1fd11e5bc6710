// The desktop's answers to the smaller services: network status from the
// operating system and the browser through SDL. The ad and rating services
// are not reachable from here; the stand-ins in standins/ play them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/services.h"

// The system's notices of links and addresses coming and going (a netlink
// route socket on Linux), so the interfaces are read only when something
// changed. Where there is no such socket, every check says "maybe".
class NetworkNotices {
 public:
  NetworkNotices();
  ~NetworkNotices();
  NetworkNotices(const NetworkNotices&) = delete;
  NetworkNotices& operator=(const NetworkNotices&) = delete;
  // True when a notice came since the last call (drained without waiting),
  // or when notices cannot be had here.
  bool changed();
  bool listening() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// An interface counts as active when it is up, running and not loopback.
// The window checks a few times a second; every change raises the notice.
class SystemNetwork : public rt::NetworkStatus {
 public:
  std::vector<rt::NetworkInterface> interfaces() const override;
  void onChange(std::function<void()> handler) override { handlers_.push_back(std::move(handler)); }
  // Reads the interfaces again and raises the change notice if they differ.
  void poll();
  // Reads them again only when the system said something changed.
  void check() {
    if (notices_.changed()) poll();
  }

 private:
  std::vector<std::function<void()>> handlers_;
  std::vector<rt::NetworkInterface> last_;
  bool polled_ = false;
  NetworkNotices notices_;
};

class SystemBrowser : public rt::Browser {
 public:
  explicit SystemBrowser(rt::Log* log) : log_(log) {}
  // Only http(s) addresses are opened.
  void open(const std::string& url) override;

 private:
  rt::Log* log_;
};

// Developer log lines on standard error.
class StderrLog : public rt::Log {
 public:
  void line(const std::string& text) override { std::fprintf(stderr, "log: %s\n", text.c_str()); }
};
