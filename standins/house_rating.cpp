/*
 * Counts launches and days in a small store and, once both are enough, asks the player to rate the
 * game. launched() does the counting and, after a delay, puts up the prompt; tap() records the
 * answer, which later launches read back. Handlers hear of each outcome through raise(). Setup,
 * handlers and the prompt itself end with reset(), while the stored counts stay.
 */
#include "standins/house_rating.h"

#include "runtime/json_limits.h"

namespace standins {

namespace {
// In stage units. The buttons lie inside the dialog with gaps of 10: the first ends at 300 + 64 =
// 364 and the next starts at 374.
const rt::Rect kDialog{230, 120, 500, 400};
const rt::Rect kRate{350, 300, 260, 64};
const rt::Rect kLater{350, 374, 260, 56};
const rt::Rect kNever{350, 440, 260, 56};
}  // namespace

HouseRating::HouseRating(rt::KeyValueStore* file, rt::Browser* browser, rt::Log* log,
                         std::function<long()> today)
    : file_(file), browser_(browser), log_(log), today_(std::move(today)) {}

void HouseRating::reset() {
  setup_.reset();
  handlers_.clear();
  showing_ = asking_ = false;
}

// Accepts exactly six ASCII digits and gives "" for anything else, so nothing but digits gets into
// the address.
std::string HouseRating::ratingPage(const std::string& appId) {
  if (appId.size() != 6) return "";
  for (char c : appId)
    if (c < '0' || c > '9') return "";
  return "https://store.example.org/app/" + appId + "/rate";
}

void HouseRating::create(const rt::RatingSetup& setup) { setup_ = setup; }

void HouseRating::onNotice(std::function<void(rt::RatingNotice)> handler) {
  handlers_.push_back(std::move(handler));
}

void HouseRating::raise(rt::RatingNotice n) {
  // Works on a copy, since a handler may register another and so move the list being walked.
  auto hs = handlers_;
  for (auto& h : hs) h(n);
}

// The file is outside input: a value that does not fit counts as absent.
// Counts and day numbers stay far below what a long holds, so a count
// read back can always be counted on.
long HouseRating::count(const std::string& key, long fallback) const {
  constexpr long kMost = 100000000;
  rt::Value v = file_ ? file_->read(key) : rt::Value();
  if (v.is_null()) return fallback;
  std::optional<long> n = v.is_number_integer() ? rt::wholeNumber(v) : std::nullopt;
  if (n && *n >= 0 && *n <= kMost) return *n;
  if (log_) log_->line("rating: ignoring " + key + " = " + rt::dumpSafe(v) + " (not a count)");
  return fallback;
}

bool HouseRating::flag(const std::string& key) const {
  rt::Value v = file_ ? file_->read(key) : rt::Value();
  // Only a stored boolean true counts; a 1 or the text "true" reads as false.
  return v.is_boolean() && v.get<bool>();
}

void HouseRating::keep(const std::string& key, const rt::Value& v) {
  if (!file_) return;
  file_->write(key, v);
  if (!file_->flush() && log_) log_->line("rating: cannot write its counts");
}

long HouseRating::launches() const { return count("launches", 0); }

bool HouseRating::online() const {
  // With no status to ask, the device is taken to be online.
  if (!network_) return true;
  for (auto& i : network_->interfaces())
    if (i.active) return true;
  return false;
}

void HouseRating::launched() {
  if (!setup_ || !supported()) return;
  long today = today_ ? today_() : 0;
  // Written only when absent, so the days are counted from the first launch recorded.
  if (!file_ || file_->read("firstDay").is_null()) keep("firstDay", today);
  long n = launches() + 1;
  keep("launches", n);
  // Tested after the count is stored, so launches are counted even when no prompt may follow.
  if (flag("never") || flag("rated") || asking_ || showing_) return;
  long first = count("firstDay", today), laterDay = count("laterDay", -1);
  // With 5 launches and 3 days set, a first day of 100 makes the fifth launch due from day 103. A
  // laterDay of -1 means "later" was not chosen, and the reminder gap is then skipped.
  bool due = n >= setup_->launchesUntilPrompt && today - first >= setup_->daysUntilPrompt &&
             (laterDay < 0 || today - laterDay >= setup_->daysBeforeReminding);
  if (!due) return;
  // Keeps a second launched() from queuing another prompt during the delay.
  asking_ = true;
  later(kAnswerMs, [this] {
    asking_ = false;
    // Mode and network are judged when the answer is due, not when it was asked for.
    if (mode_ != Mode::Fills || !online()) {
      raise(rt::RatingNotice::NoNetwork);
      return;
    }
    showing_ = true;
    raise(rt::RatingNotice::Shown);
  });
}

void HouseRating::openRatingPage() {
  if (!setup_ || !supported()) return;
  std::string page = ratingPage(setup_->appId);
  if (mode_ != Mode::Fills || page.empty()) {
    if (log_) log_->line("rating: the store's page cannot be reached");
    return;
  }
  if (browser_) browser_->open(page);
}

std::optional<rt::Rect> HouseRating::part(const std::string& name) const {
  if (!showing_) return std::nullopt;
  if (name.empty()) return kScreen;
  if (name == "rate") return kRate;
  if (name == "later") return kLater;
  if (name == "never") return kNever;
  return std::nullopt;
}

std::string HouseRating::partAt(rt::Point p) const {
  // Call this only while the prompt shows: part() is empty otherwise and must not be dereferenced.
  for (const char* n : {"rate", "later", "never"})
    if (part(n)->contains(p)) return n;
  return "";
}

void HouseRating::tap(rt::Point p) {
  std::string which = partAt(p);
  // A tap beside the buttons leaves the prompt up.
  if (which.empty()) return;
  showing_ = false;
  if (which == "rate") {
    keep("rated", true);
    openRatingPage();
    // Raised through later(), so handlers do not run inside the tap. It is sent whether or not the
    // page could be opened.
    later(0, [this] { raise(rt::RatingNotice::Rated); });
  } else if (which == "later") {
    // Ask again once the launches have been counted anew.
    keep("launches", 0);
    // With the launches back at 0, the next prompt needs the full launch count again as well as
    // daysBeforeReminding days from today.
    keep("laterDay", today_ ? today_() : 0);
    later(0, [this] { raise(rt::RatingNotice::Later); });
  } else {
    keep("never", true);
    later(0, [this] { raise(rt::RatingNotice::Never); });
  }
}

void HouseRating::render(rt::Renderer& r) const {
  if (!showing_ || !setup_) return;
  drawArt(r, "ads/dim", kScreen);
  drawArt(r, "ads/rating_dialog", kDialog);
  drawText(r, setup_->title, {250, 176, 460, 50}, 32, true, 0x2B2B2B);
  drawText(r, setup_->message, {250, 226, 460, 40}, 20, false, 0x2B2B2B);
  drawArt(r, "ads/btn_rate_now", kRate);
  drawText(r, setup_->rateLabel, kRate, 26, true, 0x2B2B2B);
  drawArt(r, "ads/btn_plain", kLater);
  drawText(r, setup_->laterLabel, kLater, 22, false, 0x2B2B2B);
  drawArt(r, "ads/btn_plain", kNever);
  drawText(r, setup_->neverLabel, kNever, 22, false, 0x2B2B2B);
}

}  // namespace standins
