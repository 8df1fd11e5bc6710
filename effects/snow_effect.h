// SnowEffect: falling snow in 32 depth layers over an optional background
// picture, stepping through a list of backgrounds that fade in one after
// another and bring their own wind and gravity.
//
// Owns: its three parts (`loaderContainer` with the backdrop bitmap
// `bgLoader` and the picture `loader`, then `container` with the flake
// layers). Called by: the screen that places it, which sets the public
// settings and then setComponentInspectorSetting(false) or load(). It needs
// the Pictures service for its flake pictures and backgrounds; the flakes
// are baked once per layer with their blur, so a frame only moves them.
// Nothing of it takes pointer input: taps reach what lies beneath.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "effects/xml_entries.h"
#include "runtime/clip.h"
#include "runtime/random.h"
#include "runtime/pictures.h"

namespace effects {

class SnowEffect : public rt::Clip {
 public:
  static constexpr int kLayers = 32;
  static constexpr int kTweenFrames = 72;

  SnowEffect();
  ~SnowEffect() override;

  // --- settings, read when the effect is built ----------------------------
  int numOfFlakes = 1000;
  double blurCoeff = 0.4;
  double transitionDuration = 2;
  std::vector<std::string> flakeSamples;

  double wind() const { return wind_; }
  void setWind(double v);
  double gravity() const { return gravity_; }
  void setGravity(double v);
  double width() const { return askedW_; }
  void setWidth(double v);
  double height() const { return askedH_; }
  void setHeight(double v);
  // false builds and starts the effect; true does nothing.
  void setComponentInspectorSetting(bool value);

  // Stores a background list (XML entries) and shows its first entry.
  void load(const std::string& list);
  // Shows the next entry of the stored list; nothing without one.
  void load();

  // --- layer constants ------------------------------------------------------
  static double sizeFactor(int depth);
  double blurOf(int depth) const;

  // --- state, for tests and the driver --------------------------------------
  struct Flake {
    double x, y, drift;
    int picture;
  };
  bool built() const { return built_; }
  int flakesPerLayer() const { return perLayer_; }
  const std::vector<Flake>& layer(int depth) const;
  const std::vector<XmlEntry>& entries() const { return loadList_; }
  // The entry shown last (-1 before the first).
  int currentEntry() const { return current_; }
  int framesToNextEntry() const { return loadCnt_; }
  int fadeFramesLeft() const { return transitionCnt_; }
  double backgroundAlpha() const;
  std::string backgroundArt() const;  // the picture fading in or shown
  std::string backdropArt() const;    // the still copy beneath it
  double usedWidth() const { return usedW_; }
  double usedHeight() const { return usedH_; }

  // One frame of the effect (the stage calls it every display frame).
  void step();
  // Bakes every layer's flakes again (what the effect avoids: for the
  // benchmark that measures the saving).
  void rebakeFlakes();

 protected:
  void created() override;

 private:
  class Picture;
  class FlakeLayer;
  struct Sample {
    std::string art;  // "" = the default flake
    double w, h;
  };

  rt::Pictures* pictures() const;
  void build();
  void makeSamples();
  void bakeLayer(int depth);
  void tweenStep();
  void moveFlakes(double fx, double fy, double w, double h);
  void loadNext();
  void keepBackdrop();
  void pictureLoaded(const rt::LoadResult& result, int request);
  void refit();
  double random();

  rt::Pictures* made_ = nullptr;  // where our pictures were made, to free them
  bool built_ = false;
  int perLayer_ = 0;
  rt::Clip* container_ = nullptr;
  rt::Clip* loaderContainer_ = nullptr;
  Picture* bgLoader_ = nullptr;
  Picture* loader_ = nullptr;
  std::vector<FlakeLayer*> layers_;
  std::vector<Sample> samples_;
  int ticker_ = 0;
  int wgTweenCnt_ = 0;
  double wind_ = 0, gravity_ = 0.4;
  double wind0_ = 0, wind1_ = 0, gravity0_ = 0.4, gravity1_ = 0.4;
  std::vector<XmlEntry> loadList_;
  int loadId_ = 0, loadCnt_ = 0, current_ = -1;
  int transitionCnt_ = -1;
  int request_ = 0;  // the newest load; older answers are stale
  double usedW_, usedH_, askedW_, askedH_;
  rt::Random random_;
};

}  // namespace effects
