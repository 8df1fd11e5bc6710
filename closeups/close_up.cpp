/*
 * Turns the block calls of a close-up's constructor into frame scripts, pointer handlers and
 * records of the names they use. Most blocks go through onFrame or claim: onFrame queues an action
 * that runFrame runs, in registration order, when the frame shows, and claim arms a child and
 * passes its pointer events to the registered handlers until one acts. A handler that acts usually
 * sets a MyVar flag, tells the CloseUpHost, then moves the clip on. Those flags are the shared
 * state: dispatch reads them to pick the frame to open on, and finished reads them to tell whether
 * anything is left to do. The order of block calls is therefore behaviour, not style.
 */
#include "closeups/close_up.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "closeups/host.h"
#include "runtime/registry.h"
#include "runtime/stage.h"
#include "state/my_var.h"
#include "world/items.h"

using rt::PointerEvent;
using rt::PointerType;

namespace {
// A selected item tapped on a target that does not take it: the icon gives
// a short shake in the bar and nothing else changes, so a player can tell
// "wrong item" from "nothing here". The shake ends level at rotation 0.
constexpr double kShakeSeconds = 0.3, kShakeDegrees = 14, kShakeSwings = 2.5;
void shakeSelected(CloseUpHost* g) {
  rt::Clip* icon = g ? g->selectedIcon() : nullptr;
  // An icon on a frame other than 2 is left still, as is a missing or dead one.
  if (!icon || !icon->alive() || icon->currentFrame() != 2) return;
  icon->stage()->tweenValue(
      icon->life(), 0, 1, kShakeSeconds, rt::Ease::Linear,
      [icon](double t) {
        // The factor (1 - t) damps the swing and the sine starts at 0, so the motion has no jump
        // at either end. At t = 0.1 the sine is at its first peak and the rotation is 14 * 0.9 =
        // 12.6 degrees.
        icon->rotation = kShakeDegrees * (1 - t) * std::sin(t * kShakeSwings * 2 * M_PI);
      },
      [icon] { icon->rotation = 0; });
}

// The answer to a wrong entry: the lock shakes sideways for 0.36 s and ends
// each part where it started; the retry control glows for 1.2 s, fading in
// three steps (each step's glow picture is made once).
constexpr double kAnswerMs = 1200, kAnswerShakeMs = 360, kAnswerShift = 9, kAnswerSwings = 3;
struct GlowStep {
  double untilMs, strength;
};
// Each bound is exclusive: at 599 ms the strength is 6, at 600 ms it is already 3. No step covers
// 1200 ms; end() puts the earlier glow back there.
constexpr GlowStep kAnswerGlow[] = {{600, 6}, {900, 3}, {kAnswerMs, 1.2}};
rt::Glow answerGlow(double strength) { return rt::Glow{0xF2B134, 8, strength, false}; }
// Recognises a glow drawn by an earlier answer by comparing every field with the three steps.
// Exact comparison of doubles works because both sides come from the same constants, so any new
// glow strength has to go through kAnswerGlow.
bool isAnswerGlow(const std::optional<rt::Glow>& g) {
  if (!g) return false;
  for (const GlowStep& s : kAnswerGlow) {
    rt::Glow a = answerGlow(s.strength);
    if (g->colour == a.colour && g->blur == a.blur && g->strength == a.strength &&
        g->inner == a.inner)
      return true;
  }
  return false;
}
// Sideways offset after ms milliseconds, a sine that dies away over three swings. At 30 ms, s is
// 1/12 and the sine is 1, giving 9 * 11/12 = 8.25; from 360 ms on it is exactly 0.
double answerShift(double ms) {
  double s = ms / kAnswerShakeMs;
  return s >= 1 ? 0 : kAnswerShift * (1 - s) * std::sin(s * kAnswerSwings * 2 * M_PI);
}

std::vector<std::string> flagsPlus(std::vector<std::string> flags,
                                   const std::vector<std::string>& more) {
  flags.insert(flags.end(), more.begin(), more.end());
  return flags;
}

// Flags only; the frame, child, event and claimant of the record are filled in later by record().
rt::Needs flagNames(std::vector<std::string> flags) {
  rt::Needs n;
  n.flags = std::move(flags);
  return n;
}

// What a pick-up names: its taken flag (and a piece's counter), its item,
// and the item's picture that its child must show.
rt::Needs pickUpNames(int item, const std::string& takenFlag, const std::string& counter = "") {
  rt::Needs n = flagNames({takenFlag});
  if (!counter.empty()) n.flags.push_back(counter);
  n.items = {item};
  n.picture = item;
  return n;
}

}  // namespace

