// Service interfaces the runtime offers to the game and a backend implements:
// sound, the key-value store, application notices, network status, browser,
// ads, the rating prompt and the log. The game only ever talks to these
// interfaces; the window backend, the headless backend and the unit tests
// each plug in their own implementation (see fakes.h for the recording ones).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace rt {

class Pictures;  // runtime/pictures.h

// Named sound assets. play() starts a new voice each time; loops is the
// number of extra repeats (0 = play once).
class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual void play(const std::string& name, int loops) = 0;
  virtual void stopAll() = 0;
  // True while a voice of this asset is still sounding.
  virtual bool isPlaying(const std::string& name) const = 0;
};

// A flat key-value store that lives on disk between runs. Writes stay in
// memory until flush(); clear() erases memory and disk at once.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // Size of the stored data in bytes; 0 when no key is held.
  virtual std::size_t size() const = 0;
  // An absent key reads as a null Value.
  virtual Value read(const std::string& key) const = 0;
  virtual void write(const std::string& key, const Value& value) = 0;
  // Returns false when the data could not be written; the old file stays.
  virtual bool flush() = 0;
  virtual void clear() = 0;
  // Keeps what is stored aside, as a damaged store is, and empties the
  // store: for data that is there but cannot be used. False when it could
  // not be moved (then nothing is erased).
  virtual bool keepAside(const std::string& why) {
    (void)why;
    clear();
    return true;
  }
  // What the player should be told about the store (a save kept aside, a
  // save that could not be written), or "". It stays until dismissed.
  virtual std::string notice() const { return {}; }
  virtual void dismissNotice() {}
};

// Notices from the application's host: activate, deactivate, key down.
struct KeyEvent {
  std::string key;  // "back" for the hardware back key / Escape, else a name
};

class AppNotices {
 public:
  virtual ~AppNotices() = default;
  virtual void onActivate(std::function<void()> handler) = 0;
  virtual void onDeactivate(std::function<void()> handler) = 0;
  virtual void onKeyDown(std::function<void(const KeyEvent&)> handler) = 0;
  // The application was started or brought to the front with a launch request.
  virtual void onInvoke(std::function<void()> handler) = 0;
  virtual void keepAwake(bool on) = 0;
  virtual std::string cpuArchitecture() const = 0;
  virtual void quit() = 0;
  // Whether quit() can end anything: a page cannot close itself.
  virtual bool canQuit() const { return true; }
};

struct NetworkInterface {
  std::string name;
  bool active = false;
};

class NetworkStatus {
 public:
  virtual ~NetworkStatus() = default;
  virtual std::vector<NetworkInterface> interfaces() const = 0;
  virtual void onChange(std::function<void()> handler) = 0;
};

class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open(const std::string& url) = 0;
};

// Banner and interstitial ads from an outside ad network. Every answer
// arrives as a notice on the game thread between frames, never inside the
// call that asked for it.
enum class AdFormat { Banner, Interstitial };
// Both sit at the bottom of the screen, centred: adaptive is full width,
// standard is the network's standard size.
enum class BannerSize { Adaptive, Standard };

struct AdNotice {
  enum Kind { Received, Failed, Presented, Dismissed, LeftApplication } kind;
  AdFormat format;
};

class BannerAds {
 public:
  virtual ~BannerAds() = default;
  virtual bool supported() const = 0;
  virtual void init(const std::string& bannerUnit) = 0;
  virtual void onNotice(std::function<void(const AdNotice&)> handler) = 0;
  virtual void showBanner(BannerSize size) = 0;
  virtual void removeBanner() = 0;
  // Starts loading an interstitial, which shows itself once loaded when
  // `showWhenLoaded`. Returns why the request was refused, or "" when taken.
  virtual std::string loadInterstitial(const std::string& unit, bool showWhenLoaded) = 0;
  virtual bool interstitialReady() const = 0;
  virtual void showInterstitial() = 0;
};

// Video ads, asked for by zone.
struct VideoAd {
  std::string zoneId;
  int serial = 0;  // which ad of the run; the service knows its ads by it
};

struct VideoNotice {
  enum Kind {
    RequestFilled,
    RequestNotFilled,
    Opened,
    Clicked,
    Expiring,
    LeftApplication,
    Closed,
    Other
  } kind;
  // A notice carries either an ad or a zone.
  std::optional<VideoAd> ad;
  std::optional<std::string> zone;
};

class VideoAds {
 public:
  virtual ~VideoAds() = default;
  virtual bool supported() const = 0;
  virtual void configure(const std::string& appId, const std::string& zoneId) = 0;
  virtual void onNotice(std::function<void(const VideoNotice&)> handler) = 0;
  virtual void request(const std::string& zoneId) = 0;
  virtual void show(const VideoAd& ad) = 0;
};

// The store's rating prompt: it counts launches and decides by its three
// conditions when to ask the player.
struct RatingSetup {
  std::string appId, title, message, rateLabel, laterLabel, neverLabel;
  // Days after the first launch, launches, and days after "later" before
  // the prompt may show.
  int daysUntilPrompt = 0, launchesUntilPrompt = 0, daysBeforeReminding = 0;
};

enum class RatingNotice { Rated, Later, Never, NoNetwork, Shown };

class RatingPrompt {
 public:
  virtual ~RatingPrompt() = default;
  virtual bool supported() const = 0;
  virtual void create(const RatingSetup& setup) = 0;
  virtual void onNotice(std::function<void(RatingNotice)> handler) = 0;
  // The application was launched or brought to the front with a launch request.
  virtual void launched() = 0;
  // Opens the store's rating page for the game now, whatever the conditions say.
  virtual void openRatingPage() = 0;
};

// Free-text developer log lines; nothing reaches the player.
class Log {
 public:
  virtual ~Log() = default;
  virtual void line(const std::string& text) = 0;
};

// Everything the game is given by its host, in one place.
struct Services {
  SoundService* sound = nullptr;
  KeyValueStore* store = nullptr;
  AppNotices* app = nullptr;
  NetworkStatus* network = nullptr;
  Browser* browser = nullptr;
  BannerAds* ads = nullptr;
  VideoAds* video = nullptr;
  RatingPrompt* rating = nullptr;
  Log* log = nullptr;
  Pictures* pictures = nullptr;  // none: effects that need it show nothing
};

}  // namespace rt
