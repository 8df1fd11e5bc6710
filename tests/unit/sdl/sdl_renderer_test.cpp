// The SDL renderer on a software renderer, checked by reading back pixels.
#include "backends/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef TARNWYK_TEST_FIXTURES
#define TARNWYK_TEST_FIXTURES "tests/fixtures"
#endif

namespace {

using rt::Affine;

struct Rgb {
  int r, g, b;
};

const Rgb kBack{0x1F, 0x3A, 0x33};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kAccent{0xF2, 0xB1, 0x34};

bool near(Rgb a, Rgb b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string show(Rgb c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d)", c.r, c.g, c.b);
  return buf;
}

struct Lines : rt::Log {
  std::vector<std::string> lines;
  void line(const std::string& text) override { lines.push_back(text); }
};

// A frame read back from the renderer.
struct Frame {
  int w = 0, h = 0;
  std::vector<Uint8> px;
  Rgb at(int x, int y) const {
    const Uint8* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

// Bounding box of the pixels a predicate picks inside a rectangle.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  double cx() const { return (left + right) / 2.0; }
  double cy() const { return (top + bottom) / 2.0; }
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

// Ink on paper, anti-aliased edges included; the greenish background is not.
bool dark(Rgb c) { return c.r + c.g + c.b < 300 && c.r >= c.g - 5; }

Box findDark(const Frame& f, int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = std::max(0, y0); y < std::min(f.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(f.w, x1); ++x)
      if (dark(f.at(x, y))) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
  return b;
}

class SdlRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    IMG_Init(IMG_INIT_PNG);
  }
  static void TearDownTestSuite() {
    IMG_Quit();
    TTF_Quit();
  }

  void SetUp() override { make(960, 640); }
  void TearDown() override { destroy(); }

  void make(int w, int h) {
    destroy();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
    r = std::make_unique<SdlRenderer>(sdl_, TARNWYK_TEST_FIXTURES "/art",
                                      "/usr/share/fonts/truetype/dejavu", &log);
    r->setOutputSize(w, h);
  }
  void destroy() {
    r.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    sdl_ = nullptr, surface_ = nullptr;
  }

  Frame grab() {
    r->end();
    Frame f;
    SDL_GetRendererOutputSize(sdl_, &f.w, &f.h);
    f.px.resize(static_cast<std::size_t>(f.w) * f.h * 4);
    EXPECT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, f.px.data(), f.w * 4), 0);
    return f;
  }

  // One art on a cleared frame.
  Frame drawOne(const std::string& art, const Affine& world, double w, double h, double alpha = 1,
                const rt::Glow* glow = nullptr, const rt::Iris* iris = nullptr) {
    r->begin();
    r->art(art, world, w, h, alpha, glow, iris);
    return grab();
  }

  Lines log;
  std::unique_ptr<SdlRenderer> r;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

struct Probe {
  int x, y;
  Rgb want;
};

void expectPixels(const Frame& f, const std::vector<Probe>& probes, const std::string& what) {
  for (const Probe& p : probes)
    EXPECT_TRUE(near(f.at(p.x, p.y), p.want)) << what << " at (" << p.x << "," << p.y << "): got "
                                              << show(f.at(p.x, p.y)) << " want " << show(p.want);
}

TEST_F(SdlRendererTest, ArtFillsItsBoxAndNothingElse) {
  struct Case {
    const char* name;
    std::string art;
    Affine world;
    double w, h;
    std::vector<Probe> probes;
  } cases[] = {
      {"square at natural size",
       "red_square",
       Affine::make(100, 100, 1, 1, 0),
       100,
       100,
       {{150, 150, kRed},
        {102, 102, kRed},
        {197, 197, kRed},
        {97, 150, kBack},
        {203, 150, kBack},
        {150, 97, kBack},
        {150, 203, kBack}}},
      {"square into a wide box",
       "red_square",
       Affine::make(300, 300, 1, 1, 0),
       200,
       50,
       {{305, 325, kRed}, {495, 325, kRed}, {505, 325, kBack}, {400, 355, kBack}}},
      {"scaled by the transform",
       "red_square",
       Affine::make(100, 100, 2, 0.5, 0),
       100,
       100,
       {{295, 120, kRed}, {305, 120, kBack}, {150, 148, kRed}, {150, 153, kBack}}},
      {"circle keeps its corners clear",
       "blue_circle",
       Affine::make(500, 200, 1, 1, 0),
       100,
       100,
       {{550, 250, kBlue}, {505, 250, kBlue}, {503, 203, kBack}, {597, 297, kBack}}},
      {"rotated a quarter turn",
       "red_square",
       Affine::make(400, 300, 1, 1, 90),
       200,
       50,
       {{375, 400, kRed},
        {375, 495, kRed},
        {355, 305, kRed},
        {450, 320, kBack},
        {375, 295, kBack},
        {405, 400, kBack},
        {375, 505, kBack}}},
  };
  for (const Case& c : cases) {
    Frame f = drawOne(c.art, c.world, c.w, c.h);
    expectPixels(f, c.probes, c.name);
  }
}

