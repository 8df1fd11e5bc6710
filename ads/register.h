// The clip classes of the ads, the network watch, the walkthrough offer and
// the links, registered with the children their scripts use.
#pragma once

#include "runtime/registry.h"

namespace ads {
void registerClasses(rt::Registry& r);
}
