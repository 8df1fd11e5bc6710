// What the runtime needs from a backend to draw and hit-test: an art source
// that answers "is this pixel of that picture covered" (hit-testing against
// what is drawn) and a renderer the stage walks the tree into. The SDL
// backend implements both; tests use the box-shaped fake in fakes.h.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/geometry.h"

namespace rt {

// 0xRRGGBB colours.
using Colour = std::uint32_t;

struct Glow {
  Colour colour = 0xF2B134;
  double blur = 8;      // radius in stage units
  double strength = 2;  // opacity multiplier, 1 = plain
  bool inner = false;
};

struct TextStyle {
  double size = 24;
  bool bold = false;
  Colour colour = 0x2B2B2B;
  enum Align { Left, Centre, Right } align = Left;
};

class ArtSource {
 public:
  virtual ~ArtSource() = default;
  virtual bool has(const std::string& art) const = 0;
  // Coverage 0..1 of the picture at (u, v), both 0..1 across its box.
  virtual double coverage(const std::string& art, double u, double v) const = 0;
};

// A circle through which a clip is seen (the iris reveal); radius < 0 = none.
struct Iris {
  Point centre;
  double radius = -1;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void begin() = 0;
  // As begin(), for a frame whose pictures cover the whole stage: clearing
  // first would be wasted.
  virtual void beginCovered() { begin(); }
  // Draws the picture into the local box (0,0,w,h) under the transform.
  virtual void art(const std::string& art, const Affine& world, double w, double h, double alpha,
                   const Glow* glow, const Iris* iris) = 0;
  virtual void text(const std::string& value, const TextStyle& style, const Affine& world, double w,
                    double h, double alpha) = 0;
  virtual void end() = 0;
  // Restrict drawing to a stage rectangle until the matching popClip();
  // nested clips intersect.
  virtual void pushClip(const Rect& stageRect) { (void)stageRect; }
  virtual void popClip() {}
  // True when the picture covers every pixel of its box; the stage then
  // skips whatever a full-stage opaque picture hides. False when unsure.
  virtual bool opaque(const std::string& art) const {
    (void)art;
    return false;
  }
};

}  // namespace rt
