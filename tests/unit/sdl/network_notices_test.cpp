// The network's change notices, in a network namespace of the test's own
// (each test runs in a process of its own under ctest).
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "backends/sdl/system_services.h"

namespace {

bool setLoopbackUp(bool up) {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  ifreq req{};
  std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ioctl(s, SIOCGIFFLAGS, &req) == 0;
  if (ok) {
    if (up)
      req.ifr_flags |= IFF_UP;
    else
      req.ifr_flags &= ~IFF_UP;
    ok = ioctl(s, SIOCSIFFLAGS, &req) == 0;
  }
  close(s);
  return ok;
}

}  // namespace

TEST(NetworkNotices, QuietUntilALinkChangesThenQuietAgain) {
  if (unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "no network namespace of our own here";
  NetworkNotices notices;
  ASSERT_TRUE(notices.listening());
  EXPECT_FALSE(notices.changed());
  ASSERT_TRUE(setLoopbackUp(true));
  bool seen = false;
  for (int i = 0; i < 100 && !seen; ++i) {
    seen = notices.changed();
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(seen);
  EXPECT_FALSE(notices.changed());
}