TEST_F(SdlRendererTest, StageStretchesToTheOutput) {
  struct Case {
    int w, h;
    std::vector<Probe> probes;
  } cases[] = {
      {1920,
       640,
       {{205, 150, kRed},
        {395, 150, kRed},
        {195, 150, kBack},
        {405, 150, kBack},
        {300, 195, kRed},
        {300, 205, kBack}}},
      {960,
       1280,
       {{150, 205, kRed},
        {150, 395, kRed},
        {150, 195, kBack},
        {150, 405, kBack},
        {195, 300, kRed},
        {205, 300, kBack}}},
      {480, 320, {{52, 52, kRed}, {98, 98, kRed}, {47, 75, kBack}, {75, 103, kBack}}},
  };
  for (const Case& c : cases) {
    make(c.w, c.h);
    Frame f = drawOne("red_square", Affine::make(100, 100, 1, 1, 0), 100, 100);
    ASSERT_EQ(f.w, c.w);
    expectPixels(f, c.probes, std::to_string(c.w) + "x" + std::to_string(c.h));
  }
}

TEST_F(SdlRendererTest, AlphaBlendsOverWhatIsBehind) {
  Frame f = drawOne("red_square", Affine::make(100, 100, 1, 1, 0), 100, 100, 0.5);
  Rgb half{(255 + kBack.r) / 2, kBack.g / 2, kBack.b / 2};
  EXPECT_TRUE(near(f.at(150, 150), half, 5)) << show(f.at(150, 150));

  f = drawOne("red_square", Affine::make(100, 100, 1, 1, 0), 100, 100, 0);
  EXPECT_TRUE(near(f.at(150, 150), kBack)) << show(f.at(150, 150));
}

TEST_F(SdlRendererTest, IrisShowsOnlyWhatIsInsideTheCircle) {
  // The square covers (100,100)-(200,200); iris centres are in its box units.
  struct Case {
    const char* name;
    rt::Iris iris;
    std::vector<Probe> probes;
  } cases[] = {
      {"small circle in the middle",
       {{50, 50}, 20},
       {{150, 150, kRed},
        {150, 135, kRed},
        {165, 150, kRed},
        {150, 125, kBack},
        {115, 115, kBack},
        {185, 185, kBack}}},
      {"circle on a corner is cut by the box",
       {{0, 0}, 40},
       {{110, 110, kRed}, {125, 105, kRed}, {160, 160, kBack}, {95, 95, kBack}, {95, 110, kBack}}},
      {"circle larger than the box", {{50, 50}, 1000}, {{102, 102, kRed}, {197, 197, kRed}}},
      {"radius zero draws nothing", {{50, 50}, 0}, {{150, 150, kBack}, {102, 102, kBack}}},
      {"negative radius is no iris", {{50, 50}, -1}, {{102, 102, kRed}, {197, 197, kRed}}},
  };
  for (const Case& c : cases) {
    Frame f = drawOne("red_square", Affine::make(100, 100, 1, 1, 0), 100, 100, 1, nullptr, &c.iris);
    expectPixels(f, c.probes, c.name);
  }
}

TEST_F(SdlRendererTest, GlowTintsAroundOrInsideTheShape) {
  // The square covers (200,200)-(300,300).
  const Affine at = Affine::make(200, 200, 1, 1, 0);
  rt::Glow outer;  // accent, blur 8, strength 2
  rt::Glow inner;
  inner.inner = true;

  auto towardAccent = [](Rgb c, Rgb from) {
    // Closer to the accent than the colour underneath.
    auto d = [](Rgb a, Rgb b) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    return d(c, from) > 60 && d(c, kAccent) < d(from, kAccent);
  };

  Frame plain = drawOne("red_square", at, 100, 100);
  Frame out = drawOne("red_square", at, 100, 100, 1, &outer);
  Frame in = drawOne("red_square", at, 100, 100, 1, &inner);

  for (auto [x, y] : {std::pair{196, 250}, {250, 196}, {304, 250}, {250, 304}}) {
    EXPECT_TRUE(near(plain.at(x, y), kBack)) << "no glow " << x << "," << y;
    EXPECT_TRUE(towardAccent(out.at(x, y), kBack))
        << "outer " << x << "," << y << " " << show(out.at(x, y));
    EXPECT_TRUE(near(in.at(x, y), kBack)) << "inner stays inside " << x << "," << y;
  }
  // Far from the edge nothing is tinted, and the shape itself stays on top.
  EXPECT_TRUE(near(out.at(150, 250), kBack));
  EXPECT_TRUE(near(out.at(250, 250), kRed));
  // The inner rim sits just inside the edge, not in the middle.
  EXPECT_TRUE(towardAccent(in.at(202, 250), kRed)) << show(in.at(202, 250));
  EXPECT_TRUE(towardAccent(in.at(250, 298), kRed)) << show(in.at(250, 298));
  EXPECT_TRUE(near(in.at(250, 250), kRed)) << show(in.at(250, 250));
  EXPECT_TRUE(near(plain.at(202, 250), kRed));
  // Inner glow follows the shape, not its box: a circle's box corners stay clear.
  Frame ring = drawOne("blue_circle", at, 100, 100, 1, &inner);
  EXPECT_TRUE(near(ring.at(203, 203), kBack)) << show(ring.at(203, 203));
  EXPECT_TRUE(towardAccent(ring.at(203, 250), kBlue)) << show(ring.at(203, 250));

  // A wider blur reaches further out.
  rt::Glow wide = outer;
  wide.blur = 24;
  Frame far = drawOne("red_square", at, 100, 100, 1, &wide);
  EXPECT_TRUE(near(out.at(185, 250), kBack, 12)) << show(out.at(185, 250));
  EXPECT_TRUE(towardAccent(far.at(185, 250), kBack)) << show(far.at(185, 250));
}

