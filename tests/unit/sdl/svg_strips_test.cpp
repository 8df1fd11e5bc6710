// A picture rasterised in strips against the same picture rasterised whole,
// for the game's largest pictures at the sizes the window draws them.
#include "backends/sdl/svg_strips.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/sdl/files.h"

namespace {

std::string read(const std::string& art) {
  std::string text;
  int err = 0;
  files::readBounded(std::string(TARNWYK_SOURCE_ASSETS) + "/art/" + art + ".svg",
                     files::kMaxAssetBytes, text, err);
  return text;
}

SDL_Surface* whole(const std::string& text, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

TEST(SvgStrips, StripsDrawWhatTheWholePictureDraws) {
  struct Case {
    const char* art;
    int w, h, strips;
  };
  const Case cases[] = {
      {"area/f1", 960, 640, 3},           {"area/f2", 1458, 972, 4},
      {"shell/menu_bg", 1458, 972, 3},    {"shell/splash_leaves_l", 790, 972, 3},
      {"shell/splash_bg", 1920, 1280, 5}, {"cu/leaf_pile", 960, 640, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    std::string text = read(c.art);
    ASSERT_FALSE(text.empty());
    StripPlan plan;
    ASSERT_TRUE(planStrips(text, c.w, c.h, plan));
    SDL_Surface* all = whole(text, c.w, c.h);
    ASSERT_TRUE(all);
    ASSERT_EQ(plan.w, all->w);
    ASSERT_EQ(plan.h, all->h);
    SDL_Surface* cut =
        SDL_CreateRGBSurfaceWithFormat(0, plan.w, plan.h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(cut);
    // A row left out would stay this.
    SDL_FillRect(cut, nullptr, SDL_MapRGBA(cut->format, 255, 0, 255, 0));
    for (int i = 0; i < c.strips; ++i)
      ASSERT_TRUE(
          rasteriseRows(text, plan, plan.h * i / c.strips, plan.h * (i + 1) / c.strips, cut));
    // The first strip starts where the whole picture does: the same rows,
    // but for its last, where nanosvg's edges end at the strip's foot.
    int first = plan.h / c.strips;
    for (int y = 0; y + 1 < first; ++y)
      ASSERT_EQ(0, std::memcmp(static_cast<const Uint8*>(all->pixels) + y * all->pitch,
                               static_cast<const Uint8*>(cut->pixels) + y * cut->pitch,
                               static_cast<std::size_t>(plan.w) * 4))
          << "row " << y;
    // Below, nanosvg starts each edge again at a strip's top rather than
    // stepping down to it from above, so a long edge's anti-aliasing may
    // round the other way: a fraction of a pixel, on a few pixels of a row.
    long differing = 0, worstRow = 0;
    double total = 0;
    for (int y = 0; y < plan.h; ++y) {
      long inRow = 0;
      for (int x = 0; x < plan.w; ++x) {
        const Uint8* a = static_cast<const Uint8*>(all->pixels) + y * all->pitch + x * 4;
        const Uint8* b = static_cast<const Uint8*>(cut->pixels) + y * cut->pitch + x * 4;
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a[k] - b[k]));
        differing += d > 0, inRow += d > 8, total += d;
      }
      worstRow = std::max(worstRow, inRow);
    }
    double pixels = double(plan.w) * plan.h;
    std::printf(
        "%s %d x %d in %d strips: %.3f %% of pixels differ, %.3f levels a pixel on average, "
        "%.1f %% of the worst row by more than 8\n",
        c.art, plan.w, plan.h, c.strips, 100 * differing / pixels, total / pixels,
        100.0 * worstRow / plan.w);
    EXPECT_LT(differing / pixels, 0.05);
    EXPECT_LT(total / pixels, 1.0);
    // A row left out or put in the wrong place would differ much, all along
    // (a gradient may differ by a level along a strip's top row).
    EXPECT_LT(worstRow, plan.w / 5);
    SDL_FreeSurface(cut);
    SDL_FreeSurface(all);
  }
}

TEST(SvgStrips, PicturesThatCannotBeCutAreDrawnWhole) {
  StripPlan plan;
  const char* cases[] = {
      // No view box.
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)",
      // A size in percent.
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="10" viewBox="0 0 10 10"/>)",
      // A gradient measured in percent of the view box.
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10"><linearGradient id="g" gradientUnits="userSpaceOnUse" y2="100%"/></svg>)",
  };
  for (const char* text : cases) EXPECT_FALSE(planStrips(text, 100, 100, plan)) << text;
  // Fitted by its height or by its width, as SDL_image fits it.
  const char* wide =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10"></svg>)";
  ASSERT_TRUE(planStrips(wide, 100, 20, plan));
  EXPECT_TRUE(plan.byHeight);
  EXPECT_EQ(plan.w, 40);
  EXPECT_EQ(plan.h, 20);
  ASSERT_TRUE(planStrips(wide, 100, 80, plan));
  EXPECT_FALSE(plan.byHeight);
  EXPECT_EQ(plan.w, 100);
  EXPECT_EQ(plan.h, 50);
}

}  // namespace
