// The store's rating prompt, played locally: a dialog with the game's title,
// message and three buttons, shown by its launch conditions.
//
// It counts launches and remembers "never" and a given rating across runs
// in a key-value store of its own (a small file in the data directory, not
// the saved game). A launch that meets the conditions shows the dialog 1 s
// later, or, when the device has no network or the service fails, raises
// "no network" instead. "Later" starts the launch count again. The store's
// rating page is opened through the browser, built from the store
// application id alone, and only when that id is six digits.
#pragma once

#include <vector>

#include "runtime/services.h"
#include "standins/stand_in.h"

namespace standins {

class HouseRating : public rt::RatingPrompt, public StandIn {
 public:
  // `file` holds the counts between runs; `today` gives the day number
  // (days since some fixed day) for the day conditions.
  HouseRating(rt::KeyValueStore* file, rt::Browser* browser, rt::Log* log,
              std::function<long()> today);
  void setNetwork(rt::NetworkStatus* network) { network_ = network; }

  static std::string ratingPage(const std::string& appId);

  bool supported() const override { return mode_ != Mode::Unsupported; }
  void create(const rt::RatingSetup& setup) override;
  void onNotice(std::function<void(rt::RatingNotice)> handler) override;
  void launched() override;
  void openRatingPage() override;

  void render(rt::Renderer& r) const override;
  std::optional<rt::Rect> part(const std::string& name) const override;
  bool takes(rt::Point) const override { return showing_; }
  void tap(rt::Point p) override;
  std::string partAt(rt::Point p) const override;

  bool showing() const { return showing_; }
  long launches() const;

 protected:
  void reset() override;

 private:
  void raise(rt::RatingNotice n);
  bool online() const;
  long count(const std::string& key, long fallback) const;
  bool flag(const std::string& key) const;
  void keep(const std::string& key, const rt::Value& v);

  rt::KeyValueStore* file_;
  rt::Browser* browser_;
  rt::Log* log_;
  std::function<long()> today_;
  rt::NetworkStatus* network_ = nullptr;
  std::optional<rt::RatingSetup> setup_;
  std::vector<std::function<void(rt::RatingNotice)>> handlers_;
  bool showing_ = false;
  bool asking_ = false;  // a prompt is due this run
};

}  // namespace standins