TEST_F(SdlRendererTest, CoverageFollowsThePicture) {
  struct Case {
    const char* art;
    double u, v, want;
  } cases[] = {
      {"blue_circle", 0.5, 0.5, 1},    {"blue_circle", 0.02, 0.02, 0},
      {"blue_circle", 0.98, 0.5, 1},   {"blue_circle", 0.98, 0.98, 0},
      {"red_square", 0.001, 0.001, 1}, {"red_square", 1.0, 1.0, 1},
      {"red_square", 1.2, 0.5, 0},     {"red_square", 0.5, -0.1, 0},
  };
  int n = r->rasterisations();
  for (const Case& c : cases)
    EXPECT_NEAR(r->coverage(c.art, c.u, c.v), c.want, 0.01) << c.art << " " << c.u << "," << c.v;
  // Answered from the shapes: no picture was rasterised for any of them.
  EXPECT_EQ(r->rasterisations(), n);
  EXPECT_EQ(r->coverage("no_such_art", 0.5, 0.5), 0);

  EXPECT_TRUE(r->has("red_square"));
  EXPECT_FALSE(r->has("no_such_art"));
  EXPECT_FALSE(r->has(""));
}

TEST_F(SdlRendererTest, NaturalSizeComesFromTheFile) {
  struct Case {
    const char* art;
    double w, h;
  } cases[] = {{"red_square", 100, 100}, {"wide_bar", 200, 50}, {"no_such_art", 0, 0}};
  for (const Case& c : cases) {
    rt::Point p = r->naturalSize(c.art);
    EXPECT_DOUBLE_EQ(p.x, c.w) << c.art;
    EXPECT_DOUBLE_EQ(p.y, c.h) << c.art;
  }
  // The viewBox-only file draws at that size too.
  Frame f = drawOne("wide_bar", Affine::make(100, 100, 1, 1, 0), 200, 50);
  expectPixels(f, {{295, 145, {0, 255, 0}}, {305, 125, kBack}}, "wide_bar");
}

TEST_F(SdlRendererTest, RasterisesOncePerSizeBucket) {
  int start = r->rasterisations();
  double last = 0;
  for (int i = 0; i < 30; ++i) {
    last = 1.0 + i * 0.01;
    r->begin();
    r->art("red_square", Affine::make(100, 100, last, last, 0), 100, 100, 1, nullptr, nullptr);
    r->end();
  }
  int tween = r->rasterisations() - start;
  EXPECT_GE(tween, 1);
  EXPECT_LE(tween, 2);
  // The last frame still shows the square at its scaled size.
  Frame f = grab();
  int edge = static_cast<int>(100 + 100 * last);
  expectPixels(f, {{edge - 3, 150, kRed}, {edge + 3, 150, kBack}}, "scaled square");

  // A much larger size needs a new picture, once.
  int before = r->rasterisations();
  for (int i = 0; i < 3; ++i) drawOne("red_square", Affine::make(0, 0, 4, 4, 0), 100, 100);
  EXPECT_EQ(r->rasterisations(), before + 1);

  // A glow reuses the rasterisation of its bucket.
  rt::Glow g;
  before = r->rasterisations();
  for (int i = 0; i < 3; ++i) drawOne("blue_circle", Affine::make(0, 0, 1, 1, 0), 100, 100, 1, &g);
  EXPECT_EQ(r->rasterisations(), before + 1);

  // A new output size: while it is still changing, the old picture stands
  // in, scaled, and nothing is rasterised on the frame.
  r->setOutputSize(480, 320);
  before = r->rasterisations();
  Frame scaled = drawOne("red_square", Affine::make(100, 100, 1, 1, 0), 100, 100);
  EXPECT_EQ(r->rasterisations(), before);
  EXPECT_TRUE(r->catchingUp());
  EXPECT_TRUE(near(scaled.at(75, 75), kRed)) << show(scaled.at(75, 75));
  // Once it has settled, the worker rasterises it at the new size, once.
  r->settle();
  for (int i = 0; i < 500 && r->catchingUp(); ++i) {
    drawOne("red_square", Affine::make(100, 100, 1, 1, 0), 100, 100);
    SDL_Delay(2);
  }
  EXPECT_FALSE(r->catchingUp());
  EXPECT_EQ(r->rasterisations(), before + 1);
  Frame sharp = drawOne("red_square", Affine::make(100, 100, 1, 1, 0), 100, 100);
  EXPECT_TRUE(near(sharp.at(75, 75), kRed)) << show(sharp.at(75, 75));
}

