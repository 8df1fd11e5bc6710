/*
 * Lists the machine's network interfaces, tells subscribers when that list changes, and passes web
 * addresses to the system browser. Each poll builds a fresh list and compares it with the one kept
 * from the poll before; the first poll only sets the baseline.
 */
#include "backends/sdl/system_services.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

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
  // Sorting by name lets poll() compare position by position, so a different order from the system
  // is not a change.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return out;
}

void SystemNetwork::poll() {
  std::vector<rt::NetworkInterface> now = interfaces();
  bool same = polled_ && now.size() == last_.size() &&
              std::equal(now.begin(), now.end(), last_.begin(),
                         [](auto& a, auto& b) { return a.name == b.name && a.active == b.active; });
  bool first = !polled_;
  polled_ = true;
  last_ = now;
  if (same || first) return;
  // Handlers run from a copy, after last_ is updated, so one that calls onChange() or poll() does
  // not upset this loop.
  auto hs = handlers_;
  for (auto& h : hs) h();
}

void SystemBrowser::open(const std::string& url) {
  // rfind at position 0 tests only the start.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    if (log_) log_->line("browser: refusing to open a non-web address");
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0 && log_)
    log_->line(std::string("browser: cannot open the page: ") + SDL_GetError());
}
