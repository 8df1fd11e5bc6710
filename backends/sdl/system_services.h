// The desktop's answers to the smaller services: network interfaces from
// the system, a browser opened without a shell, and local stand-ins for the
// ad and rating services, which are not reachable from here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/services.h"

class SystemNetwork : public rt::NetworkStatus {
 public:
  std::vector<rt::NetworkInterface> interfaces() const override;
  void onChange(std::function<void()> handler) override { handlers_.push_back(std::move(handler)); }

 private:
  std::vector<std::function<void()>> handlers_;
};

class SystemBrowser : public rt::Browser {
 public:
  explicit SystemBrowser(rt::Log* log) : log_(log) {}
  // Only http(s) addresses are opened; the address is one argument to
  // xdg-open, never parsed by a shell.
  void open(const std::string& url) override;

 private:
  rt::Log* log_;
};

// A local stand-in for the ad services: nothing is shown, every call is
// logged, and a "video" closes at once.
class LocalAds : public rt::AdService {
 public:
  explicit LocalAds(rt::Log* log) : log_(log) {}
  bool supported() const override { return true; }
  void showBanner() override { say("banner shown"); }
  void removeBanner() override { say("banner removed"); }
  void preloadInterstitial() override { say("interstitial loaded"); }
  bool interstitialReady() const override { return true; }
  void showInterstitial() override { say("interstitial shown"); }
  void preloadVideo() override { say("video loaded"); }
  bool videoReady() const override { return true; }
  void showVideo(std::function<void()> onClosed) override {
    say("video shown");
    if (onClosed) onClosed();
  }

 private:
  void say(const std::string& s) {
    if (log_) log_->line("ads: " + s);
  }
  rt::Log* log_;
};

class LoggedRating : public rt::RatingPrompt {
 public:
  explicit LoggedRating(rt::Log* log) : log_(log) {}
  void prompt() override {
    if (log_) log_->line("rating prompt shown");
  }

 private:
  rt::Log* log_;
};