TEST_F(SdlRendererTest, PreloadMeansTheFirstFrameDoesNotRasterise) {
  r->preload({"blue_circle", "red_square", "no_such_art"});
  int before = r->rasterisations();
  Frame f = drawOne("blue_circle", Affine::make(0, 0, 1, 1, 0), 100, 100);
  r->art("red_square", Affine::make(200, 0, 1, 1, 0), 100, 100, 1, nullptr, nullptr);
  EXPECT_EQ(r->rasterisations(), before);
  EXPECT_TRUE(near(f.at(50, 50), kBlue));
}

TEST_F(SdlRendererTest, MissingArtDrawsNothingAndIsReportedOnce) {
  rt::Glow g;
  rt::Iris iris{{10, 10}, 5};
  r->begin();
  for (int i = 0; i < 3; ++i) {
    r->art("no/such_art", Affine::make(100, 100, 1, 1, 0), 100, 100, 1, nullptr, nullptr);
    r->art("no/such_art", Affine::make(100, 100, 1, 1, 0), 100, 100, 1, &g, &iris);
  }
  Frame f = grab();
  EXPECT_TRUE(near(f.at(150, 150), kBack));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no/such_art"), std::string::npos) << log.lines[0];
}

TEST_F(SdlRendererTest, TextIsPlacedInItsBox) {
  // Paper behind a 400 x 60 box at (100,100), ink text on it.
  auto drawText = [&](const std::string& value, rt::TextStyle::Align align, double scale, double w,
                      double h) {
    rt::TextStyle style;
    style.align = align;
    r->begin();
    Affine world = Affine::make(100, 100, scale, scale, 0);
    r->art("paper", world, w, h, 1, nullptr, nullptr);
    r->text(value, style, world, w, h, 1);
    return grab();
  };

  struct Case {
    rt::TextStyle::Align align;
    const char* name;
  } cases[] = {{rt::TextStyle::Left, "left"},
               {rt::TextStyle::Centre, "centre"},
               {rt::TextStyle::Right, "right"}};
  for (const Case& c : cases) {
    Frame f = drawText("Hello", c.align, 1, 400, 60);
    Box in = findDark(f, 100, 100, 500, 160);
    Box all = findDark(f, 0, 0, f.w, f.h);
    ASSERT_GT(in.count, 50) << c.name;
    EXPECT_EQ(all.count, in.count) << c.name << ": ink outside the box";
    EXPECT_NEAR(in.cy(), 130, 4) << c.name;
    EXPECT_GT(in.height(), 14) << c.name;
    EXPECT_LT(in.height(), 24) << c.name;
    if (c.align == rt::TextStyle::Left) {
      EXPECT_NEAR(in.left, 102, 4);
    } else if (c.align == rt::TextStyle::Centre) {
      EXPECT_NEAR(in.cx(), 300, 4);
    } else {
      EXPECT_NEAR(in.right, 498, 4);
    }
  }

  // The font grows with the transform, not by stretching small glyphs.
  Box one = findDark(drawText("Hello", rt::TextStyle::Left, 1, 400, 60), 0, 0, 960, 640);
  Box two = findDark(drawText("Hello", rt::TextStyle::Left, 2, 400, 60), 0, 0, 960, 640);
  EXPECT_NEAR(two.height() / double(one.height()), 2.0, 0.2);
  EXPECT_NEAR(two.width() / double(one.width()), 2.0, 0.2);
  // Glyphs drawn at the larger size keep thin soft edges; stretched ones
  // would grow their blurred rims along with them.
  auto softPerSolid = [](const Frame& f) {
    int soft = 0, solid = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        Rgb c = f.at(x, y);
        int sum = c.r + c.g + c.b;
        if (c.r < c.g - 5) continue;  // background
        solid += sum < 200;
        soft += sum >= 300 && sum < 550;
      }
    return soft / double(std::max(1, solid));
  };
  EXPECT_LT(softPerSolid(drawText("Hello", rt::TextStyle::Left, 2, 400, 60)),
            0.75 * softPerSolid(drawText("Hello", rt::TextStyle::Left, 1, 400, 60)));

  // Long text wraps to the box width and the lines stack.
  Frame f =
      drawText("the quick brown fox jumps over the lazy dog", rt::TextStyle::Left, 1, 150, 200);
  Box wrapped = findDark(f, 0, 0, f.w, f.h);
  EXPECT_GE(wrapped.left, 100);
  EXPECT_LE(wrapped.right, 250);
  EXPECT_GT(wrapped.height(), 3 * 24);
  EXPECT_NEAR(wrapped.cy(), 200, 8);
}

