// The play clock: counted seconds of real play, and 7 points for each.
#include "shell/ads.h"
#include "state/my_var.h"

namespace {
std::string twoDigits(long v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}
}  // namespace

// Minutes never roll over into hours: 3725 seconds reads 62:05.
std::string Ads::clockLabel(long seconds) {
  return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

// Adds one second and 7 points per call, or neither when a pause check returns early. From zero,
// 65 counted calls show 01:05 and score 455.
void Ads::gametimer() {
  if (!gametimeStart || timedeactive || gametimePause) return;
  if (MyVar::b("monVal") || MyVar::b("Hint_clicked")) return;
  if (rt::Clip* breakClip = find("nMc"))
    if (breakClip->currentLabel() == "adv") return;
  ++timerunss;
  min = twoDigits(timerunss / 60);
  sec = twoDigits(timerunss % 60);
  score += 7;
  if (rt::Clip* label = find("tmt/timer_txt")) label->setText(min + ":" + sec);
}
