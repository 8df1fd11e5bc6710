// Snow over the menu and the end screen: paper-coloured flakes over the
// screen's own picture as it turns from day to dusk to night and back.
#pragma once

namespace rt {
class Clip;
}

// `snow` is the screen's SnowEffect (anything else is left alone).
void placeMenuSnow(rt::Clip* snow);
void placeEndSnow(rt::Clip* snow);
