// The shield stand (clip class Symbol81_573): behind the hanging vines a
// stone ring takes the four shield pieces, one slot per tap in order; the
// fourth turns the shield away and offers the wheel.
#pragma once

#include "closeups/close_up.h"

class ShieldStand : public CloseUp {
 public:
  ShieldStand();
};
