// A frame's draw calls, kept to be measured and drawn again: the window
// records each frame into one, compares it with the one last shown
// (backends/sdl/damage.h) and draws only the calls over what changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backends/sdl/sdl_renderer.h"
#include "runtime/render.h"

struct DrawCall {
  enum Kind : std::uint8_t { Art, Text } kind = Art;
  std::string name;  // the art, or the text's value
  rt::Affine world;
  double w = 0, h = 0, alpha = 1;
  bool hasGlow = false, hasIris = false, clipped = false;
  rt::Glow glow;
  rt::Iris iris;
  rt::TextStyle style;
  rt::Rect clip;          // in stage units, the clips around it joined
  std::uint64_t key = 0;  // a hash of all the above
  // Measured by the drawer, in output pixels.
  SDL_Rect box{0, 0, 0, 0};
  SDL_Rect cover{0, 0, 0, 0};
  bool scaled = false;

  bool sameAs(const DrawCall& o) const;
};

class DrawList : public rt::Renderer {
 public:
  explicit DrawList(SdlRenderer& drawer) : drawer_(drawer) {}
  // Told of every picture on the way, so its pixels can be started early.
  std::function<void(const std::string&, const rt::Affine&, double, double)> seen;

  void begin() override { start(false); }
  void beginCovered() override { start(true); }
  void end() override {}
  void art(const std::string& art, const rt::Affine& world, double w, double h, double alpha,
           const rt::Glow* glow, const rt::Iris* iris) override;
  void text(const std::string& value, const rt::TextStyle& style, const rt::Affine& world, double w,
            double h, double alpha) override;
  void pushClip(const rt::Rect& r) override;
  void popClip() override;
  bool opaque(const std::string& art) const override { return drawer_.opaque(art); }

  // Records a frame: the stage, then what is drawn over it. An overlay
  // that hides the whole stage (an opaque picture over all of it) is seen
  // first, and then the stage is not walked at all.
  void record(const std::function<void(rt::Renderer&)>& stage,
              const std::function<void(rt::Renderer&)>& overlays);
  // The last record() found the stage hidden by its overlays.
  bool stageHidden() const { return stageHidden_; }
  // Ends the recording: what lies under a picture that covers the whole
  // stage is dropped (it cannot be seen), and each call gets its key.
  void close();
  // The calls recorded, once closed.
  const std::vector<DrawCall>& calls() const { return calls_; }
  // A fingerprint of the whole frame.
  std::uint64_t fingerprint() const;
  // Asks the drawer what each call would touch (its textures are made or
  // awaited here, as drawing would). A call paired with one of `shown`
  // (pairOf[i] >= 0) is drawn as that one was, so its measure is copied.
  void measure(const std::vector<DrawCall>* shown = nullptr,
               const std::vector<int>* pairOf = nullptr);
  // Draws every call, as the stage would have.
  void drawAll();
  // Draws only inside these output rectangles: each is cleared and the
  // calls that reach into it drawn again, clipped to it.
  void drawIn(const std::vector<SDL_Rect>& rects);
  // Calls [from, to) as drawAll draws them (the clearing with the first).
  void drawRange(std::size_t from, std::size_t to);
  // Call i alone: whole, or clipped to an output rectangle.
  void drawOne(std::size_t i) { issue(calls_[i]); }
  void drawOneIn(std::size_t i, const SDL_Rect& r);
  // Calls [from, to), each drawn again in every rectangle it reaches into,
  // clipped to it. The rectangles must not overlap.
  void drawRangeIn(std::size_t from, std::size_t to, const std::vector<SDL_Rect>& rects);
  // Keeps this frame as the one shown, ready to record the next.
  void swapWith(DrawList& other) {
    calls_.swap(other.calls_);
    std::swap(size_, other.size_);
    std::swap(covered_, other.covered_);
    std::swap(stageHidden_, other.stageHidden_);
  }

 private:
  void start(bool covered);
  DrawCall* next();
  bool coversStage(const DrawCall& c) const;
  bool hidesStage() const;
  void issue(const DrawCall& c);
  SdlRenderer& drawer_;
  // Kept across frames so recording reuses the strings' storage.
  std::vector<DrawCall> calls_;
  std::size_t size_ = 0;
  bool covered_ = false;
  bool stageHidden_ = false;
  std::vector<rt::Rect> clips_;
};