// State of one running answer, shared by the tween callbacks and the close-up. Clips are held as
// plain pointers, so each one is paired with a life token that must be checked before the pointer
// is touched. lastX is the last position the shake wrote, which lets stopShake notice that
// something else has moved the part.
struct CloseUp::WrongEntry {
  struct Part {
    rt::Clip* clip;
    rt::LifeToken life;
    double restX, lastX;
  };
  std::vector<Part> parts;
  rt::LifeToken lock;
  int frame = 0;
  rt::Clip* retry = nullptr;
  rt::LifeToken retryLife;
  // The retry control's glow from before the answer; empty means end() leaves it with none.
  std::optional<rt::Glow> before;
  bool shaking = true, over = false;

  // Each part back where it rested, unless something else moved it since.
  void stopShake() {
    if (!shaking) return;
    shaking = false;
    for (Part& p : parts)
      if (!p.life.expired() && p.clip->x == p.lastX) p.clip->x = p.restX;
  }
  // Runs the two independent halves of the answer: the shake, which lasts at most 360 ms, and the
  // glow, which goes on after the shake has stopped. The lock's token is tested first in the
  // condition because lockClip may only be read while the lock is alive.
  void step(double ms, const rt::Clip* lockClip) {
    if (over) return;
    if (shaking) {
      // The lock moving on (its opening animation) ends the shake at once.
      if (lock.expired() || lockClip->currentFrame() != frame || ms >= kAnswerShakeMs) {
        stopShake();
      } else {
        for (Part& p : parts)
          if (!p.life.expired()) p.clip->x = p.lastX = p.restX + answerShift(ms);
      }
    }
    if (retryLife.expired()) return;
    for (const GlowStep& g : kAnswerGlow)
      if (ms < g.untilMs) {
        retry->glow = answerGlow(g.strength);
        return;
      }
  }
  // May be called twice, once when a newer answer replaces this one and again when its own tween
  // finishes. The over flag makes the second call do nothing, so it cannot wipe the glow of the
  // newer answer.
  void end() {
    if (over) return;
    stopShake();
    over = true;
    if (!retryLife.expired()) retry->glow = before;
  }
};

CloseUpHost* CloseUp::game() { return CloseUpHost::of(this); }

int CloseUp::frame(const std::string& label) {
  // Falls back to the layout being made when def() gives nothing, so that a constructor can
  // already turn labels into frame numbers, as FanNiche does.
  const rt::ClassDef* layout = def() ? def() : rt::Registry::layoutBeingMade();
  int f = layout ? layout->frameOf(label) : 0;
  if (f == 0) {
    rt::Needs n;
    n.label = label;  // the check names the label the layout lacks
    uses_.push_back(n);
  }
  return f;
}

// The frame script is installed once per frame, by the first action; later actions only join the
// list it runs. An action added to a frame that is already showing waits until that frame's script
// runs again.
void CloseUp::onFrame(int frame, std::function<void()> action) {
  bool first = actions_.find(frame) == actions_.end();
  actions_[frame].push_back(std::move(action));
  if (first) frameScript(frame, [this, frame] { runFrame(frame); });
}

void CloseUp::runFrame(int frame) {
  auto list = actions_[frame];  // a copy: actions may add actions
  // An action may destroy the clip or move it to another frame, so both are tested before each
  // action, the token first because currentFrame() needs a living clip. If dispatch on frame 1
  // jumps elsewhere, the remaining actions of frame 1 are dropped.
  rt::LifeToken life = this->life();
  for (auto& action : list) {
    if (life.expired() || currentFrame() != frame) return;
    action();
  }
}

