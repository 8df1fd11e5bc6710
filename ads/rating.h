// The rating and link clips: the `morebg_7_34` panel of three buttons that
// pop when pressed, the privacy link (class Symbol1copy46_113) and the exit
// button clip (class Symbol1copy41_38).
#pragma once

#include "runtime/clip.h"

class MorePanel : public rt::Clip {
 public:
  MorePanel();
  // The look each button had when the panel showed, kept to spring back to.
  struct Rest {
    double scalevx = 1, scalevy = 1, vx = 0, vy = 0;
    bool hitted = false, used = false, clicked = false;
  };
  const Rest* rest(const std::string& button) const;

 private:
  void pop(rt::Clip* button);
  std::vector<std::pair<std::string, Rest>> rests_;
};

class PrivacyLink : public rt::Clip {
 public:
  PrivacyLink();
  void PrivacyFun();
};

class ExitButton : public rt::Clip {
 public:
  ExitButton();
  void okBtnFun();
};
