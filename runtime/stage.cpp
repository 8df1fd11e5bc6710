/*
 * Runs the clip tree: its clock, its pointer input and its drawing. A tick delivers picture
 * notices, then runs timers, tweens and timelines, and last frees the clips buried meanwhile.
 * Pointer events go from the clip that was hit up through its parents and then to the stage's own
 * listeners. Callbacks may discard clips at any point, so clip pointers kept across them travel
 * with a life token that is tested before use. Timers and tweens are cancelled by emptying their
 * function, and the run loops erase the emptied entries afterwards.
 */
#include "runtime/stage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/pictures.h"

namespace rt {

Stage::Stage(const Layouts& layouts, const Registry& registry, const ArtSource* art,
             Services services)
    : layouts_(layouts), registry_(registry), art_(art), services_(services) {}

Stage::~Stage() {
  // Timers and tweens may hold callbacks into clips; drop them first.
  timers_.clear();
  tweens_.clear();
  listeners_.clear();
  if (root_) root_->discard();
}

// Falls back to a plain Clip when the definition has no name or no behaviour is registered for it.
// The fields below are set after the constructor has returned, which is why a constructor takes
// its layout from Registry::layoutBeingMade(). The clip keeps the address of def, so the
// definition must outlive it. Building and starting are left to the caller.
std::unique_ptr<Clip> Stage::make(const ClassDef& def, const std::string& name) {
  std::unique_ptr<Clip> c = def.name.empty() ? nullptr : registry_.make(def.name, &def);
  if (!c) c = std::make_unique<Clip>();
  c->name_ = name;
  c->def_ = &def;
  c->stage_ = this;
  if (def.text) c->text_ = TextField{def.text->value, def.text->style};
  return c;
}

Clip* Stage::start(const std::string& rootClass) {
  const ClassDef* def = layouts_.find(rootClass);
  if (!def) {
    log("no layout for the root class " + rootClass);
    // An empty root still gives the caller a clip to work with.
    def = &ClassDef::bare();
  }
  // The root is stored before it is built and started, so stage calls made by its scripts already
  // find it.
  root_ = make(*def, "root");
  root_->build();
  root_->start();
  return root_.get();
}

// Made on first use and then shared by later calls. Nothing here attaches it to the root, so it is
// neither stepped nor drawn with the tree.
Clip* Stage::standIn() {
  if (!standIn_) {
    standIn_ = make(ClassDef::bare(), "(missing)");
  }
  // Whatever a script did to the last stand-in must not leak into the next.
  standIn_->x = standIn_->y = 0;
  standIn_->visible = true;
  return standIn_.get();
}

void Stage::log(const std::string& line) {
  if (services_.log) services_.log->line(line);
}

// Takes ownership but puts off the freeing, so a clip can be discarded while one of its own
// handlers is still running.
void Stage::bury(std::unique_ptr<Clip> c) { graveyard_.push_back(std::move(c)); }

void Stage::flushGraveyard() {
  // Freeing a clip may free clips it buried itself; loop until settled.
  while (!graveyard_.empty()) {
    // The list is moved out first, so clips buried by a destructor land in a fresh list and not in
    // the one being emptied.
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    dead.clear();
  }
}

// --- clock -----------------------------------------------------------------

void Stage::tick() {
  ++frames_;
  if (services_.pictures) services_.pictures->deliver();
  // Timers come before tweens, so a tween started by a timer takes its first step in the same
  // tick, at about zero progress. Timelines then step the tree the callbacks have left.
  runTimers();
  runTweens();
  runTimelines();
  flushGraveyard();
}

void Stage::advance(double ms) {
  // The small allowance absorbs rounding: 100 ms is three frames of a thirtieth of a second, and a
  // sum just short of 100 would otherwise cost a fourth tick.
  double until = now() + ms - 1e-6;
  while (now() < until) tick();
}

namespace {
// A playing clip with a single frame does not count, as runTimelines() has nothing to step in it.
bool animatingFrom(const Clip* c) {
  if (c->hasEnterFrame() || (c->isPlaying() && c->totalFrames() > 1)) return true;
  for (int i = 0; i < c->numChildren(); ++i)
    if (animatingFrom(c->childAt(i))) return true;
  return false;
}
}  // namespace

// Pending timers are left out here; msToNextTimer() answers for them.
bool Stage::animating() const {
  for (auto& tw : tweens_)
    if (tw.apply && !tw.owner.expired()) return true;
  return root_ && animatingFrom(root_.get());
}

// Returns -1 when no timer is waiting and 0 when one is overdue. Timers of dead owners are passed
// over because runTimers() drops them uncalled.
double Stage::msToNextTimer() const {
  double best = -1;
  for (auto& t : timers_) {
    if (!t.fn || (t.hasOwner && t.owner.expired())) continue;
    double in = std::max(0.0, t.due - now());
    if (best < 0 || in < best) best = in;
  }
  return best;
}

Stage::TimerId Stage::after(double ms, std::function<void()> fn, LifeToken owner) {
  // An empty token and the token of a dead owner both read as expired later, so whether there was
  // an owner is noted now. Without this, timers without an owner would never run.
  bool hasOwner = !owner.expired();
  timers_.push_back({nextId_, now() + std::max(0.0, ms), 0, std::move(fn), owner, hasOwner});
  return nextId_++;
}

Stage::TimerId Stage::every(double ms, std::function<void()> fn, LifeToken owner) {
  bool hasOwner = !owner.expired();
  // Interval 0 marks a one-shot timer, and a repeating one must move forward on each run or the
  // loop in runTimers() would not end; hence the least value of 1 ms.
  double interval = std::max(1.0, ms);
  timers_.push_back({nextId_, now() + interval, interval, std::move(fn), owner, hasOwner});
  return nextId_++;
}

// Only empties the function, since a callback may call this while runTimers() is at work on the
// list. An unknown id does nothing.
void Stage::cancel(TimerId id) {
  for (auto& t : timers_)
    if (t.id == id) t.fn = nullptr;
}

bool Stage::timerActive(TimerId id) const {
  for (auto& t : timers_)
    if (t.id == id && t.fn) return true;
  return false;
}

int Stage::activeTimers() const {
  int n = 0;
  for (auto& t : timers_) n += t.fn ? 1 : 0;
  return n;
}

void Stage::runTimers() {
  double t = now() + 1e-6;
  // The list is searched afresh after each callback, which may have added or cancelled timers. A
  // repeating timer catches up: set to 10 ms at time 0, it runs for 10, 20 and 30 in the tick that
  // reaches 33.3 ms.
  for (;;) {
    // The earliest due timer first; ties by creation order.
    Timer* next = nullptr;
    for (auto& tm : timers_)
      if (tm.fn && tm.due <= t &&
          (!next || tm.due < next->due || (tm.due == next->due && tm.id < next->id)))
        next = &tm;
    if (!next) break;
    if (next->hasOwner && next->owner.expired()) {
      next->fn = nullptr;
      continue;
    }
    // A copy is called, because the callback may cancel its own timer or grow the list and move
    // its entries.
    auto fn = next->fn;
    // The next due time counts from the last due time, not from now, so late frames cause no
    // drift. A one-shot is emptied before its call and already reads as inactive inside it.
    if (next->interval > 0)
      next->due += next->interval;
    else
      next->fn = nullptr;
    fn();  // may add or cancel timers; `next` is not used after this
  }
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& tm) { return !tm.fn; }),
      timers_.end());
}

