/*
 * Runs a tree of clips, each owning its children and showing one frame of its class definition's
 * timeline. A new child is first built, which makes its subtree without running scripts, and then
 * started, which runs them from the top down; later moves go through enterFrame, which swaps
 * children, applies motion and runs the frame's script. children_ and declIndex_ are parallel and
 * must change together. Scripts may navigate or remove clips while these methods run, so entries_,
 * alive_ and the life tokens are checked again afterwards. Drawing, bounds and hit tests walk the
 * same tree, passing the parent's transform down.
 */
#include "runtime/clip.h"

#include <algorithm>
#include <cmath>

#include "runtime/stage.h"

namespace rt {

namespace {
// className() returns a reference, so a clip without a definition needs a string that outlives the
// call.
const std::string kNoClass;
}

Clip::Clip() = default;
Clip::~Clip() = default;

const std::string& Clip::className() const { return def_ ? def_->name : kNoClass; }

Clip* Clip::root() {
  Clip* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

Clip* Clip::childAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index].get();
}

// With duplicate names the lowest in the stacking order wins.
Clip* Clip::child(const std::string& childName) const {
  for (auto& c : children_)
    if (c->name_ == childName) return c.get();
  return nullptr;
}

// Empty steps are skipped: "" gives this clip, and "a//b/" gives the same as "a/b". A missing step
// ends the walk with null.
Clip* Clip::find(const std::string& p) {
  Clip* c = this;
  size_t start = 0;
  while (c && start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string step =
        p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!step.empty()) c = c->child(step);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return c;
}

Clip* Clip::at(const std::string& p) {
  if (Clip* c = find(p)) return c;
  if (!stage_) return this;
  stage_->log("no clip '" + p + "' under " + (parent_ ? path() : std::string("the root")));
  return stage_->standIn();
}

int Clip::childIndex(const Clip* c) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == c) return i;
  return -1;
}

