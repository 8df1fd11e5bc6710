#include "backends/sdl/system_services.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

std::vector<rt::NetworkInterface> SystemNetwork::interfaces() const {
  std::vector<rt::NetworkInterface> out;
  DIR* d = opendir("/sys/class/net");
  if (!d) return {{"default", true}};
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream state("/sys/class/net/" + name + "/operstate");
    std::string s;
    state >> s;
    out.push_back({name, s == "up" || (name == "lo" && s == "unknown")});
  }
  closedir(d);
  return out;
}

void SystemBrowser::open(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    if (log_) log_->line("browser: refusing to open a non-web address");
    return;
  }
  pid_t pid = fork();
  if (pid == 0) {
    // A grandchild does the work so the game never waits on the browser.
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  if (pid > 0)
    waitpid(pid, nullptr, 0);
  else if (log_)
    log_->line("browser: cannot start xdg-open");
}
