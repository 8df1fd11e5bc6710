// The network check clip on the area screens (class Symbol6copy11_411): it
// draws nothing and runs the network check each time it is created.
#pragma once

#include "runtime/clip.h"

class NetCheck : public rt::Clip {
 public:
  NetCheck();
};
