#include "effects/snow_effect.h"

#include <algorithm>
#include <cmath>

#include "runtime/stage.h"

namespace effects {

// A picture shown at its natural size: the backdrop bitmap and the loaded
// background both are one.
class SnowEffect::Picture : public rt::Clip {
 public:
  std::string art;
  double w = 0, h = 0;
  void show(const std::string& a, double pw, double ph) { art = a, w = pw, h = ph; }
  void clear() { art.clear(), w = h = 0; }

 protected:
  void drawOwn(rt::Renderer& r, const rt::Affine& world, double a) const override {
    if (!art.empty() && w > 0 && h > 0) r.art(art, world, w, h, a, nullptr, nullptr);
  }
};

// One depth of flakes. The flakes are plain records, not clips: a frame
// moves numbers and draws one baked picture per flake.
class SnowEffect::FlakeLayer : public rt::Clip {
 public:
  // Flake::picture indexes both lists below, which bakeLayer() refills together in the order of
  // samples_.
  std::vector<Flake> flakes;
  std::vector<std::string> pictures;  // one per sample
  std::vector<rt::Point> sizes;

 protected:
  void drawOwn(rt::Renderer& r, const rt::Affine& world, double a) const override {
    for (const Flake& f : flakes) {
      const std::string& art = pictures[f.picture];
      if (art.empty()) continue;
      rt::Affine m = world;
      // The flake's place goes through the linear part of the world matrix, so it follows the
      // effect's scale. With a = d = 2 and b = c = 0, a flake at (10, 5) is drawn 20 right and 10
      // down of the layer's origin.
      m.tx += world.a * f.x + world.c * f.y;
      m.ty += world.b * f.x + world.d * f.y;
      r.art(art, m, sizes[f.picture].x, sizes[f.picture].y, a, nullptr, nullptr);
    }
  }
};

namespace {
// layer() returns a reference, so a depth out of range needs an object that outlives the call.
const std::vector<SnowEffect::Flake> kNoFlakes;
}

SnowEffect::SnowEffect() {
  usedW_ = askedW_ = rt::Stage::kWidth;
  usedH_ = askedH_ = rt::Stage::kHeight;
}

// The pictures live in the backend's cache: hand them back with the clip.
SnowEffect::~SnowEffect() {
  // made_ is the service build() found; pictures() asks the stage, which may be null here.
  if (!made_) return;
  for (FlakeLayer* l : layers_)
    for (const std::string& art : l->pictures) made_->release(art);
  if (loader_) made_->release(loader_->art);
  if (bgLoader_) made_->release(bgLoader_->art);
}

void SnowEffect::created() {
  scaleX = scaleY = 1;
  // Children the layout placed with the component are not part of it.
  for (int i = numChildren() - 1; i >= 0; --i) {
    // Counting down keeps the remaining indexes valid while children are removed.
    rt::Clip* c = childAt(i);
    if (c != container_ && c != loaderContainer_) removeChild(c);
  }
}

rt::Pictures* SnowEffect::pictures() const {
  return stage() ? stage()->services().pictures : nullptr;
}

// --- settings ------------------------------------------------------------------

// Setting one quantity starts a tween of both; the other one carries on from
// where it is now towards its own target, so it never jumps back.
void SnowEffect::setWind(double v) {
  if (!std::isfinite(v)) return;
  wind0_ = wind_, wind1_ = v;
  gravity0_ = gravity_;
  wgTweenCnt_ = kTweenFrames;
}

void SnowEffect::setGravity(double v) {
  if (!std::isfinite(v)) return;
  gravity0_ = gravity_, gravity1_ = v;
  wind0_ = wind_;
  wgTweenCnt_ = kTweenFrames;
}

// Only notes the wish; the next step() rescales flakes and background together. Zero is accepted;
// negative and non-finite values are ignored.
void SnowEffect::setWidth(double v) {
  if (std::isfinite(v) && v >= 0) askedW_ = v;
}

void SnowEffect::setHeight(double v) {
  if (std::isfinite(v) && v >= 0) askedH_ = v;
}

void SnowEffect::setComponentInspectorSetting(bool value) {
  if (!value) build();
}

// Sets picture scale, drift and speed alike: depth 0 gives 330 / 55 = 6, depth 31 gives 330 / 675,
// about 0.49.
double SnowEffect::sizeFactor(int depth) { return 330.0 / (55 + 20 * depth); }

// With blurCoeff 0.4 the blur falls from 5.6 at depth 0 to 0.8 at depth 6 and stays there, so the
// two branches meet without a jump.
double SnowEffect::blurOf(int depth) const {
  return depth <= 6 ? blurCoeff * (14 - 2 * depth) : 2 * blurCoeff;
}

const std::vector<SnowEffect::Flake>& SnowEffect::layer(int depth) const {
  if (depth < 0 || depth >= static_cast<int>(layers_.size())) return kNoFlakes;
  return layers_[depth]->flakes;
}

double SnowEffect::backgroundAlpha() const { return loader_ ? loader_->alpha : 0; }
std::string SnowEffect::backgroundArt() const { return loader_ ? loader_->art : std::string(); }
std::string SnowEffect::backdropArt() const { return bgLoader_ ? bgLoader_->art : std::string(); }

// A small generator of our own: the same snow on every run, in tests too.
double SnowEffect::random() { return random_.next(); }

// --- build ---------------------------------------------------------------------

void SnowEffect::build() {
  if (built_) return;
  // load(list) gets here twice, and the flag makes the second call do nothing. Changing
  // numOfFlakes or flakeSamples afterwards has no effect.
  built_ = true;
  made_ = pictures();
  auto loaderBox = std::make_unique<rt::Clip>();
  loaderContainer_ = addChild(std::move(loaderBox));
  setChildIndex(loaderContainer_, 0);
  bgLoader_ = static_cast<Picture*>(loaderContainer_->addChild(std::make_unique<Picture>()));

  // The default 1000 gives 1 + 31 = 32 flakes a layer, 1024 in all. The lower bound keeps a
  // negative count out of reserve().
  perLayer_ = std::max(0, 1 + numOfFlakes / 32);
  makeSamples();

  auto box = std::make_unique<rt::Clip>();
  box->inputEnabled = false;
  container_ = box.get();
  for (int d = 0; d < kLayers; ++d) {
    auto* l = static_cast<FlakeLayer*>(container_->addChild(std::make_unique<FlakeLayer>()));
    layers_.push_back(l);
    bakeLayer(d);
    double s = sizeFactor(d);
    l->flakes.reserve(perLayer_);
    for (int i = 0; i < perLayer_; ++i) {
      Flake f;
      // makeSamples() leaves at least one sample, so the modulo never divides by zero.
      f.picture = i % static_cast<int>(samples_.size());
      // Three draws per flake in a fixed order: an extra one would change the flakes after it.
      f.x = random() * usedW_;
      f.y = random() * usedH_;
      f.drift = -s + 2 * s * random();
      l->flakes.push_back(f);
    }
  }
  addChild(std::move(box));
  onEnterFrame([this] { step(); });
}

void SnowEffect::makeSamples() {
  rt::Pictures* p = pictures();
  samples_.clear();
  // From the last to the first, as the list was always read.
  for (auto it = flakeSamples.rbegin(); it != flakeSamples.rend(); ++it) {
    double w = 0, h = 0;
    if (p && p->assetSize(*it, w, h) && w > 0 && h > 0) {
      samples_.push_back({*it, w, h});
    } else {
      if (stage()) stage()->log("snow: no flake picture '" + *it + "', using the default flake");
      samples_.push_back({"", 10, 10});
    }
  }
  // Undoes the backward walk: samples_ follows flakeSamples, and just the log messages come last
  // to first.
  std::reverse(samples_.begin(), samples_.end());
  if (samples_.empty()) samples_.push_back({"", 10, 10});
}

void SnowEffect::bakeLayer(int d) {
  FlakeLayer* l = layers_[d];
  rt::Pictures* p = pictures();
  double b = std::max(0.0, blurOf(d));
  l->pictures.clear();
  l->sizes.clear();
  for (const Sample& s : samples_) {
    rt::FlakeRecipe r;
    r.sample = s.art;
    r.sampleW = s.w, r.sampleH = s.h;
    r.scale = sizeFactor(d) / 6;
    r.blur = b;
    // Leaves room for the blur on both sides, and the 1 makes up for the fraction the cast cuts
    // off. A sample 10 wide with blur 5.6 gives 1 + int(21.2) = 22. The scale is at most 1, so the
    // unscaled sample size is enough.
    r.w = 1 + static_cast<int>(2 * b + s.w);
    r.h = 1 + static_cast<int>(2 * b + s.h);
    r.originX = b + s.w / 2, r.originY = b + s.h / 2;
    l->pictures.push_back(p ? p->bakeFlake(r) : std::string());
    l->sizes.push_back({r.w, r.h});
  }
}

void SnowEffect::rebakeFlakes() {
  rt::Pictures* p = pictures();
  for (int d = 0; d < static_cast<int>(layers_.size()); ++d) {
    // Release first: bakeLayer() clears the list that holds the handles.
    if (p)
      for (const std::string& art : layers_[d]->pictures) p->release(art);
    bakeLayer(d);
  }
}

// --- frame step ----------------------------------------------------------------

void SnowEffect::tweenStep() {
  if (wgTweenCnt_ <= 0) return;
  // The count runs from 72 to 1, so t starts at 0 and ends at 71/72. At count 36, a wind going
  // from 0 to 2 is 1.
  double t = 1 - static_cast<double>(wgTweenCnt_) / kTweenFrames;
  --wgTweenCnt_;
  wind_ = wind0_ + t * (wind1_ - wind0_);
  gravity_ = gravity0_ + t * (gravity1_ - gravity0_);
}

void SnowEffect::step() {
  tweenStep();

  double fx = 1, fy = 1;
  // The flakes are still in the old area this frame: they wrap at its edges
  // and are then scaled into the new one.
  double oldW = usedW_, oldH = usedH_;
  if (askedW_ != usedW_ || askedH_ != usedH_) {
    // From nothing there is no factor to take: the flakes stay put.
    fx = usedW_ > 0 ? askedW_ / usedW_ : 1;
    fy = usedH_ > 0 ? askedH_ / usedH_ : 1;
    usedW_ = askedW_, usedH_ = askedH_;
    refit();
    if (transitionCnt_ >= 0 && bgLoader_ && !bgLoader_->art.empty() && bgLoader_->w > 0 &&
        bgLoader_->h > 0) {
      bgLoader_->scaleX = usedW_ / bgLoader_->w;
      bgLoader_->scaleY = usedH_ / bgLoader_->h;
    }
    ticker_ = 0;
  }

  if (transitionCnt_ >= 0) {
    double frames = rt::Stage::kFps * transitionDuration;
    if (loader_) loader_->alpha = frames > 0 ? 1 - transitionCnt_ / frames : 1;
    --transitionCnt_;
  }

  if (!container_ || container_->parent() != this || !container_->visible) return;
  ticker_ ^= 1;
  moveFlakes(fx, fy, oldW, oldH);

  if (loadCnt_ < 0) {
    // Under an overlay that hides the whole stage the next picture would
    // be rasterised for no one: it comes when the stage shows again.
    if (!loadList_.empty() && !(stage() && stage()->unseen())) loadNext();
  } else {
    --loadCnt_;
  }
}

void SnowEffect::moveFlakes(double fx, double fy, double w, double h) {
  for (int d = 0; d < static_cast<int>(layers_.size()); ++d) {
    // Depths 0 to 7 move every frame. Deeper ones take a double step every second frame: the same
    // average speed for half the work.
    int mult = d < 8 ? 1 : ticker_ == 1 ? 2 : 0;
    if (mult == 0 && fx == 1 && fy == 1) continue;
    double s = sizeFactor(d);
    double wind = s * wind_ * mult, fall = s * gravity_ * mult;
    for (Flake& f : layers_[d]->flakes) {
      f.x += f.drift * mult + wind;
      f.y += fall;
      // In an area 500 wide, x = 501 becomes -16 and x = -17 becomes 500. A flake leaving the
      // bottom keeps its column.
      if (f.y > h) f.y = -16;
      if (f.x > w)
        f.x = -16;
      else if (f.x < -16)
        f.x = w;
      f.x *= fx;
      f.y *= fy;
    }
  }
}

// --- background list -------------------------------------------------------------

void SnowEffect::load(const std::string& list) {
  XmlEntries read = readXmlEntries(list);
  for (const std::string& why : read.problems)
    if (stage()) stage()->log("snow: background list: " + why);
  loadList_ = std::move(read.entries);
  loadId_ = 0;
  // Needed even when the list came out empty: load() then returns early, and the snow should fall
  // anyway.
  build();
  load();
}

void SnowEffect::load() {
  if (loadList_.empty()) return;
  build();
  loadNext();
}

void SnowEffect::loadNext() {
  if (loadList_.empty()) return;
  if (loadId_ >= static_cast<int>(loadList_.size())) loadId_ = 0;
  current_ = loadId_;
  const XmlEntry& e = loadList_[loadId_];
  loadId_ = (loadId_ + 1) % static_cast<int>(loadList_.size());

  std::optional<double> duration = readNumber(e.get("duration"));
  double seconds = duration && *duration > 3 ? *duration : 10;
  loadCnt_ = static_cast<int>(std::min(seconds * rt::Stage::kFps, 1e9));
  if (auto w = readNumber(e.get("wind"))) setWind(*w);
  if (auto g = readNumber(e.get("gravity"))) setGravity(*g);

  if (loader_) {
    keepBackdrop();
  } else {
    loader_ = static_cast<Picture*>(loaderContainer_->addChild(std::make_unique<Picture>()));
  }

  rt::Pictures* p = pictures();
  std::optional<std::string> url = e.get("url");
  int request = ++request_;
  if (!p) {
    if (stage()) stage()->log("snow: no picture service; background not shown");
    return;
  }
  if (!url || url->empty()) {
    pictureLoaded({false, "", 0, 0, "the entry has no url"}, request);
    return;
  }
  p->load(*url, [this, p, life = life(), request](const rt::LoadResult& r) {
    // A picture that arrives after the effect is gone is still given back.
    if (!life.expired())
      pictureLoaded(r, request);
    else if (r.ok)
      p->release(r.art);
  });
}

// The picture that was showing becomes the still backdrop the next one
// fades in over.
void SnowEffect::keepBackdrop() {
  rt::Pictures* p = pictures();
  if (!p) return;
  int w = static_cast<int>(usedW_), h = static_cast<int>(usedH_);
  if (w <= 0 || h <= 0) return;
  bool reuse = !bgLoader_->art.empty() && bgLoader_->w == w && bgLoader_->h == h;
  if (!reuse) {
    if (!bgLoader_->art.empty()) p->release(bgLoader_->art);
    bgLoader_->show(p->makeBitmap(w, h, 0xFFFFFF), w, h);
  }
  if (!loader_->art.empty()) {
    // Uses the picture's own placement, so the copy matches what was on screen.
    rt::Affine m = rt::Affine::make(loader_->x, loader_->y, loader_->scaleX, loader_->scaleY, 0);
    p->drawInto(bgLoader_->art, loader_->art, loader_->w, loader_->h, m);
    p->release(loader_->art);
  }
  bgLoader_->x = bgLoader_->y = 0;
  bgLoader_->scaleX = bgLoader_->scaleY = 1;
  // The handle was just released; keeping it would make the destructor release it again.
  loader_->clear();
}

void SnowEffect::pictureLoaded(const rt::LoadResult& r, int request) {
  rt::Pictures* p = pictures();
  if (request != request_) {
    // A newer entry came up while this one was loading: drop it.
    if (r.ok && p) p->release(r.art);
    return;
  }
  if (r.ok && p && (r.w <= 0 || r.h <= 0)) p->release(r.art);
  if (!r.ok || r.w <= 0 || r.h <= 0) {
    if (stage()) stage()->log("snow: background did not load: " + r.error);
    return;
  }
  if (container_) container_->visible = true;
  loader_->show(r.art, r.w, r.h);
  // Starts unseen; step() raises the alpha as transitionCnt_ runs down.
  loader_->alpha = 0;
  transitionCnt_ = static_cast<int>(rt::Stage::kFps * std::max(0.0, transitionDuration));
  refit();
}

void SnowEffect::refit() {
  if (!loader_ || loader_->w <= 0 || loader_->h <= 0) return;
  // The larger factor covers the whole area and centres the overhang. A 400 x 400 picture in 800 x
  // 600 gets max(2, 1.5) = 2, so x = 0 and y = -100.
  double scale = std::max(usedW_ / loader_->w, usedH_ / loader_->h);
  loader_->scaleX = loader_->scaleY = scale;
  loader_->x = (usedW_ - loader_->w * scale) / 2;
  loader_->y = (usedH_ - loader_->h * scale) / 2;
}

}  // namespace effects
