/*
 * Watches the machine's network interfaces and opens web pages. A check first drains the kernel's
 * notices; only if one came are the interfaces read, compared with the last reading and the
 * handlers called. If the notice socket cannot be opened or bound, fd_ stays at -1 and every check
 * reads the interfaces.
 */
#include "backends/sdl/system_services.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#endif

NetworkNotices::NetworkNotices() {
#ifdef __linux__
  // Non-blocking, because changed() reads until nothing is left and would otherwise wait there for
  // the next notice.
  fd_ = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd_ < 0) return;
  sockaddr_nl addr{};
  addr.nl_family = AF_NETLINK;
  addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // An unbound socket would receive no notices and so hide changes; with fd_ back at -1,
    // changed() answers true instead.
    close(fd_);
    fd_ = -1;
  }
#endif
}

NetworkNotices::~NetworkNotices() {
  if (fd_ >= 0) close(fd_);
}

bool NetworkNotices::changed() {
  if (fd_ < 0) return true;
  // What the notices say does not matter, only that one came: the
  // interfaces are read whole afterwards. An overrun queue is a change too.
  bool any = false;
  char buf[8192];
  for (;;) {
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == ENOBUFS) {
      any = true;
      continue;
    }
    break;
  }
  return any;
}

std::vector<rt::NetworkInterface> SystemNetwork::interfaces() const {
  std::vector<rt::NetworkInterface> out;
  ifaddrs* list = nullptr;
  // No list from the system: the game keeps its last answer.
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_name) continue;
    std::string name = i->ifa_name;
    unsigned flags = i->ifa_flags;
    bool active = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    // An interface is listed once per address family; any entry makes it active.
    auto it = std::find_if(out.begin(), out.end(), [&](auto& n) { return n.name == name; });
    if (it == out.end())
      out.push_back({name, active});
    else
      it->active = it->active || active;
  }
  freeifaddrs(list);
  // poll() compares two readings position by position, so the order must not depend on how the
  // system lists them.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return out;
}

void SystemNetwork::poll() {
  std::vector<rt::NetworkInterface> now = interfaces();
  bool same = polled_ && now.size() == last_.size() &&
              std::equal(now.begin(), now.end(), last_.begin(),
                         [](auto& a, auto& b) { return a.name == b.name && a.active == b.active; });
  // The first reading is only the baseline for later ones and calls no handler.
  bool first = !polled_;
  polled_ = true;
  last_ = now;
  if (same || first) return;
  // Works on a copy, since a handler that calls onChange() would grow handlers_ in the middle of
  // the loop.
  auto hs = handlers_;
  for (auto& h : hs) h();
}

void SystemBrowser::open(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    if (log_) log_->line("browser: refusing to open a non-web address");
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0 && log_)
    log_->line(std::string("browser: cannot open the page: ") + SDL_GetError());
}