// --- tweens ------------------------------------------------------------------

namespace {
double* field(Clip* c, int i) {
  // The order must match the target list in tween(), which uses the same indexes.
  double* f[6] = {&c->x, &c->y, &c->scaleX, &c->scaleY, &c->rotation, &c->alpha};
  return f[i];
}
}  // namespace

void Stage::tween(Clip* clip, double seconds, To to, Ease e, std::function<void()> done) {
  if (!clip || !clip->alive()) return;
  // A clip has one tween at a time: a new one drops the old, whose completion callback is not
  // called.
  killTweens(clip);
  std::optional<double> target[6] = {to.x, to.y, to.scaleX, to.scaleY, to.rotation, to.alpha};
  std::array<double, 6> from{}, end{};
  std::array<bool, 6> has{};
  for (int i = 0; i < 6; ++i) {
    has[i] = target[i].has_value();
    from[i] = *field(clip, i);
    end[i] = target[i].value_or(from[i]);
  }
  // Only the fields that were given are written, so scripts may move the others meanwhile. With x
  // going from 10 to 30, k = 0.5 sets 20. The bare clip pointer relies on runTweens() testing the
  // owner first.
  auto apply = [clip, from, end, has](double k) {
    for (int p = 0; p < 6; ++p)
      if (has[p]) *field(clip, p) = from[p] + (end[p] - from[p]) * k;
  };
  tweens_.push_back(
      {clip, clip->life(), now(), std::max(0.0, seconds * 1000.0), e, apply, std::move(done)});
}

void Stage::tweenValue(LifeToken owner, double from, double to, double seconds, Ease e,
                       std::function<void(double)> update, std::function<void()> done) {
  if (!update) return;
  // Sets the starting value at once instead of on the next frame. The owner must be alive: unlike
  // a timer, a tween with an empty token is dropped at its next step.
  update(from);
  auto apply = [from, to, update](double k) { update(from + (to - from) * k); };
  tweens_.push_back(
      {nullptr, owner, now(), std::max(0.0, seconds * 1000.0), e, apply, std::move(done)});
}