void CloseUp::record(int frame, const std::string& child, PointerType type, rt::Needs need) {
  need.frame = frame;
  need.children = {child};
  need.event = static_cast<int>(type);
  // Every call takes a fresh number, so two claims on the same child and event can be told apart
  // in the records.
  need.claimant = ++blocks_;
  uses_.push_back(std::move(need));
}

void CloseUp::uses(int frame, std::vector<std::string> children) {
  rt::Needs need;
  need.frame = frame;
  need.children = std::move(children);
  uses_.push_back(std::move(need));
}

void CloseUp::usesFlags(int frame, std::vector<std::string> flags) {
  rt::Needs need;
  need.frame = frame;
  need.flags = std::move(flags);
  uses_.push_back(std::move(need));
}

// An unknown name still returns 0, so the constructor runs to its end and the fault is reported
// through the records.
int CloseUp::item(const std::string& name) {
  int id = items::idOf(name);
  if (id == 0) {
    rt::Needs need;
    need.missing = {"item named '" + name + "'"};
    uses_.push_back(std::move(need));
  }
  return id;
}

CloseUp::Condition CloseUp::isSet(const std::string& flag) {
  usesFlags(0, {flag});
  // The flag is read when the condition is asked, not when it is made, so a condition built in the
  // constructor follows later changes.
  return [flag] { return MyVar::b(flag); };
}

CloseUp::Condition CloseUp::isUnset(const std::string& flag) {
  usesFlags(0, {flag});
  return [flag] { return !MyVar::b(flag); };
}

// The first claim of a (frame, child, event) arms the child when the frame
// shows, at its place in the frame's order; the handler asks each claim in
// turn and stops at the first that acts.
void CloseUp::claim(int frame, const std::string& child, PointerType type, Role role,
                    std::function<bool(PointerEvent&)> handler, rt::Needs names) {
  record(frame, child, type, std::move(names));
  // The role is kept per frame and child, whatever the event. The first claim sets it, except that
  // UseTarget replaces any other role and is never replaced: Tap then UseTarget gives UseTarget,
  // and so does the reverse order.
  Role& known = roles_.try_emplace({frame, child}, role).first->second;
  if (role == Role::UseTarget) known = role;
  Key key{frame, child, static_cast<int>(type)};
  bool first = claims_.find(key) == claims_.end();
  claims_[key].push_back(std::move(handler));
  if (!first) return;
  // Arming is itself a frame action. A block that must undo it, as pickUp does for an item already
  // taken, has to add its own action after calling claim. The handler looks the list up at event
  // time, so claims added later are asked too.
  onFrame(frame, [this, key, child, type] {
    at(child)->arm(type, [this, key](PointerEvent& e) {
      auto list = claims_[key];  // a copy: a claim may leave the frame
      for (auto& c : list)
        if (c(e)) return;
    });
  });
}

void CloseUp::finishesWith(const std::string& flag) {
  if (std::find(finish_.begin(), finish_.end(), flag) == finish_.end()) finish_.push_back(flag);
}

bool CloseUp::finished() const {
  if (finish_.empty()) return false;
  for (auto& f : finish_)
    if (!MyVar::b(f)) return false;
  return true;
}

// The claim of the frame shown wins; a child armed on an earlier frame that
// lives on keeps the role it was armed with.
CloseUp::Role CloseUp::roleOf(const rt::Clip* child) {
  std::optional<Role> best;
  int bestFrame = 0;
  // Claims on later frames and on other children are skipped, leaving the claim with the highest
  // frame not past the current one. With claims on frames 1 and 5, a child seen on frame 3 gets
  // the role from frame 1, and on frame 7 the role from frame 5.
  for (auto& [key, role] : roles_) {
    auto& [frame, name] = key;
    if (frame > currentFrame() || frame < bestFrame || find(name) != child) continue;
    best = role, bestFrame = frame;
  }
  return best.value_or(Role::Tap);
}

