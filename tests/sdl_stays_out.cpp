// Stands for a game file with a stray SDL call: built against the core
// alone, it must fail to link (the CTest core.sdl_stays_out expects that).
#include <SDL.h>

#include "runtime/stage.h"

int main() { return static_cast<int>(SDL_GetTicks()); }