TEST_F(SdlRendererTest, TextCacheSurvivesAChangingClock) {
  // A clock renders a new string every second; old ones must make way
  // without disturbing the ones still on screen.
  rt::TextStyle style;
  auto frame = [&](const std::string& clock) {
    r->begin();
    r->art("paper", Affine::make(100, 100, 1, 1, 0), 400, 120, 1, nullptr, nullptr);
    r->text("Score", style, Affine::make(100, 100, 1, 1, 0), 400, 60, 1);
    r->text(clock, style, Affine::make(100, 160, 1, 1, 0), 400, 60, 1);
    return grab();
  };
  Box first = findDark(frame("00:00"), 100, 100, 500, 160);
  for (int i = 1; i < 300; ++i) {
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", i / 60, i % 60);
    frame(clock);
  }
  Frame f = frame("00:00");
  Box score = findDark(f, 100, 100, 500, 160), clock = findDark(f, 100, 160, 500, 220);
  EXPECT_EQ(score.count, first.count);
  EXPECT_EQ(score.left, first.left);
  EXPECT_GT(clock.count, 50);
}

TEST_F(SdlRendererTest, SavePngWritesTheFrame) {
  r->begin();
  r->art("red_square", Affine::make(0, 0, 1, 1, 0), 100, 100, 1, nullptr, nullptr);
  r->end();
  std::string path = testing::TempDir() + "sdl_renderer_test_frame.png";
  std::remove(path.c_str());
  ASSERT_EQ(r->savePng(path), "");

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 960);
  EXPECT_EQ(s->h, 640);
  auto at = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_TRUE(near(at(50, 50), kRed)) << show(at(50, 50));
  EXPECT_TRUE(near(at(500, 500), kBack)) << show(at(500, 500));
  SDL_FreeSurface(s);
  std::remove(path.c_str());

  // A place that cannot take it is an error, and nothing is made there.
  for (const char* bad : {"/nonexistent-dir/frame.png", "/dev/full", "/"})
    EXPECT_NE(r->savePng(bad), "") << bad;
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir"));
}

// Flakes: the blur is baked into the picture, so a blurred flake spreads
// past its disc and is fainter in the middle than a sharp one.
TEST_F(SdlRendererTest, AFlakeIsBakedOnceWithItsBlur) {
  auto centreAndRim = [&](double blur) {
    rt::FlakeRecipe f;
    f.blur = blur;
    f.w = f.h = 1 + static_cast<int>(2 * blur + 10);
    f.originX = f.originY = blur + 5;
    std::string art = r->bakeFlake(f);
    r->begin();
    r->art(art, Affine::make(100, 100, 1, 1, 0), f.w, f.h, 1, nullptr, nullptr);
    r->art(art, Affine::make(300, 100, 1, 1, 0), f.w, f.h, 1, nullptr, nullptr);
    Frame fr = grab();
    int c = 100 + static_cast<int>(f.originX);
    return std::make_pair(fr.at(c, c).r, fr.at(c + 7, c).r);  // 7 units out: past the disc
  };
  int bakes = r->flakeBakes();
  auto sharp = centreAndRim(0);
  auto soft = centreAndRim(5.6);
  EXPECT_EQ(r->flakeBakes(), bakes + 2) << "drawing a flake twice baked it again";
  EXPECT_GT(sharp.first, 240);
  EXPECT_LT(soft.first, sharp.first - 20);
  EXPECT_TRUE(near({sharp.second, 0, 0}, {kBack.r, 0, 0}));
  EXPECT_GT(soft.second, kBack.r + 10);
}

// The snow bakes its layers again each time it is built: a sample picture
// at a size it already has is not rasterised again, and the flakes baked
// from it come out the same.
TEST_F(SdlRendererTest, AFlakesSampleIsRasterisedOncePerSize) {
  rt::FlakeRecipe f;
  f.sample = "blue_circle";
  f.blur = 0;
  f.sampleW = f.sampleH = 12;
  f.w = f.h = 20;
  f.originX = f.originY = 10;
  auto drawn = [&](const std::string& art) {
    r->begin();
    r->art(art, Affine::make(100, 100, 1, 1, 0), f.w, f.h, 1, nullptr, nullptr);
    return grab().at(110, 110);
  };
  int before = r->rasterisations();
  Rgb first = drawn(r->bakeFlake(f));
  Rgb again = drawn(r->bakeFlake(f));
  EXPECT_EQ(r->rasterisations() - before, 1);
  EXPECT_TRUE(near(first, kBlue)) << show(first);
  EXPECT_TRUE(near(again, first, 0)) << show(again);
  f.sampleW = f.sampleH = 16;
  r->bakeFlake(f);
  EXPECT_EQ(r->rasterisations() - before, 2) << "a new size is a new raster";
}