void Stage::killTweens(Clip* clip) {
  for (auto& tw : tweens_)
    if (tw.clip == clip) tw.apply = nullptr;
}

bool Stage::tweening(const Clip* clip) const {
  for (auto& tw : tweens_)
    if (tw.clip == clip && tw.apply && !tw.owner.expired()) return true;
  return false;
}

void Stage::runTweens() {
  // Completion callbacks may start tweens; those wait for the next frame.
  size_t count = tweens_.size();
  // Callbacks are set aside until the loop and the erase are over, so inside one its own tween is
  // gone from the list.
  std::vector<std::function<void()>> finished;
  for (size_t i = 0; i < count; ++i) {
    Tween& tw = tweens_[i];
    if (!tw.apply || tw.owner.expired()) {
      tw.apply = nullptr;
      continue;
    }
    // Frame times are thirtieths of a second: allow for their rounding.
    double t = tw.duration <= 0 ? 1 : (now() - tw.start + 1e-6) / tw.duration;
    // Progress is capped at 1, so a late frame does not overshoot. A duration of 0 finishes on its
    // first step.
    tw.apply(ease(tw.ease, std::min(1.0, t)));
    if (t >= 1) {
      tw.apply = nullptr;
      if (tw.done) finished.push_back(std::move(tw.done));
    }
  }
  tweens_.erase(
      std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& tw) { return !tw.apply; }),
      tweens_.end());
  for (auto& fn : finished) fn();
}

// --- timelines ---------------------------------------------------------------

namespace {
// Lists a parent before its children, which sets the order in which clips are stepped.
void collect(Clip* c, std::vector<std::pair<Clip*, LifeToken>>& out) {
  out.push_back({c, c->life()});
  for (int i = 0; i < c->numChildren(); ++i) collect(c->childAt(i), out);
}
}  // namespace

void Stage::runTimelines() {
  if (!root_) return;
  // Scripts may add or discard clips while the tree is stepped: take the
  // list at the start, skip what died on the way, free it afterwards. The
  // list's storage is kept from frame to frame, so an idle frame allocates
  // nothing.
  auto all = std::move(stepList_);
  all.clear();
  collect(root_.get(), all);
  for (auto& [c, life] : all) {
    if (life.expired()) continue;
    if (c->playing_ && c->totalFrames() > 1) {
      // A timeline that does not loop stops on its last frame without entering it again; a looping
      // one of three frames goes 1, 2, 3, 1.
      if (c->frame_ >= c->totalFrames() && c->def_ && !c->def_->loop) {
        c->playing_ = false;
        continue;
      }
      int next = c->frame_ >= c->totalFrames() ? 1 : c->frame_ + 1;
      c->enterFrame(next, false);
    }
  }
  // Handlers run in a second pass, once the timelines have moved, so each sees the new frames of
  // clips later in the list too.
  for (auto& [c, life] : all) {
    if (life.expired() || !c->enterFrame_) continue;
    // Copied so that the handler may replace or clear itself while it runs.
    auto fn = c->enterFrame_;
    fn();
  }
  stepList_ = std::move(all);
}

// --- pointer input -------------------------------------------------------------

Clip* Stage::hitTest(Point p) const {
  if (!root_) return nullptr;
  return root_->hitTarget(p, Affine{});
}

bool Stage::handCursorAt(Point p) const {
  // A parent's hand cursor also holds over its children.
  for (Clip* c = hitTest(p); c; c = c->parent())
    if (c->handCursor) return true;
  return false;
}

void Stage::dispatch(PointerType type, Clip* target, Point p) {
  std::vector<std::pair<Clip*, LifeToken>> chain;
  // The path is fixed before any handler runs, so moving or discarding clips does not reroute the
  // event. With no target it is empty and only the listeners hear the event.
  for (Clip* c = target; c; c = c->parent()) chain.push_back({c, c->life()});
  PointerEvent ev{type, p, target, nullptr};
  for (auto& [c, life] : chain) {
    if (life.expired()) continue;
    auto& h = c->handlers_[static_cast<int>(type)];
    if (!h) continue;
    ev.currentTarget = c;
    auto fn = h;
    fn(ev);
  }
  {
    // Working on a copy lets listeners be added or removed during the round; one added now first
    // hears the next event.
    std::vector<Listener> ls;
    for (auto& l : listeners_)
      if (l.type == type && l.fn && !(l.hasOwner && l.owner.expired())) ls.push_back(l);
    for (auto& l : ls) {
      // A listener removed by an earlier one in this round does not run.
      bool still = false;
      for (auto& cur : listeners_) still = still || (cur.id == l.id && cur.fn);
      if (!still) continue;
      ev.currentTarget = nullptr;
      l.fn(ev);
    }
  }
  flushGraveyard();
}