// Repeats the choice dispatch makes, without moving the clip. For FanNiche with neither flag set
// the answer is frame 1, where w1 is a use target, so true; with only fan_hitted set it is the
// "hung" frame, where w2 is a plain tap, so false.
bool CloseUp::opensOnUseTarget() {
  int opens = 1;
  for (auto& step : entry_) {
    bool reached = true;
    for (auto& f : step.flags) reached = reached && MyVar::b(f);
    if (!reached) continue;
    opens = step.label.empty() ? step.frame : frameOf(step.label);
    break;
  }
  for (auto& [key, role] : roles_)
    if (key.first == opens && role == Role::UseTarget) return true;
  return false;
}

CloseUp::Then CloseUp::playFrom(int frame) {
  return [this, frame] { gotoAndPlay(frame); };
}
CloseUp::Then CloseUp::playFrom(const std::string& label) {
  return [this, label] { gotoAndPlay(label); };
}
CloseUp::Then CloseUp::showFrame(int frame) {
  return [this, frame] { gotoAndStop(frame); };
}
CloseUp::Then CloseUp::showFrame(const std::string& label) {
  return [this, label] { gotoAndStop(label); };
}

void CloseUp::waitingFrame(int frame) {
  onFrame(frame, [this] { stop(); });
}

void CloseUp::dispatch(int frame, std::vector<Step> latestFirst) {
  if (frame == 1) entrySteps_.insert(entrySteps_.end(), latestFirst.begin(), latestFirst.end());
  // Only the first entry, the latest step, counts towards being finished; flags of earlier steps
  // count only if another block adds them.
  if (!latestFirst.empty())
    for (auto& f : latestFirst.front().flags) finishesWith(f);
  if (frame == 1) entry_ = latestFirst;
  for (auto& step : latestFirst) {
    usesFlags(frame, step.flags);
    if (!step.label.empty()) {
      rt::Needs need;
      need.label = step.label;
      uses_.push_back(std::move(need));
    }
  }
  onFrame(frame, [this, latestFirst] {
    stop();
    // The first step whose flags are all set wins, so a later step must stand before an earlier
    // one whose flags stay set. If none is reached, the clip stays stopped here and the frame's
    // remaining blocks run.
    for (auto& step : latestFirst) {
      bool reached = true;
      for (auto& f : step.flags) reached = reached && MyVar::b(f);
      if (!reached) continue;
      if (!step.label.empty())
        gotoAndStop(step.label);
      else
        gotoAndStop(step.frame);
      return;
    }
  });
}

void CloseUp::cover(int frame, const std::string& child, int toFrame) {
  claim(frame, child, PointerType::Click, Role::Tap, [this, child, toFrame](PointerEvent&) {
    // The child is looked up and disarmed before the jump, while it is still on the frame shown.
    at(child)->disarm();
    gotoAndStop(toFrame);
    return true;
  });
}

CloseUp::Take CloseUp::use(int item, const std::string& usedFlag, Then then, Condition also) {
  finishesWith(usedFlag);
  return {[this, item, usedFlag, then, also] {
            CloseUpHost* g = game();
            // An empty `also` counts as true. Nothing has changed when this returns false, which
            // lets target try the next Take.
            if (!g || !g->isSelected(item) || (also && !also())) return false;
            // The flag is set before `then` moves the clip, so frame scripts that run on arrival
            // already see the step as done.
            MyVar::on(usedFlag);
            g->coomonremo();
            if (then) then();
            return true;
          },
          {usedFlag},
          {item}};
}

// Hides the icon without showing it again: whoever passes this Take to target directly must also
// call iconBackAt for the frame that ends the animation, as twoUse does.
CloseUp::Take CloseUp::useTwice(int item, const std::string& usedFlag, int animFrom,
                                Condition also) {
  finishesWith(usedFlag);
  return {[this, item, usedFlag, animFrom, also] {
            CloseUpHost* g = game();
            if (!g || !g->isSelected(item) || (also && !also())) return false;
            g->icon(item)->visible = false;
            MyVar::on(usedFlag);
            bool both = true;
            // This use's flag is set just above so that it counts here. With two use flags, the
            // first use finds the other one unset and keeps the item; the second finds both set
            // and removes it.
            for (auto f : items::twoUseFlags(item)) both = both && MyVar::b(f);
            if (both) g->coomonremo();
            gotoAndPlay(animFrom);
            return true;
          },
          flagsPlus(items::twoUseFlags(item), {usedFlag}),
          {item}};
}

