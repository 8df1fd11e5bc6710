// The desktop's answers to the smaller services: network status from the
// operating system and the browser through SDL. The ad and rating services
// are not reachable from here; the stand-ins in standins/ play them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/services.h"

// An interface counts as active when it is up, running and not loopback.
// The window polls a few times a second; every change raises the notice.
class SystemNetwork : public rt::NetworkStatus {
 public:
  std::vector<rt::NetworkInterface> interfaces() const override;
  void onChange(std::function<void()> handler) override { handlers_.push_back(std::move(handler)); }
  // Reads the interfaces again and raises the change notice if they differ.
  void poll();

 private:
  std::vector<std::function<void()>> handlers_;
  std::vector<rt::NetworkInterface> last_;
  bool polled_ = false;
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
