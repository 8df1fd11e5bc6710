// Registers every close-up class with the children its frames use.
#pragma once

#include "runtime/registry.h"

namespace closeups {
void registerClasses(rt::Registry& r);
}
