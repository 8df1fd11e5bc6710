// What the area scenes may ask of the game: taking a loose item or piece
// into the bar. The root object implements it; the world never sees more
// of the root than this.
#pragma once

#include <string>

#include "runtime/clip.h"

namespace world {

class PickUpHost {
 public:
  // Item `id` enters the front of the bar with the pick-up animation.
  virtual void subtakeInv(int id) = 0;
  // One piece of a multi-piece item taken from `piece`.
  virtual void pickUpPiece(int id, const std::string& takenFlag, rt::Clip* piece) = 0;

  // The host of the tree a clip hangs in, or nullptr.
  static PickUpHost* of(rt::Clip* any) {
    return any ? dynamic_cast<PickUpHost*>(any->root()) : nullptr;
  }

 protected:
  ~PickUpHost() = default;
};

}  // namespace world
