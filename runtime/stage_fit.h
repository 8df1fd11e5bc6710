// Where the stage sits in a window or a page (stretched to fill it, as the
// game is designed, or kept at its own aspect with bars), and which art a
// screen shows when it is entered, so a backend can make it ahead. Plain
// geometry and layout reading: both backends use it.
#pragma once

#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace rt {
class Layouts;
}

// The stage's rectangle, in window units.
rt::Rect fitStage(double windowW, double windowH, bool letterbox);
// A window position in stage units under that fit.
rt::Point windowToStage(const rt::Rect& fit, double wx, double wy);

// Every art a frame of a class shows when it is entered: its own and that
// of the children living on it, each on its first frame. With `shownOnly`,
// not those of children the layout hides (popups, notices), which a screen
// may never show.
std::vector<std::string> artsOnEntry(const rt::Layouts& layouts, const std::string& className,
                                     int frame, bool shownOnly = false);
