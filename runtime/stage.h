// The Stage runs the display tree on a simulated clock: 30 display frames a
// second, timers and tweens on the same clock, pointer input from one touch
// point, and the safe removal of discarded clips.
//
// Owns: the root clip, the timers, the tweens, the stage-wide pointer
// listeners and the graveyard of discarded clips. Called by: a backend (the
// window or the headless driver), which feeds it ticks and pointer events,
// and by game code, which sets timers and tweens. Nothing here reads the
// wall clock; now() is frameCount() * 1000 / 30 milliseconds.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clip.h"
#include "runtime/easing.h"
#include "runtime/layout.h"
#include "runtime/registry.h"
#include "runtime/services.h"

namespace rt {

class Stage {
 public:
  static constexpr int kFps = 30;
  static constexpr double kWidth = 960, kHeight = 640;

  Stage(const Layouts& layouts, const Registry& registry, const ArtSource* art, Services services);
  ~Stage();

  // Creates the root clip of the class and enters its frame 1.
  Clip* start(const std::string& rootClass);
  Clip* root() const { return root_.get(); }

  // --- clock -------------------------------------------------------------
  long frameCount() const { return frames_; }
  double now() const { return frames_ * 1000.0 / kFps; }
  // One display frame: due timers, tweens, timelines and per-frame
  // callbacks, then discarded clips are freed.
  void tick();
  // Ticks until at least `ms` more simulated milliseconds have passed.
  void advance(double ms);
  // Would the next frame change anything by itself: a tween, a playing
  // timeline, a per-frame callback? When not, a backend may sleep until the
  // next timer is due or input arrives, then tick the frames that passed.
  bool animating() const;
  // Simulated milliseconds until the earliest timer is due; -1 when none.
  double msToNextTimer() const;

  // --- timers ------------------------------------------------------------
  using TimerId = int;
  // A timer whose owner token has expired is dropped without firing.
  TimerId after(double ms, std::function<void()> fn, LifeToken owner = {});
  TimerId every(double ms, std::function<void()> fn, LifeToken owner = {});
  void cancel(TimerId id);
  bool timerActive(TimerId id) const;
  int activeTimers() const;

  // --- tweens ------------------------------------------------------------
  struct To {
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  };
  // A new tween of a clip replaces any running tween of that clip.
  void tween(Clip* clip, double seconds, To to, Ease ease = Ease::QuadOut,
             std::function<void()> done = {});
  // Any other value (an iris radius, say): `update` gets each new value;
  // the tween ends early when `owner` expires.
  void tweenValue(LifeToken owner, double from, double to, double seconds, Ease ease,
                  std::function<void(double)> update, std::function<void()> done = {});
  void killTweens(Clip* clip);
  bool tweening(const Clip* clip) const;

  // --- pointer input -----------------------------------------------------
  void pointerDown(Point p);
  void pointerUp(Point p);
  void pointerMove(Point p);
  Point pointer() const { return pointer_; }
  // The deepest clip that would take a tap at p (nullptr when none).
  Clip* hitTest(Point p) const;
  // Would the pointer show the hand cursor at p?
  bool handCursorAt(Point p) const;
  // Listeners on the whole stage (pointer down, up and move anywhere; they
  // run after the clips' own handlers and take nothing from them).
  using ListenerId = int;
  ListenerId listen(PointerType type, PointerHandler handler, LifeToken owner = {});
  void unlisten(ListenerId id);

  // --- drawing, services, messages ----------------------------------------
  void render(Renderer& r) const;
  // Set by a backend whose frame on screen shows none of the stage (an
  // overlay of its own hides it all): what is made only to be seen waits.
  void setUnseen(bool unseen) { unseen_ = unseen; }
  bool unseen() const { return unseen_; }
  const ArtSource* art() const { return art_; }
  const Layouts& layouts() const { return layouts_; }
  Services& services() { return services_; }
  void log(const std::string& line);
  // The stand-in Clip::at() hands out for a path that names nothing.
  Clip* standIn();

  // Makes a clip of a class (behaviour from the registry, look from the
  // layout); not yet in the tree.
  std::unique_ptr<Clip> make(const ClassDef& def, const std::string& name);
  void bury(std::unique_ptr<Clip> c);

 private:
  struct Timer {
    TimerId id;
    double due, interval;  // interval 0 = one-shot
    std::function<void()> fn;
    LifeToken owner;
    bool hasOwner;
  };
  // Clip tweens and value tweens alike: `apply` gets the eased progress
  // 0..1; `clip` (may be null) is the clip a newer tween replaces it on.
  struct Tween {
    const Clip* clip;
    LifeToken owner;
    double start, duration;
    Ease ease;
    std::function<void(double)> apply;
    std::function<void()> done;
  };
  struct Listener {
    ListenerId id;
    PointerType type;
    PointerHandler fn;
    LifeToken owner;
    bool hasOwner;
  };

  void runTimers();
  void runTweens();
  void runTimelines();
  void dispatch(PointerType type, Clip* target, Point p);
  void flushGraveyard();

  const Layouts& layouts_;
  const Registry& registry_;
  const ArtSource* art_;
  Services services_;
  std::unique_ptr<Clip> root_;
  std::unique_ptr<Clip> standIn_;
  long frames_ = 0;
  bool unseen_ = false;
  int nextId_ = 1;
  std::vector<Timer> timers_;
  std::vector<Tween> tweens_;
  std::vector<std::pair<Clip*, LifeToken>> stepList_;
  std::vector<Listener> listeners_;
  std::vector<std::unique_ptr<Clip>> graveyard_;
  LifeToken downTarget_;
  Clip* downClip_ = nullptr;
  Point pointer_;
};

}  // namespace rt