CloseUp::Take CloseUp::placePiece(int item, std::vector<std::string> slotFlags,
                                  std::function<void(const std::string&)> then) {
  for (auto& slot : slotFlags) finishesWith(slot);
  return {[this, item, slotFlags, then] {
            CloseUpHost* g = game();
            std::string counter = items::counterOf(item);
            if (!g || counter.empty() || !g->isSelected(item) || MyVar::n(counter) < 1)
              return false;
            // Slots fill in list order, one per tap. With slots a, b and c and a already set, b is
            // set, one piece is used and `then` receives "b". Once all are filled the Take
            // declines.
            for (auto& slot : slotFlags) {
              if (MyVar::b(slot)) continue;
              MyVar::on(slot);
              g->usePiece(item);
              if (then) then(slot);
              return true;
            }
            return false;
          },
          flagsPlus(slotFlags, {items::counterOf(item)}),
          {item}};
}

// Merges the names of all takes into a single claim, so the records show one claimant for the
// child however many items it accepts. The takes are tried in order, and the shake plays only
// after all of them have declined.
void CloseUp::target(int frame, const std::string& child, std::vector<Take> takes) {
  rt::Needs names;
  for (auto& t : takes) {
    names.flags.insert(names.flags.end(), t.flags.begin(), t.flags.end());
    names.items.insert(names.items.end(), t.items.begin(), t.items.end());
  }
  claim(
      frame, child, PointerType::Click, Role::UseTarget,
      [this, takes](PointerEvent&) {
        for (auto& t : takes)
          if (t.act()) return true;
        shakeSelected(game());
        return false;
      },
      std::move(names));
}

void CloseUp::useTarget(int frame, const std::string& child, int item, const std::string& usedFlag,
                        Then then, Condition also) {
  target(frame, child, {use(item, usedFlag, std::move(then), std::move(also))});
}

void CloseUp::twoUse(int frame, const std::string& child, int item, const std::string& usedFlag,
                     int animFrom, int animTo, Condition also) {
  target(frame, child, {useTwice(item, usedFlag, animFrom, std::move(also))});
  // Registered before twoUseStep adds its blocked animation, so on animTo the icon is visible
  // again before input comes back.
  iconBackAt(animTo, item);
}

void CloseUp::iconBackAt(int frame, int item) {
  rt::Needs need;
  need.frame = frame;
  need.items = {item};
  uses_.push_back(std::move(need));
  onFrame(frame, [this, item] {
    if (CloseUpHost* g = game()) g->icon(item)->visible = true;
  });
}

void CloseUp::piecePlacement(int frame, const std::string& child, int item,
                             std::vector<std::string> slotFlags,
                             std::function<void(const std::string&)> then) {
  target(frame, child, {placePiece(item, std::move(slotFlags), std::move(then))});
}

void CloseUp::useStep(int frame, const std::string& child, int item, const std::string& usedFlag,
                      int animFrom, int animTo, Condition also) {
  // The tap only jumps to animFrom; the script of that frame blocks input and keeps the clip
  // playing. In ClothLedge the range ends one frame before "clue", so input is back by the time
  // clueFrame stops the clip.
  useTarget(frame, child, item, usedFlag, playFrom(animFrom), std::move(also));
  blockedAnimation(animFrom, animTo);
}

void CloseUp::twoUseStep(int frame, const std::string& child, int item, const std::string& usedFlag,
                         int animFrom, int animTo, Condition also) {
  twoUse(frame, child, item, usedFlag, animFrom, animTo, std::move(also));
  blockedAnimation(animFrom, animTo);
}

// Blocking and unblocking are tied to two frames, so once `from` has shown, the clip has to reach
// `to` for input to return. A jump out of the range would skip the unblocking.
void CloseUp::blockedAnimation(int from, int to) {
  onFrame(from, [this] {
    if (CloseUpHost* g = game()) g->DisabledFunc();
    play();
  });
  onFrame(to, [this] {
    if (CloseUpHost* g = game()) g->EnabledFunc();
    play();
  });
}

