// Our own blurs: SDL has none. What lies beyond the edges counts as
// transparent (zero).
#pragma once

#include <vector>

// For pictures baked once (the snow's flakes): premultiplied RGBA floats,
// four to a pixel, blurred both ways with a separable Gaussian of standard
// deviation `sigma` pixels; sigma below 0.05 leaves the picture as it is.
void gaussianBlur(std::vector<float>& rgba, int w, int h, double sigma);

// For glows: one float a pixel, three box passes of 2 * radius + 1 each
// way, which come close to a Gaussian and cost the same at any radius.
void boxBlur(std::vector<float>& a, int w, int h, int radius);
