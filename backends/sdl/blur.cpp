/*
 * Blurs pixel buffers in place, one direction at a time, so the cost grows with the sum of the two
 * reaches rather than their product. Both blurs run a one-line helper over rows and then columns,
 * telling them apart only by stride. Each helper first copies its line to a scratch buffer that is
 * reused between lines.
 */
#include "backends/sdl/blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// One pass along lines of n pixels `stride` floats apart, `lines` of them
// `lineStep` floats apart.
void pass(std::vector<float>& a, int n, int stride, int lines, int lineStep,
          const std::vector<float>& k, int radius, std::vector<float>& line) {
  // Output overwrites the input, so neighbours must be read from this copy, not from already
  // blurred pixels.
  line.assign(static_cast<size_t>(n) * 4, 0);
  for (int l = 0; l < lines; ++l) {
    float* base = a.data() + static_cast<size_t>(l) * lineStep;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) line[i * 4 + c] = base[static_cast<size_t>(i) * stride + c];
    for (int i = 0; i < n; ++i) {
      float sum[4] = {0, 0, 0, 0};
      // Weights cut off here are not made up for, so edges fade. With radius 2, pixel 0 uses only
      // k[2] to k[4].
      int from = std::max(0, i - radius), to = std::min(n - 1, i + radius);
      for (int j = from; j <= to; ++j) {
        float wgt = k[j - i + radius];
        const float* p = &line[j * 4];
        sum[0] += wgt * p[0], sum[1] += wgt * p[1], sum[2] += wgt * p[2], sum[3] += wgt * p[3];
      }
      float* out = base + static_cast<size_t>(i) * stride;
      out[0] = sum[0], out[1] = sum[1], out[2] = sum[2], out[3] = sum[3];
    }
  }
}

// One box-blur pass along a line of n samples `stride` apart; samples beyond
// the ends count as zero, which is what the transparent margins hold.
void boxLine(float* line, int n, int stride, int radius, std::vector<float>& tmp) {
  tmp.resize(n);
  for (int i = 0; i < n; ++i) tmp[i] = line[i * stride];
  float sum = 0;
  // Holds one sample less than the first window needs; the loop adds tmp[radius] at i = 0. With
  // radius 2 and n = 5, i = 3 adds nothing and drops tmp[0].
  for (int i = 0; i < std::min(radius, n); ++i) sum += tmp[i];
  float inv = 1.0f / (2 * radius + 1);
  for (int i = 0; i < n; ++i) {
    int add = i + radius, drop = i - radius - 1;
    if (add < n) sum += tmp[add];
    if (drop >= 0) sum -= tmp[drop];
    line[i * stride] = sum * inv;
  }
}

}  // namespace

void gaussianBlur(std::vector<float>& rgba, int w, int h, double sigma) {
  if (sigma < 0.05 || w <= 0 || h <= 0) return;
  // Sigma 0.5 gives radius 2, so five weights.
  int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
  std::vector<float> k(2 * radius + 1);
  double total = 0;
  for (int i = -radius; i <= radius; ++i)
    total += k[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
  // Weights summing to 1 keep an even area's value unchanged away from the edges.
  for (float& v : k) v = static_cast<float>(v / total);
  std::vector<float> line;
  pass(rgba, w, 4, h, w * 4, k, radius, line);  // rows
  pass(rgba, h, w * 4, w, 4, k, radius, line);  // columns
}

void boxBlur(std::vector<float>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<float> tmp;
  // Each round blurs the last one's result, so radius 2 spreads a sample up to 6 pixels each way.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) boxLine(&a[static_cast<std::size_t>(y) * w], w, 1, radius, tmp);
    for (int x = 0; x < w; ++x) boxLine(&a[x], h, w, radius, tmp);
  }
}