void CloseUp::blockedTweens(double seconds, std::vector<Move> moves, rt::Ease ease, Then then) {
  if (CloseUpHost* g = game()) g->DisabledFunc();
  // The count is shared by all the tween callbacks. With three moves it goes 3, 2, 1, 0, and only
  // the third callback unblocks input and runs `then`.
  auto left = std::make_shared<size_t>(moves.size());
  for (auto& m : moves)
    stage()->tween(m.clip, seconds, m.to, ease, [this, left, then] {
      if (--*left > 0) return;
      if (CloseUpHost* g = game()) g->EnabledFunc();
      if (then) then();
    });
}

void CloseUp::pickUp(int frame, const std::string& child, int item, const std::string& takenFlag,
                     Then beforeTake) {
  finishesWith(takenFlag);
  claim(
      frame, child, PointerType::Down, Role::PickUp,
      [this, child, item, takenFlag, beforeTake](PointerEvent&) {
        // The flag is set before beforeTake and subtakeInv run, so code they call already sees the
        // item as taken.
        MyVar::on(takenFlag);
        rt::Clip* self = at(child);
        self->visible = false;
        if (beforeTake) beforeTake();
        self->disarm();
        if (CloseUpHost* g = game()) g->subtakeInv(item);
        return true;
      },
      pickUpNames(item, takenFlag));
  // Runs after the claim's arming action, so disarm() here takes effect when the item was taken on
  // an earlier visit.
  onFrame(frame, [this, child, takenFlag] {
    rt::Clip* c = at(child);
    c->tabEnabled = false;
    if (!MyVar::b(takenFlag)) return;
    c->visible = false;
    c->disarm();
  });
}

// Unlike pickUp, the handler sets no flag and hides nothing itself; it hands the flag name and the
// clip to the game's pickUpPiece. Later visits depend on that flag, since the frame action below
// hides the piece by it.
void CloseUp::piecePickUp(int frame, const std::string& child, int item,
                          const std::string& takenFlag) {
  finishesWith(takenFlag);
  claim(
      frame, child, PointerType::Down, Role::PickUp,
      [this, child, item, takenFlag](PointerEvent&) {
        if (CloseUpHost* g = game()) g->pickUpPiece(item, takenFlag, at(child));
        return true;
      },
      pickUpNames(item, takenFlag, items::counterOf(item)));
  onFrame(frame, [this, child, takenFlag] {
    if (!MyVar::b(takenFlag)) return;
    rt::Clip* c = at(child);
    c->visible = false;
    c->disarm();
  });
}

void CloseUp::tapSpot(int frame, const std::string& child) {
  claim(frame, child, PointerType::Click, Role::Tap, [this, child](PointerEvent&) {
    // Disarmed first because the child may live on into the next frame, where a second click would
    // otherwise advance the clip again.
    at(child)->disarm();
    nextFrame();
    return true;
  });
}

void CloseUp::tapStep(int frame, const std::string& child, const std::string& stepFlag, Then then) {
  finishesWith(stepFlag);
  // The step flag is set before `then`, so a dispatch on the frame it leads to can already count
  // this step.
  claim(
      frame, child, PointerType::Click, Role::Tap,
      [this, child, stepFlag, then](PointerEvent&) {
        at(child)->disarm();
        MyVar::on(stepFlag);
        if (then) then();
        return true;
      },
      flagNames({stepFlag}));
}

// Names run from 1 to count: stem "b" with count 3 arms b1, b2 and b3. The controls stay armed
// after a tap, so each can be tapped repeatedly, and the handler decides what a tap means.
void CloseUp::armNumbered(int frame, const std::string& stem, int count,
                          std::function<void(int, rt::Clip*)> handler) {
  for (int k = 1; k <= count; ++k) {
    std::string name = stem + std::to_string(k);
    claim(frame, name, PointerType::Click, Role::Tap, [this, k, name, handler](PointerEvent&) {
      handler(k, at(name));
      return true;
    });
  }
}

void CloseUp::clueFrame(int frame, const std::string& flag) {
  usesFlags(frame, {flag});
  finishesWith(flag);
  onFrame(frame, [this, flag] {
    stop();
    MyVar::on(flag);
  });
}