TEST_F(SdlRendererTest, PicturesLoadFromLocalFilesAndAnswerOnALaterDelivery) {
  std::vector<rt::LoadResult> got;
  auto keep = [&](const rt::LoadResult& res) { got.push_back(res); };
  r->load("red_square.svg", keep);
  r->load("file:" TARNWYK_TEST_FIXTURES "/art/blue_circle.svg", keep);
  r->load("http://example.invalid/a.png", keep);
  r->load("no_such.png", keep);
  EXPECT_TRUE(got.empty()) << "answered inside load()";
  r->deliver();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(got[0].ok && got[1].ok);
  EXPECT_GT(got[0].w, 0);
  EXPECT_FALSE(got[2].ok);
  EXPECT_NE(got[2].error.find("not a local picture"), std::string::npos);
  EXPECT_FALSE(got[3].ok);

  // The loaded picture draws like art, and can be copied into a bitmap.
  std::string bmp = r->makeBitmap(200, 200, 0xFFFFFF);
  r->drawInto(bmp, got[0].art, got[0].w, got[0].h,
              Affine::make(0, 0, 100 / got[0].w, 100 / got[0].h, 0));
  r->begin();
  r->art(bmp, Affine::make(0, 0, 1, 1, 0), 200, 200, 1, nullptr, nullptr);
  Frame f = grab();
  EXPECT_TRUE(near(f.at(50, 50), kRed)) << show(f.at(50, 50));
  EXPECT_TRUE(near(f.at(150, 150), {255, 255, 255})) << show(f.at(150, 150));
  r->release(bmp);
  EXPECT_FALSE(r->has(bmp));

  // On the worker thread (the window): the same answer, on a later delivery.
  r->setLoadsOnWorker(true);
  got.clear();
  r->load("red_square.svg", keep);
  r->load("no_such.svg", keep);
  for (int i = 0; i < 500 && got.size() < 2; ++i) {
    r->deliver();
    SDL_Delay(2);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].ok);  // the missing one fails at once
  EXPECT_TRUE(got[1].ok);
  Frame g = drawOne(got[1].art, Affine::make(0, 0, 1, 1, 0), 100, 100);
  EXPECT_TRUE(near(g.at(50, 50), kRed)) << show(g.at(50, 50));
}

// Letterboxing: the stage keeps its shape in the middle of a wider output;
// the bars are the deep shade and the stage's corner lands after the bar.
TEST_F(SdlRendererTest, ALetterboxedStageSitsBetweenBarsOfTheDeepShade) {
  make(1920, 1080);
  r->setViewport(150, 0, 1620, 1080);
  r->begin();
  r->art("red_square", Affine::make(0, 0, 1, 1, 0), 100, 100, 1, nullptr, nullptr);
  r->art("red_square", Affine::make(860, 540, 1, 1, 0), 100, 100, 1, nullptr, nullptr);
  r->end();
  // The whole output, bars included (reading back through the renderer
  // would give the viewport only).
  Frame f;
  f.w = surface_->w, f.h = surface_->h;
  for (int y = 0; y < f.h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    f.px.insert(f.px.end(), row, row + f.w * 4);
  }
  EXPECT_TRUE(near(f.at(60, 500), kBack)) << show(f.at(60, 500));
  EXPECT_TRUE(near(f.at(1860, 500), kBack)) << show(f.at(1860, 500));
  // 1.6875 output pixels per stage unit: the square spans 150..318.
  EXPECT_TRUE(near(f.at(155, 5), kRed)) << show(f.at(155, 5));
  EXPECT_TRUE(near(f.at(310, 160), kRed)) << show(f.at(310, 160));
  EXPECT_TRUE(near(f.at(330, 160), kBack)) << show(f.at(330, 160));
  // The far corner of the stage ends where the right bar begins.
  EXPECT_TRUE(near(f.at(1765, 1075), kRed)) << show(f.at(1765, 1075));
  EXPECT_TRUE(near(f.at(1775, 1075), kBack)) << show(f.at(1775, 1075));
}

}  // namespace

// Pictures written for one test into a folder of their own.
class MadeArt : public SdlRendererTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwyk-art-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    r = std::make_unique<SdlRenderer>(sdl_, dir_, "/usr/share/fonts/truetype/dejavu", &log);
    r->setOutputSize(960, 640);
  }
  void TearDown() override {
    destroy();
    for (const std::string& f : files_) std::remove((dir_ + "/" + f + ".svg").c_str());
    std::remove(dir_.c_str());
  }
  void write(const std::string& name, const std::string& body) {
    FILE* f = std::fopen((dir_ + "/" + name + ".svg").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"640\" "
                 "viewBox=\"0 0 960 640\">%s</svg>",
                 body.c_str());
    std::fclose(f);
    files_.push_back(name);
  }
  std::string dir_;
  std::vector<std::string> files_;
};

