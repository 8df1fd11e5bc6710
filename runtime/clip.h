// A Clip is a node of the display tree: a name, a transform, children in
// stacking order and a timeline of numbered frames (from 1) with labels.
//
// Owns: its children (created from the layout when their frame span is
// entered, discarded when it is left) and its frame scripts and handlers.
// Called by: behaviour classes (which derive from Clip and attach scripts in
// their constructor) and by the Stage, which steps timelines and routes
// pointer input. Going to a frame first reconciles the children (new ones
// are made and placed), then runs the frame's entry script, then the new
// children's own frame-1 scripts: a script finds its frame's children made,
// and their set-up has the last word over what the parent did to them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/layout.h"
#include "runtime/render.h"

namespace rt {

class Stage;
class Clip;

enum class PointerType { Down = 0, Up, Click, Move };
constexpr int kPointerTypes = 4;

struct PointerEvent {
  PointerType type = PointerType::Down;
  Point stage;                    // where, in stage units
  Clip* target = nullptr;         // the clip that was hit (deepest)
  Clip* currentTarget = nullptr;  // the clip whose handler runs now
};

using PointerHandler = std::function<void(PointerEvent&)>;

// Children (paths of instance names) a class's scripts use on a frame, given
// by number or label; frame 0 with an empty label means every frame. A need
// that claims an event of its child (a handler) names the event and the
// block that claims it: two blocks claiming one event of one child would
// silently replace each other's handler, so the registry rejects that.
struct Needs {
  int frame = 0;
  std::string label;
  std::vector<std::string> children;
  int event = -1;     // a PointerType, or -1 for no claim
  int claimant = -1;  // which block of the class claims it
  // The game's names the block uses, checked against what the game knows
  // (Registry::Names): game flags it reads or writes, item ids it takes or
  // gives, and for a pick-up the item whose picture children[0] must show.
  std::vector<std::string> flags;
  std::vector<int> items;
  int picture = 0;
  // Names the class looked up that the game does not have ("item 'plat'").
  std::vector<std::string> missing;
};

// Held by timers, tweens and deferred calls: expires when the clip is
// discarded, so a callback never reaches a dead clip.
using LifeToken = std::weak_ptr<void>;

struct TextField {
  std::string value;
  TextStyle style;
};

class Clip {
 public:
  Clip();
  virtual ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // --- identity and tree -------------------------------------------------
  const std::string& name() const { return name_; }
  const std::string& className() const;
  Clip* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  // The top of the tree this clip hangs in (the game's root object).
  Clip* root();
  bool alive() const { return alive_; }
  LifeToken life() const { return life_; }
  const ClassDef* def() const { return def_; }
  // What the class's scripts use, as its blocks recorded it (see Registry).
  virtual std::vector<Needs> declaredNeeds() const { return {}; }

  int numChildren() const { return static_cast<int>(children_.size()); }
  Clip* childAt(int index) const;
  Clip* child(const std::string& name) const;  // nullptr when absent
  // Path of instance names joined by '/'. find() returns nullptr on a miss;
  // at() logs the miss and returns a detached stand-in, so a script that
  // names something missing does nothing instead of crashing.
  Clip* find(const std::string& path);
  Clip* at(const std::string& path);
  int childIndex(const Clip* c) const;
  void setChildIndex(Clip* c, int index);
  void bringToFront(Clip* c);
  // Path from the root, for messages.
  std::string path() const;