void CloseUp::flagOnShow(int frame, const std::string& flag) {
  usesFlags(frame, {flag});
  finishesWith(flag);
  onFrame(frame, [flag] { MyVar::on(flag); });
}

// The button belongs to a clip further up the tree, so the setting can outlast this frame; a later
// frame that needs the other state must set it.
void CloseUp::backButtonShown(int frame, bool shown) {
  onFrame(frame, [this, shown] {
    if (rt::Clip* back = backButton()) back->visible = shown;
  });
}

// Evaluated when the frame shows. A flag that changes while the clip waits there does not update
// the child until the frame's script runs again.
void CloseUp::shownIf(int frame, const std::string& child, const std::string& flag, bool whenSet) {
  uses(frame, {child});
  usesFlags(frame, {flag});
  onFrame(frame, [this, child, flag, whenSet] { at(child)->visible = MyVar::b(flag) == whenSet; });
}

void CloseUp::shownWhile(int frame, const std::string& child, const std::string& flag) {
  shownIf(frame, child, flag, true);
}

void CloseUp::shownUntil(int frame, const std::string& child, const std::string& flag) {
  shownIf(frame, child, flag, false);
}

void CloseUp::slotFromFlag(int frame, const std::string& slot, const std::string& flag) {
  uses(frame, {slot});
  usesFlags(frame, {flag});
  onFrame(frame, [this, slot, flag] { at(slot)->gotoAndStop(MyVar::b(flag) ? 2 : 1); });
}

void CloseUp::slotsFromFlags(int frame, const std::string& slotStem, const std::string& flagStem,
                             int count) {
  for (int k = 1; k <= count; ++k)
    slotFromFlag(frame, slotStem + std::to_string(k), flagStem + std::to_string(k));
}

// Searches from the parent upwards and takes the nearest match; a close-up without a parent gets
// nullptr.
rt::Clip* CloseUp::backButton() {
  for (rt::Clip* c = parent(); c; c = c->parent())
    if (rt::Clip* back = c->child("Down_btn")) return back;
  return nullptr;
}

void CloseUp::answerWrongEntry() {
  // The children are collected now, so clips added during the shake are not moved.
  std::vector<rt::Clip*> all;
  for (int i = 0; i < numChildren(); ++i) all.push_back(childAt(i));
  answerWrongEntry(std::move(all));
}

void CloseUp::answerWrongEntry(std::vector<rt::Clip*> shaken, rt::Clip* retry) {
  if (!stage()) return;
  // A running answer ends first, so the new one starts from rest.
  if (wrongEntry_) wrongEntry_->end();
  auto a = std::make_shared<WrongEntry>();
  // restX and lastX both start at the present x, which is why the previous answer had to end
  // first: a part resting at 100 but shifted by 8.25 would otherwise take 108.25 as its rest
  // position.
  for (rt::Clip* c : shaken) a->parts.push_back({c, c->life(), c->x, c->x});
  a->lock = life();
  a->frame = currentFrame();
  a->retry = retry ? retry : backButton();
  // If the glow found is one of the answer's own, `before` stays empty, so end() clears it instead
  // of making a leftover glow permanent.
  if (a->retry) {
    a->retryLife = a->retry->life();
    // An answer of an earlier visit may still be fading there.
    if (!isAnswerGlow(a->retry->glow)) a->before = a->retry->glow;
  }
  wrongEntry_ = a;
  // Owned by the retry control: leaving the close-up mid-answer still puts
  // its glow out.
  rt::LifeToken owner = a->retry ? a->retryLife : life();
  // The value runs from 0 to 1200 over 1.2 seconds, so it is the elapsed time in milliseconds. The
  // callbacks share ownership of the answer, which keeps a replaced one valid until its tween is
  // done, and its over flag turns those late calls into nothing. `this` may be gone by then;
  // step() checks the lock's token before using it.
  stage()->tweenValue(
      owner, 0, kAnswerMs, kAnswerMs / 1000, rt::Ease::Linear,
      [a, this](double ms) { a->step(ms, this); }, [a] { a->end(); });
}