// The stage leaves out what lies under an opaque picture covering it, so
// whether a picture is opaque matters before it is first rasterised (else
// everything beneath a new screen is rasterised once for nothing).
TEST_F(MadeArt, OpaquenessIsReadFromTheFirstShapeUntilThePixelsSay) {
  const std::string grad =
      "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#102030\"/>"
      "<stop offset=\"1\" stop-color=\"#405060\"%s/></linearGradient></defs>";
  auto gradient = [&](const char* extra) {
    char buf[512];
    std::snprintf(buf, sizeof buf, grad.c_str(), extra);
    return std::string(buf);
  };
  const std::string full = "<rect x=\"0\" y=\"0\" width=\"960\" height=\"640\" ";
  // read: what the first shape says; pixels: what rasterising shows.
  struct Case {
    const char* name;
    std::string body;
    bool read, pixels;
  } cases[] = {
      {"colour", full + "fill=\"#3A6B4F\"/><circle cx=\"9\" cy=\"9\" r=\"5\" fill=\"#fff\"/>", true,
       true},
      {"gradient", gradient("") + full + "fill=\"url(#g)\"/>", true, true},
      {"faded", full + "fill=\"#3A6B4F\" opacity=\"0.6\"/>", false, false},
      {"rounded", full + "rx=\"12\" fill=\"#3A6B4F\"/>", false, false},
      {"short", "<rect x=\"0\" y=\"0\" width=\"900\" height=\"640\" fill=\"#3A6B4F\"/>", false,
       false},
      {"clear_stop", gradient(" stop-opacity=\"0.5\"") + full + "fill=\"url(#g)\"/>", false, false},
      {"no_fill", full + "fill=\"none\"/>", false, false},
      // Only the first shape is read: covered later, it is found out once drawn.
      {"covered_later",
       "<circle cx=\"480\" cy=\"320\" r=\"300\" fill=\"#3A6B4F\"/>" + full + "fill=\"#3A6B4F\"/>",
       false, true},
  };
  for (const Case& c : cases) write(c.name, c.body);
  for (const Case& c : cases) {
    EXPECT_EQ(r->opaque(c.name), c.read) << c.name << ", before rasterising";
    EXPECT_EQ(r->rasterisations(), 0) << c.name;
  }
  for (const Case& c : cases) {
    r->preload({c.name});
    EXPECT_EQ(r->opaque(c.name), c.pixels) << c.name << ", rasterised";
  }
}

// Every picture the game ships that reads as opaque from its first shape
// rasterises opaque: the stage would otherwise leave out what shows through.
TEST(ShippedArt, WhatReadsOpaqueRasterisesOpaque) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  std::string artDir = std::string(TARNWYK_SOURCE_ASSETS) + "/art";
  std::vector<std::string> arts;
  for (const auto& e : std::filesystem::recursive_directory_iterator(artDir)) {
    std::string rel = e.path().lexically_relative(artDir).string();
    if (e.path().extension() == ".svg") arts.push_back(rel.substr(0, rel.size() - 4));
  }
  ASSERT_GT(arts.size(), 50u);
  int opaque = 0;
  {
    Lines log;
    SdlRenderer r(sdl, artDir, "/usr/share/fonts/truetype/dejavu", &log);
    r.setOutputSize(960, 640);
    std::vector<std::string> called;
    for (const std::string& art : arts)
      if (r.opaque(art)) called.push_back(art);
    for (const std::string& art : called) {
      r.preload({art});
      EXPECT_TRUE(r.opaque(art)) << art << " reads opaque but its pixels are not";
    }
    opaque = static_cast<int>(called.size());
    EXPECT_TRUE(std::count(called.begin(), called.end(), "area/main")) << "area/main not seen";
  }
  EXPECT_GE(opaque, 6);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

// A still screen draws a frame a second, so "recently drawn" must mean the
// frames on screen, not a count of frames: walking through big screens
// keeps to the byte budget, and what is on screen stays.
TEST_F(MadeArt, TexturesKeepToTheirBudgetWhateverTheFrameRate) {
  const int screens = 14;  // 2.4 MB each at 960 x 640: over the budget
  for (int i = 0; i < screens; ++i) {
    char body[160];
    std::snprintf(body, sizeof body,
                  "<rect x=\"0\" y=\"0\" width=\"960\" height=\"640\" fill=\"#%02X3050\"/>", i * 9);
    write("screen" + std::to_string(i), body);
  }
  for (int i = 0; i < screens; ++i) {
    drawOne("screen" + std::to_string(i), Affine::make(0, 0, 1, 1, 0), 960, 640);
    EXPECT_LE(r->textureBytes(), SdlRenderer::kTextureBudgetBytes + 4L * 960 * 640) << i;
  }
  int before = r->rasterisations();
  Frame f = drawOne("screen13", Affine::make(0, 0, 1, 1, 0), 960, 640);
  EXPECT_EQ(r->rasterisations(), before) << "the screen on show was given back";
  EXPECT_TRUE(near(f.at(480, 320), Rgb{13 * 9, 0x30, 0x50})) << show(f.at(480, 320));
}

