// A renderer that draws nothing and only fingerprints what it is asked to
// draw: the window redraws and presents a frame only when its fingerprint
// differs from the last one shown, so an idle screen costs next to nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "runtime/render.h"

class FrameHash : public rt::Renderer {
 public:
  // Told of every picture on the way, so its pixels can be started early.
  std::function<void(const std::string&, const rt::Affine&, double, double)> seen;
  // The renderer that will draw the frame: it knows which pictures are
  // opaque, so the stage leaves out the same covered ones here as there.
  const rt::Renderer* drawer = nullptr;
  bool opaque(const std::string& art) const override { return drawer && drawer->opaque(art); }

  std::uint64_t value() const { return h_; }
  void begin() override { h_ = 1469598103934665603ull; }
  void end() override {}
  void art(const std::string& art, const rt::Affine& world, double w, double h, double alpha,
           const rt::Glow* glow, const rt::Iris* iris) override {
    if (seen && alpha > 0) seen(art, world, w, h);
    mix(art);
    mix(world), mix(w), mix(h), mix(alpha);
    if (glow) mix(glow->colour), mix(glow->blur), mix(glow->strength), mix(glow->inner);
    if (iris) mix(iris->centre.x), mix(iris->centre.y), mix(iris->radius);
  }
  void text(const std::string& value, const rt::TextStyle& style, const rt::Affine& world, double w,
            double h, double alpha) override {
    mix(value);
    mix(style.size), mix(style.bold), mix(style.colour), mix(static_cast<int>(style.align));
    mix(world), mix(w), mix(h), mix(alpha);
  }
  void pushClip(const rt::Rect& r) override { mix(r.x), mix(r.y), mix(r.w), mix(r.h); }
  void popClip() override { mix(0x5A); }

 private:
  template <class T>
  void mix(const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
  }
  void mix(const std::string& s) {
    for (unsigned char b : s) h_ = (h_ ^ b) * 1099511628211ull;
    mix(s.size());
  }
  void mix(const rt::Affine& m) { mix(m.a), mix(m.b), mix(m.c), mix(m.d), mix(m.tx), mix(m.ty); }
  std::uint64_t h_ = 0;
};