void Stage::pointerDown(Point p) {
  pointer_ = p;
  Clip* t = hitTest(p);
  downClip_ = t;
  // The token goes with the pointer because a freed clip's address could be taken by a new clip.
  downTarget_ = t ? t->life() : LifeToken{};
  dispatch(PointerType::Down, t, p);
}

void Stage::pointerUp(Point p) {
  pointer_ = p;
  Clip* t = hitTest(p);
  // A click needs press and release on the same clip, still alive. It is decided before the Up
  // handlers run, as they may change what lies under the pointer.
  bool click = t && t == downClip_ && !downTarget_.expired();
  downClip_ = nullptr;
  downTarget_.reset();
  LifeToken life = t ? t->life() : LifeToken{};
  dispatch(PointerType::Up, t, p);
  // An Up handler may discard the clip, and dispatch() frees buried clips on its way out, so the
  // token is tested before t is used again.
  if (click && !life.expired()) dispatch(PointerType::Click, t, p);
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  dispatch(PointerType::Move, hitTest(p), p);
}

Stage::ListenerId Stage::listen(PointerType type, PointerHandler handler, LifeToken owner) {
  bool hasOwner = !owner.expired();
  listeners_.push_back({nextId_, type, std::move(handler), owner, hasOwner});
  return nextId_++;
}

void Stage::unlisten(ListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

namespace {

// Finds the last drawing (art or text, in stacking order) that is an opaque
// picture covering the whole stage: nothing drawn before it can show.
class FloorFinder : public Renderer {
 public:
  explicit FloorFinder(const Renderer& real) : real_(real) {}
  int floor = 0;
  bool covered = false;
  void begin() override {}
  void end() override {}
  void art(const std::string& art, const Affine& m, double w, double h, double alpha,
           const Glow* glow, const Iris* iris) override {
    (void)glow;
    // No rotation or skew and positive scales, so (tx, ty) is the top left corner and the box
    // edges can be compared with the stage's. A picture half the stage wide with a = 2 and tx = 0
    // reaches the right edge.
    bool straight = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
    // Inside a clip rectangle or an iris, or when faded, a picture may leave earlier drawings in
    // sight, so it cannot be the floor. The renderer is asked last, only once the cheaper tests
    // pass.
    if (clips_ == 0 && !iris && alpha >= 0.999 && straight && m.tx <= 0.01 && m.ty <= 0.01 &&
        m.tx + m.a * w >= Stage::kWidth - 0.01 && m.ty + m.d * h >= Stage::kHeight - 0.01 &&
        real_.opaque(art))
      floor = count_, covered = true;
    ++count_;
  }
  void text(const std::string&, const TextStyle&, const Affine&, double, double, double) override {
    ++count_;
  }
  void pushClip(const Rect&) override { ++clips_; }
  void popClip() override { --clips_; }

 private:
  const Renderer& real_;
  int count_ = 0, clips_ = 0;
};

// Passes drawing on to the real renderer from the floor up.
class FromFloor : public Renderer {
 public:
  FromFloor(Renderer& real, int floor, bool covered)
      : real_(real), floor_(floor), covered_(covered) {}
  void begin() override { covered_ ? real_.beginCovered() : real_.begin(); }
  void end() override { real_.end(); }
  void art(const std::string& art, const Affine& m, double w, double h, double alpha,
           const Glow* glow, const Iris* iris) override {
    // The count rises for skipped drawings too, keeping it in step with FloorFinder. With floor 2,
    // drawings 0 and 1 are dropped and 2 is the first one passed on.
    if (count_++ >= floor_) real_.art(art, m, w, h, alpha, glow, iris);
  }
  void text(const std::string& v, const TextStyle& st, const Affine& m, double w, double h,
            double alpha) override {
    if (count_++ >= floor_) real_.text(v, st, m, w, h, alpha);
  }
  // Clips are passed on even around skipped drawings, so each push keeps its pop.
  void pushClip(const Rect& r) override { real_.pushClip(r); }
  void popClip() override { real_.popClip(); }

 private:
  Renderer& real_;
  int floor_, count_ = 0;
  bool covered_;
};

}  // namespace

void Stage::render(Renderer& r) const {
  if (!root_) {
    r.begin();
    r.end();
    return;
  }
  FloorFinder finder(r);
  // The first walk draws nothing and only finds the floor. Both walks must make the same art and
  // text calls in the same order, or the floor's number would point at another drawing.
  root_->renderInto(finder, Affine{}, 1, nullptr, nullptr, nullptr);
  FromFloor drawing(r, finder.floor, finder.covered);
  drawing.begin();
  root_->renderInto(drawing, Affine{}, 1, nullptr, nullptr, nullptr);
  drawing.end();
}

}  // namespace rt