// A screen the player cannot step back to is given back as it is left,
// before the next is made; the screen on show stays while what lies over it
// (a close-up) fills the budget and time passes; and pictures made ahead
// never take more than the budget leaves beside what is on screen.
TEST_F(MadeArt, ScreensAreKeptByWhetherThePlayerCanComeBack) {
  // 2.4 MB each at 960 x 640: ten are more than the budget.
  const int pictures = 12;
  auto name = [](const char* kind, int i) { return std::string(kind) + std::to_string(i); };
  for (const char* kind : {"menu", "area", "closeup", "ahead"})
    for (int i = 0; i < pictures; ++i) {
      char body[160];
      std::snprintf(body, sizeof body,
                    "<rect x=\"0\" y=\"0\" width=\"960\" height=\"640\" fill=\"#%02X3050\"/>",
                    i * 9);
      write(name(kind, i), body);
    }
  auto draw = [&](const std::vector<std::string>& arts) {
    r->begin();
    for (const std::string& a : arts)
      r->art(a, Affine::make(0, 0, 1, 1, 0), 960, 640, 1, nullptr, nullptr);
    grab();
  };
  auto some = [&](const char* kind, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(name(kind, i));
    return out;
  };
  const long picture = 4L * 960 * 640;

  std::vector<std::string> menu = some("menu", 3), area = some("area", 5);
  r->screenShown(menu, {}, {});
  draw(menu);
  EXPECT_EQ(r->textureBytes(), 3 * picture);
  // Into the first area: the menu goes before anything of the area is made.
  r->screenShown(area, {}, menu);
  EXPECT_EQ(r->textureBytes(), 0);
  draw(area);
  EXPECT_EQ(r->textureBytes(), 5 * picture);

  // A close-up over it, drawn on its own, with more pictures than the
  // budget has room for beside the area: the area stays.
  for (int i = 0; i < pictures; ++i) draw({name("closeup", i)});
  int before = r->rasterisations();
  draw(area);
  EXPECT_EQ(r->rasterisations(), before) << "the area under the close-up was given back";
  EXPECT_LE(r->textureBytes(), SdlRenderer::kTextureBudgetBytes + picture);

  // The screens next to it asked for ahead, all at once: only what the
  // budget has room for beside the area is made.
  std::vector<std::string> ahead = some("ahead", pictures);
  r->screenShown(area, ahead, {});
  draw(area);
  r->prefetch(ahead);
  for (int i = 0; i < 200 && r->catchingUp(); ++i) {
    SDL_Delay(5);
    draw(area);
  }
  int made = r->rasterisations() - before;
  EXPECT_GT(made, 0) << "nothing made ahead";
  EXPECT_LE(made, (SdlRenderer::kTextureBudgetBytes - 5 * picture) / picture);
  EXPECT_LE(r->textureBytes(), SdlRenderer::kTextureBudgetBytes);
}

// Pictures made at run time (the snow's backgrounds are screens of pixels)
// are on screen too: what is made ahead fits beside them.
TEST_F(MadeArt, PicturesMadeAtRunTimeLeaveLessRoomForWhatIsMadeAhead) {
  const long picture = 4L * 960 * 640;
  std::vector<std::string> ahead;
  for (int i = 0; i < 10; ++i) {
    ahead.push_back("ahead" + std::to_string(i));
    write(ahead.back(), "<rect x=\"0\" y=\"0\" width=\"960\" height=\"640\" fill=\"#203050\"/>");
  }
  // Two backgrounds made at run time, drawn: pixels and texture each.
  for (int i = 0; i < 2; ++i) {
    std::string bitmap = r->makeBitmap(960, 640, 0x336699);
    drawOne(bitmap, Affine::make(0, 0, 1, 1, 0), 960, 640);
  }
  int before = r->rasterisations();
  r->prefetch(ahead);
  for (int i = 0; i < 200 && r->catchingUp(); ++i) {
    SDL_Delay(5);
    r->begin();
    grab();
  }
  EXPECT_EQ(r->rasterisations() - before,
            (SdlRenderer::kTextureBudgetBytes - 4 * picture) / picture);
}

// The worker threads start on a frame's pictures when it is fingerprinted;
// drawing it then waits for them or takes what is still queued, so each
// picture is rasterised once, wherever it was done.
TEST_F(SdlRendererTest, PicturesAskedForAheadAreRasterisedOnce) {
  const char* arts[] = {"red_square", "blue_circle", "wide_bar"};
  for (int round = 0; round < 2; ++round) {
    int before = r->rasterisations();
    for (const char* a : arts) r->want(a, Affine::make(0, 0, 1.5, 1.5, 0), 100, 100);
    r->begin();
    double x = 0;
    for (const char* a : arts) {
      r->art(a, Affine::make(x, 0, 1.5, 1.5, 0), 100, 100, 1, nullptr, nullptr);
      x += 200;
    }
    Frame f = grab();
    EXPECT_EQ(r->rasterisations() - before, round == 0 ? 3 : 0) << "round " << round;
    EXPECT_TRUE(near(f.at(75, 75), kRed)) << show(f.at(75, 75));
    EXPECT_TRUE(near(f.at(275, 75), kBlue)) << show(f.at(275, 75));
  }
  EXPECT_FALSE(r->catchingUp());
}
