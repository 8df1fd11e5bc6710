// Our own Gaussian blur for pictures baked once (the snow's flakes): SDL has
// none. Works on premultiplied RGBA floats, four to a pixel; what lies
// beyond the edges counts as transparent.
#pragma once

#include <vector>

// Blurs both ways with a separable Gaussian of standard deviation `sigma`
// pixels; sigma below 0.05 leaves the picture as it is.
void gaussianBlur(std::vector<float>& rgba, int w, int h, double sigma);