  // --- timeline ----------------------------------------------------------
  int currentFrame() const { return frame_; }
  int totalFrames() const;
  std::string currentLabel() const;  // the label of the frame shown, or ""
  int frameOf(const std::string& label) const;
  void gotoAndStop(int frame);
  void gotoAndStop(const std::string& label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(const std::string& label);
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  void nextFrame();  // stays on the last frame
  void prevFrame();  // stays on frame 1
  // The entry script of a frame; one per frame, a new one replaces the old.
  void frameScript(int frame, std::function<void()> script);

  // --- display -----------------------------------------------------------
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  // false: this clip and all its children take no pointer input; taps go
  // through to what lies beneath.
  bool inputEnabled = true;
  bool handCursor = false;
  bool tabEnabled = true;
  std::optional<Glow> glow;
  std::optional<Iris> iris;  // in this clip's local units
  // A window in the parent's units outside which this clip neither draws nor
  // takes input (a scrolling list moves under a still window).
  std::optional<Rect> mask;

  Affine localTransform() const;
  Affine worldTransform() const;
  // Art shown on the current frame ("" = none) and its box.
  std::string currentArt() const;
  Rect artBox() const;  // local units
  // Bounds of everything drawn, in stage units; empty when nothing shows.
  Rect bounds() const;
  // Pixel-exact: do the drawn shapes of the two clips overlap anywhere?
  bool overlaps(const Clip& other) const;
  // Does this clip's drawn subtree cover the stage point?
  bool covers(Point stagePoint) const;

  // --- text --------------------------------------------------------------
  bool isText() const { return text_.has_value(); }
  void setText(const std::string& value);
  std::string text() const { return text_ ? text_->value : std::string(); }
  TextField* textField() { return text_ ? &*text_ : nullptr; }

  // --- events ------------------------------------------------------------
  // One handler per event type: arming again replaces the old handler, so
  // a button armed twice still acts once per tap.
  void on(PointerType type, PointerHandler handler);
  void off(PointerType type);
  bool hasHandler(PointerType type) const;
  // A tappable button: the handler plus the hand cursor.
  void arm(PointerType type, PointerHandler handler) {
    on(type, std::move(handler));
    handCursor = true;
  }
  // No handler of any type and no hand cursor.
  void disarm() {
    for (auto& h : handlers_) h = nullptr;
    handCursor = false;
  }
  // Called once per display frame while the clip lives.
  void onEnterFrame(std::function<void()> fn) { enterFrame_ = std::move(fn); }
  void offEnterFrame() { enterFrame_ = nullptr; }
  bool hasEnterFrame() const { return static_cast<bool>(enterFrame_); }

  // Adds a clip made outside the layout (drag copies, test fixtures).
  Clip* addChild(std::unique_ptr<Clip> c);
  // Discards a child at once (it leaves the tree; memory goes at the next
  // safe point).
  void removeChild(Clip* c);

 protected:
  // Hook for behaviour classes: runs once the clip is placed in the tree and
  // its frame-1 children exist, before the frame-1 script.
  virtual void created() {}
  // Hook for clips that draw something of their own (not layout art): runs
  // after the clip's art and text, before its children.
  virtual void drawOwn(Renderer& r, const Affine& world, double alpha) const {
    (void)r, (void)world, (void)alpha;
  }

 private:
  friend class Stage;
  void enterFrame(int frame, bool force);
  int labelledFrame(const std::string& label);
  void build();
  void start();
  void startAll(const std::vector<Clip*>& fresh);
  void runScript();
  std::vector<Clip*> reconcileChildren();
  void applyMotion();
  void discard();
  void renderInto(Renderer& r, const Affine& parentWorld, double parentAlpha, const Glow* glow,
                  const Iris* iris, const Affine* irisSpace) const;
  Clip* hitTarget(Point stagePoint, const Affine& parentWorld);
  bool ownArtCovers(Point stagePoint, const Affine& world) const;
  bool coversFrom(Point stagePoint, const Affine& parentWorld) const;

  std::string name_;
  const ClassDef* def_ = nullptr;
  Clip* parent_ = nullptr;
  Stage* stage_ = nullptr;
  bool alive_ = true;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::vector<std::unique_ptr<Clip>> children_;
  // Which declaration each child came from (-1 for added clips).
  std::vector<int> declIndex_;
  int frame_ = 0;
  bool playing_ = false;
  int entries_ = 0;  // counts frame entries: a script that moved on is seen
  std::vector<std::function<void()>> scripts_;
  PointerHandler handlers_[kPointerTypes];
  std::function<void()> enterFrame_;
  std::optional<TextField> text_;
  bool createdDone_ = false;
  // Made with its subtree, its frame-1 script not yet run.
  bool pendingStart_ = false;
  std::vector<Clip*> pending_;
};

}  // namespace rt