// The index is the place after the move: in [a, b, c], moving a to 2 first leaves [b, c], then
// inserts at 2 for [b, c, a]. A clip that is not a child here is ignored.
void Clip::setChildIndex(Clip* c, int index) {
  int from = childIndex(c);
  if (from < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  auto ptr = std::move(children_[from]);
  int decl = declIndex_[from];
  children_.erase(children_.begin() + from);
  declIndex_.erase(declIndex_.begin() + from);
  children_.insert(children_.begin() + index, std::move(ptr));
  declIndex_.insert(declIndex_.begin() + index, decl);
}

void Clip::bringToFront(Clip* c) { setChildIndex(c, numChildren() - 1); }

// The root's name is left out below it, so the result can be passed to the root's find(), as in
// "pannals/content".
std::string Clip::path() const {
  if (!parent_) return name_;
  std::string up = parent_->parent_ ? parent_->path() + "/" : std::string();
  return up + name_;
}

// --- timeline --------------------------------------------------------------

int Clip::totalFrames() const { return def_ ? def_->frames : 1; }

std::string Clip::currentLabel() const { return def_ ? def_->labelOf(frame_) : std::string(); }

int Clip::frameOf(const std::string& label) const { return def_ ? def_->frameOf(label) : 0; }

void Clip::gotoAndStop(int f) {
  // Set before the frame is entered, so a script on that frame that starts playback has the last
  // word.
  playing_ = false;
  enterFrame(f, false);
}

void Clip::gotoAndStop(const std::string& label) {
  if (int f = labelledFrame(label)) gotoAndStop(f);
}

// The frame of a label, or 0 with a log line: a script naming a label the
// layout lacks stays where it is.
int Clip::labelledFrame(const std::string& label) {
  int f = frameOf(label);
  if (f == 0 && stage_) stage_->log(path() + ": no frame labelled '" + label + "'");
  return f;
}

void Clip::gotoAndPlay(int f) {
  playing_ = true;
  enterFrame(f, false);
}

void Clip::gotoAndPlay(const std::string& label) {
  if (int f = labelledFrame(label)) gotoAndPlay(f);
}

void Clip::nextFrame() {
  playing_ = false;
  if (frame_ < totalFrames()) enterFrame(frame_ + 1, false);
}

void Clip::prevFrame() {
  playing_ = false;
  if (frame_ > 1) enterFrame(frame_ - 1, false);
}

// Only stores the script, replacing an earlier one for that frame; it runs when the frame is next
// entered. Frames count from 1 and slots from 0, so frame 3 grows an empty list to three and fills
// slot 2.
void Clip::frameScript(int f, std::function<void()> script) {
  if (f < 1) return;
  if (static_cast<int>(scripts_.size()) < f) scripts_.resize(f);
  scripts_[f - 1] = std::move(script);
}

// Going to the frame already shown keeps the children and does not run the script again unless
// force is set. An out-of-range number is clamped to the first or last frame.
void Clip::enterFrame(int f, bool force) {
  if (!alive_) return;
  f = std::clamp(f, 1, totalFrames());
  bool changed = f != frame_;
  frame_ = f;
  // Identifies this entry. If created() jumps from frame 1 to 3, the inner call runs frame 3's
  // script and raises entries_, so the outer call sees a stale serial and does not run it a second
  // time.
  int serial = ++entries_;
  std::vector<Clip*> fresh;
  if (pendingStart_) {
    // Sent to another frame before it ever started: its first frame's
    // children still need their start.
    pendingStart_ = false;
    // With pendingStart_ cleared, a later start() returns at once, so these children are started
    // from here instead.
    fresh = std::move(pending_);
    pending_.clear();
  }
  if (changed || force) {
    auto made = reconcileChildren();
    fresh.insert(fresh.end(), made.begin(), made.end());
    applyMotion();
  }
  // created() runs once in a clip's life, from here or from start(), whichever comes first, and
  // before any frame script.
  if (!createdDone_) {
    createdDone_ = true;
    created();
  }
  if ((changed || force) && alive_ && serial == entries_) runScript();
  startAll(fresh);
}

void Clip::runScript() {
  if (frame_ - 1 < static_cast<int>(scripts_.size()) && scripts_[frame_ - 1]) {
    auto script = scripts_[frame_ - 1];  // a copy: the script may replace itself
    script();
  }
}

// A new child's whole subtree is made first; scripts then run from the top
// down, so each script finds everything below it made and a child's own
// set-up comes after what its parent did.
void Clip::build() {
  // addChild takes frame 0 to mean not yet built, so this also keeps it from building the clip
  // twice.
  frame_ = 1;
  pendingStart_ = true;
  pending_ = reconcileChildren();
  applyMotion();
}

void Clip::start() {
  if (!pendingStart_ || !alive_) return;
  pendingStart_ = false;
  auto fresh = std::move(pending_);
  pending_.clear();
  // Set before created() and the frame 1 script, so a stop() in either takes effect.
  playing_ = def_ && def_->autoplay;
  int serial = ++entries_;
  if (!createdDone_) {
    createdDone_ = true;
    created();
  }
  if (alive_ && serial == entries_) runScript();
  startAll(fresh);
}

// Starting one child can run a script that removes a sibling or this clip. The tokens are all
// taken beforehand, so a child that has died meanwhile is passed over.
void Clip::startAll(const std::vector<Clip*>& fresh) {
  std::vector<LifeToken> lives;
  for (Clip* c : fresh) lives.push_back(c->life());
  for (size_t i = 0; i < fresh.size(); ++i)
    if (alive_ && !lives[i].expired()) fresh[i]->start();
}

// Matches the declared children to frame_ and returns the new ones, built but not started. Spans
// include both ends: a child declared for frames 2 to 5 stays the same object from 3 to 5, goes at
// 6, and is made afresh on a return to 4.
std::vector<Clip*> Clip::reconcileChildren() {
  std::vector<Clip*> fresh;
  if (!def_ || !stage_) return fresh;
  const auto& decls = def_->children;
  // Leaving a span: discard first, so names are free for the new children.
  for (int i = numChildren() - 1; i >= 0; --i) {
    int d = declIndex_[i];
    // Children added by code carry -1 and stay through frame changes.
    if (d < 0) continue;
    if (decls[d].from <= frame_ && frame_ <= decls[d].to) continue;
    // This erases slot i, so the loop counts down to keep the indexes still to be visited valid.
    removeChild(children_[i].get());
  }
  for (int d = 0; d < static_cast<int>(decls.size()); ++d) {
    const ChildDecl& decl = decls[d];
    if (decl.from > frame_ || frame_ > decl.to) continue;
    // Already present, so it keeps its state. A declared child that a script removed is not found
    // here and comes back at the next frame change within its span.
    if (std::find(declIndex_.begin(), declIndex_.end(), d) != declIndex_.end()) continue;
    const ClassDef* cdef = stage_->layouts().resolve(decl);
    if (!cdef) {
      stage_->log(path() + ": child '" + decl.name + "' has unknown class " + decl.className);
      // A bare clip keeps the declared name, so lookups by that name still succeed.
      cdef = &ClassDef::bare();
    }
    auto c = stage_->make(*cdef, decl.name);
    c->x = decl.x, c->y = decl.y, c->scaleX = decl.scaleX, c->scaleY = decl.scaleY;
    c->rotation = decl.rotation, c->alpha = decl.alpha, c->visible = decl.visible;
    c->mask = decl.mask;
    c->parent_ = this;
    // Stacking follows declaration order among declared children.
    int pos = 0;
    // With declarations 0 and 2 present, a new 1 gets position 1, between them.
    for (int i = 0; i < numChildren(); ++i)
      if (declIndex_[i] < d) pos = i + 1;
    fresh.push_back(c.get());
    children_.insert(children_.begin() + pos, std::move(c));
    declIndex_.insert(declIndex_.begin() + pos, d);
  }
  for (Clip* c : fresh) c->build();
  return fresh;
}

// Keyed properties are written again at each frame change, over whatever a script had set; a
// property that no key names is left alone.
void Clip::applyMotion() {
  if (!def_) return;
  for (int i = 0; i < numChildren(); ++i) {
    int d = declIndex_[i];
    if (d < 0 || def_->children[d].motion.empty()) continue;
    const auto& keys = def_->children[d].motion;
    Clip* c = children_[i].get();
    // Each property uses only the keys that name it, which must be in frame order. With x 0 at
    // frame 1 and 100 at frame 11, frame 6 gives t = 0.5 and x = 50. Outside the keys the nearest
    // one's value holds.
    auto prop = [&](std::optional<double> MotionKey::*field, double& out) {
      const MotionKey* before = nullptr;
      const MotionKey* after = nullptr;
      for (auto& k : keys) {
        if (!(k.*field)) continue;
        if (k.frame <= frame_)
          before = &k;
        else if (!after)
          after = &k;
      }
      if (before && after) {
        double t = double(frame_ - before->frame) / double(after->frame - before->frame);
        out = *(before->*field) + (*(after->*field) - *(before->*field)) * t;
      } else if (before) {
        out = *(before->*field);
      } else if (after) {
        out = *(after->*field);
      }
    };
    prop(&MotionKey::x, c->x);
    prop(&MotionKey::y, c->y);
    prop(&MotionKey::scaleX, c->scaleX);
    prop(&MotionKey::scaleY, c->scaleY);
    prop(&MotionKey::rotation, c->rotation);
    prop(&MotionKey::alpha, c->alpha);
  }
}

// Resetting life_ expires the tokens others hold on this clip, and the whole subtree dies with it.
// The objects themselves are not freed here.
void Clip::discard() {
  if (!alive_) return;
  alive_ = false;
  life_.reset();
  for (auto& c : children_) c->discard();
}

// The clip must not be null. It goes on top of its siblings, and only one that was never built is
// built and started.
Clip* Clip::addChild(std::unique_ptr<Clip> c) {
  Clip* raw = c.get();
  raw->parent_ = this;
  raw->stage_ = stage_;
  children_.push_back(std::move(c));
  declIndex_.push_back(-1);
  if (raw->frame_ == 0) {
    raw->build();
    raw->start();
  }
  return raw;
}

void Clip::removeChild(Clip* c) {
  int i = childIndex(c);
  if (i < 0) return;
  auto ptr = std::move(children_[i]);
  children_.erase(children_.begin() + i);
  declIndex_.erase(declIndex_.begin() + i);
  ptr->discard();
  // Ownership passes to the stage because the clip's own script may be what removed it, and
  // enterFrame still reads alive_ when that script returns.
  if (stage_) stage_->bury(std::move(ptr));
}

// --- display ---------------------------------------------------------------

Affine Clip::localTransform() const { return Affine::make(x, y, scaleX, scaleY, rotation); }

Affine Clip::worldTransform() const {
  Affine m = localTransform();
  for (const Clip* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

std::string Clip::currentArt() const { return def_ ? def_->artAt(frame_) : std::string(); }

// The anchor (ax, ay) is the clip's origin: art of 100 by 60 anchored at (50, 30) spans -50 to 50
// and -30 to 30.
Rect Clip::artBox() const {
  if (!def_) return {};
  return {-def_->ax, -def_->ay, def_->w, def_->h};
}

namespace {

Rect boundsOf(const Clip& c, const Affine& parentWorld) {
  if (!c.visible) return {};
  Affine world = parentWorld * c.localTransform();
  Rect r;
  bool drawsBox = !c.currentArt().empty() || c.isText() || (c.def() && c.def()->hitArea);
  if (drawsBox) r = world.map(c.artBox());
  for (int i = 0; i < c.numChildren(); ++i) r = r.united(boundsOf(*c.childAt(i), world));
  // A mask is given in the parent's units, so it is mapped by the parent's transform and not by
  // the clip's own.
  if (c.mask) r = r.intersected(parentWorld.map(*c.mask));
  return r;
}

}  // namespace

// Ancestors supply only their transform; their masks and visibility do not affect the result.
Rect Clip::bounds() const {
  Affine parentWorld = parent_ ? parent_->worldTransform() : Affine{};
  return boundsOf(*this, parentWorld);
}

bool Clip::ownArtCovers(Point p, const Affine& world) const {
  std::string art = currentArt();
  if (!def_ || def_->w <= 0 || def_->h <= 0) return false;
  if (art.empty() && !def_->hitArea) return false;
  Point l = world.inverse().apply(p);
  // Turns the point into fractions of the box: with w 100 and ax 50, a local x of 25 gives u =
  // 0.75. The right and bottom edges lie outside.
  double u = (l.x + def_->ax) / def_->w, v = (l.y + def_->ay) / def_->h;
  if (u < 0 || v < 0 || u >= 1 || v >= 1) return false;
  // A hit area counts as solid all over, as does art when there is no art store to ask for its
  // coverage.
  if (def_->hitArea || !stage_ || !stage_->art()) return true;
  return stage_->art()->coverage(art, u, v) > 0.25;
}

// Purely a question of shape: unlike hitTarget, it ignores inputEnabled and counts text clips that
// have art or a hit area.
bool Clip::coversFrom(Point p, const Affine& parentWorld) const {
  if (!visible) return false;
  if (mask && !parentWorld.map(*mask).contains(p)) return false;
  Affine world = parentWorld * localTransform();
  for (int i = numChildren() - 1; i >= 0; --i)
    if (children_[i]->coversFrom(p, world)) return true;
  return ownArtCovers(p, world);
}

bool Clip::covers(Point p) const {
  return coversFrom(p, parent_ ? parent_->worldTransform() : Affine{});
}

bool Clip::overlaps(const Clip& other) const {
  Rect r = bounds().intersected(other.bounds());
  if (r.empty()) return false;
  Affine mine = parent_ ? parent_->worldTransform() : Affine{};
  Affine theirs = other.parent_ ? other.parent_->worldTransform() : Affine{};
  // Sample the shared box on a grid of at most 64 x 64 points.
  double step = std::max(1.0, std::max(r.w, r.h) / 64.0);
  // A shared box of 320 by 100 gives step 5 and 64 by 20 samples at cell centres, so an overlap
  // thinner than a step can fall between them.
  for (double yy = r.y + step / 2; yy < r.y + r.h; yy += step)
    for (double xx = r.x + step / 2; xx < r.x + r.w; xx += step)
      if (coversFrom({xx, yy}, mine) && other.coversFrom({xx, yy}, theirs)) return true;
  return false;
}

Clip* Clip::hitTarget(Point p, const Affine& parentWorld) {
  // Input switched off on a clip blocks its whole subtree, which is how DisabledFunc on the game
  // stops presses below it.
  if (!visible || !inputEnabled || !alive_) return nullptr;
  if (mask && !parentWorld.map(*mask).contains(p)) return nullptr;
  Affine world = parentWorld * localTransform();
  // Later children are drawn on top, so they are asked first.
  for (int i = numChildren() - 1; i >= 0; --i)
    if (Clip* t = children_[i]->hitTarget(p, world)) return t;
  // Text never takes the pointer, so a press on it goes to what lies behind.
  if (isText()) return nullptr;
  return ownArtCovers(p, world) ? this : nullptr;
}

void Clip::renderInto(Renderer& r, const Affine& parentWorld, double parentAlpha,
                      const Glow* inheritedGlow, const Iris* inheritedIris,
                      const Affine* irisSpace) const {
  if (!visible) return;
  Affine world = parentWorld * localTransform();
  double a = parentAlpha * alpha;
  if (a <= 0.001) return;
  const Glow* g = glow ? &*glow : inheritedGlow;
  // The clip's own glow wins, then the current frame's, then the one inherited.
  if (!glow && def_ && def_->glowAt(frame_)) g = def_->glowAt(frame_);
  const Iris* ir = inheritedIris;
  const Affine* space = irisSpace;
  // space points at this call's local, which stays valid because only the recursion below uses it.
  if (iris) ir = &*iris, space = &world;
  // A closed iris hides the subtree. The early returns must stay above pushClip, or a clip region
  // would be left without its popClip.
  if (ir && ir->radius == 0) return;
  if (mask) r.pushClip(parentWorld.map(*mask));
  Affine box = world * Affine{1, 0, 0, 1, def_ ? -def_->ax : 0, def_ ? -def_->ay : 0};
  std::string art = currentArt();
  if (!art.empty() && def_) {
    if (ir && space) {
      // The opening is given in the masked clip's units; carry it into this
      // art's box.
      Iris local;
      local.centre = box.inverse().apply(space->apply(ir->centre));
      // Radius 100 under scale 2, drawn in a box of scale 0.5, becomes 400. The lower limit
      // prevents division by zero when the box has no width.
      local.radius = ir->radius * space->scaleX() / std::max(1e-9, box.scaleX());
      r.art(art, box, def_->w, def_->h, a, g, &local);
    } else {
      r.art(art, box, def_->w, def_->h, a, g, nullptr);
    }
  }
  if (text_ && def_) r.text(text_->value, text_->style, box, def_->w, def_->h, a);
  drawOwn(r, world, a);
  // Children come last and so cover this clip's art, text and own drawing.
  for (auto& c : children_) c->renderInto(r, world, a, g, ir, space);
  if (mask) r.popClip();
}

// --- text and events ---------------------------------------------------------

void Clip::setText(const std::string& value) {
  // The first call makes the text field with default style; later calls change only the value.
  if (!text_) text_ = TextField{};
  text_->value = value;
}

// One handler is held per type, so a second call replaces the first.
void Clip::on(PointerType type, PointerHandler handler) {
  handlers_[static_cast<int>(type)] = std::move(handler);
}

void Clip::off(PointerType type) { handlers_[static_cast<int>(type)] = nullptr; }

bool Clip::hasHandler(PointerType type) const {
  return static_cast<bool>(handlers_[static_cast<int>(type)]);
}

}  // namespace rt
