// Service interfaces the runtime offers to the game and a backend implements:
// sound, the key-value store, application notices, network status, browser,
// ads, the rating prompt and the log. The game only ever talks to these
// interfaces; the window backend, the headless backend and the unit tests
// each plug in their own implementation (see fakes.h for the recording ones).
#pragma once

#include <cstdint>
#include <functional>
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
  virtual void keepAwake(bool on) = 0;
  virtual std::string cpuArchitecture() const = 0;
  virtual void quit() = 0;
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

// Banner, interstitial and video ads. Answers arrive as callbacks on the
// game thread (the backend queues them between frames).
class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool supported() const = 0;
  virtual void showBanner() = 0;
  virtual void removeBanner() = 0;
  virtual void preloadInterstitial() = 0;
  virtual bool interstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual void preloadVideo() = 0;
  virtual bool videoReady() const = 0;
  virtual void showVideo(std::function<void()> onClosed) = 0;
};

class RatingPrompt {
 public:
  virtual ~RatingPrompt() = default;
  virtual void prompt() = 0;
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
  AdService* ads = nullptr;
  RatingPrompt* rating = nullptr;
  Log* log = nullptr;
  Pictures* pictures = nullptr;  // none: effects that need it show nothing
};

}  // namespace rt
