// ClipRef: a clip held by a game field that outlives the clip's frame.
//
// A raw pointer kept across frames dangles once the clip's frame is left;
// a ClipRef reads as null from the moment the clip is discarded, through
// the same life token timers and tweens use.
#pragma once

#include "runtime/clip.h"

namespace rt {

class ClipRef {
 public:
  ClipRef() = default;
  ClipRef(Clip* c) : clip_(c), life_(c ? c->life() : LifeToken()) {}  // NOLINT: implicit on purpose

  // The clip while it lives, otherwise nullptr.
  Clip* get() const { return life_.expired() ? nullptr : clip_; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  Clip* clip_ = nullptr;
  LifeToken life_;
};

}  // namespace rt
