// The layout of every clip class: frame count, labels, the art each frame
// shows, the box it is drawn in, text fields and the children declared with
// the frame span they live on. Loaded from assets/layout/*.json; behaviour
// lives in C++ (see registry.h). A bad definition is reported by value, a
// message naming the file and the entry; nothing here throws.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/render.h"

namespace rt {

struct ClassDef;

// A keyframe of a layout motion: the child's properties at a parent frame.
// Properties between keyframes are interpolated linearly.
struct MotionKey {
  int frame = 1;
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
};

struct TextDef {
  std::string value;
  TextStyle style;
};

struct ChildDecl {
  std::string name;
  std::string className;                // a named class, or empty for an inline one
  std::shared_ptr<ClassDef> inlineDef;  // set when the child defines its own look
  int from = 1, to = 1 << 30;           // frame span on the parent's timeline
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  std::optional<Rect> mask;  // in the parent's units
  std::vector<MotionKey> motion;
};

struct ClassDef {
  std::string name;
  std::string file;  // where it was defined, for messages
  int frames = 1;
  std::map<std::string, int> labels;
  // Art per frame (index 0 = frame 1); "" draws nothing on that frame.
  std::vector<std::string> frameArt;
  // Glow per frame (index 0 = frame 1), e.g. the selected look of an icon.
  std::vector<std::optional<Glow>> frameGlow;
  double w = 0, h = 0;    // the art's box
  double ax = 0, ay = 0;  // anchor: the box is drawn at (-ax, -ay)
  bool autoplay = false;  // plays from frame 1 when created
  bool loop = true;       // a playing timeline starts again after its last frame
  bool hitArea = false;   // hit-tested as its whole box, not its drawn pixels
  bool isInline = false;  // defined inside a parent's child list
  std::optional<TextDef> text;
  std::vector<ChildDecl> children;

  // A class with no layout: one empty frame, nothing drawn.
  static const ClassDef& bare() {
    static const ClassDef none;
    return none;
  }
  std::string artAt(int frame) const;
  const Glow* glowAt(int frame) const;
  int frameOf(const std::string& label) const;  // 0 when unknown
  std::string labelOf(int frame) const;         // "" when none
  const ChildDecl* child(const std::string& name, int frame) const;
};

class Layouts {
 public:
  // Loads one JSON document (an object of class definitions). Returns ""
  // or the first fault, naming file, class and entry; a document with a
  // fault adds nothing. Reading files is the backend's work.
  [[nodiscard]] std::string loadText(const std::string& text, const std::string& file);
  const ClassDef* find(const std::string& name) const;
  // Inline and named definitions resolved for a declaration.
  const ClassDef* resolve(const ChildDecl& decl) const;
  std::vector<std::string> names() const;
  // Every look a behaviour class has: its named layout and the inline ones.
  std::vector<const ClassDef*> variants(const std::string& name) const;

 private:
  void addInlineVariants(const ClassDef& def);
  std::map<std::string, std::shared_ptr<ClassDef>> classes_;
  std::map<std::string, std::vector<const ClassDef*>> variants_;
};

}  // namespace rt
