// The frame as a flat list of records for the page to draw on its canvas:
// the runtime renders into it as into any renderer. Each record is
// kRecord numbers (see host/draw.js for the same layout); texts go into a
// UTF-8 buffer that text records point into. What lies wholly off the stage
// or outside the clip rectangle in force is left out.
#pragma once

#include <string>
#include <vector>

#include "backends/web/web_art.h"
#include "runtime/render.h"

class DrawList : public rt::Renderer {
 public:
  enum Op { Art = 1, Text = 2, PushClip = 3, PopClip = 4 };
  // op, art or text offset, text length, a, b, c, d, tx, ty, w, h, alpha,
  // then glow (colour, blur, strength, inner; blur < 0 for none) or text
  // style (size, bold, colour, align), then iris (x, y, radius < 0 for none).
  static constexpr int kRecord = 19;

  explicit DrawList(const WebArt& art) : art_(art) {}

  void begin() override;
  void end() override {}
  void art(const std::string& art, const rt::Affine& world, double w, double h, double alpha,
           const rt::Glow* glow, const rt::Iris* iris) override;
  void text(const std::string& value, const rt::TextStyle& style, const rt::Affine& world, double w,
            double h, double alpha) override;
  void pushClip(const rt::Rect& r) override;
  void popClip() override;

  const double* records() const { return records_.data(); }
  int count() const { return static_cast<int>(records_.size() / kRecord); }
  const char* texts() const { return texts_.data(); }

 private:
  double* add(Op op);
  bool onStage(const rt::Rect& bounds) const;

  const WebArt& art_;
  std::vector<double> records_;
  std::string texts_;
  std::vector<rt::Rect> clips_;
};
