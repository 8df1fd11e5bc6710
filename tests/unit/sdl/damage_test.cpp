// Drawing only what changed gives the frame a full redraw gives, pixel for
// pixel, on every kind of screen; and on most frames it draws far less.
#include "backends/sdl/damage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sdl/canvas.h"
#include "backends/sdl/resources.h"
#include "backends/sdl/sdl_renderer.h"
#include "driver/script_runner.h"
#include "game/game.h"
#include "runtime/fakes.h"
#include "runtime/stage.h"
#include "standins/device.h"

namespace {

// Runs a script headless; from its `screenshot` on, every frame is drawn
// both ways and the two compared.
class BothWays : public driver::Platform {
 public:
  BothWays(int w, int h, bool inTexture) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = std::make_unique<SdlRenderer>(sdl_, std::string(TARNWYK_SOURCE_ASSETS) + "/art",
                                              findResources().fonts, &log_);
    renderer_->setTextureFormat(surface_->format->format);
    renderer_->setOutputSize(w, h);
    canvas_ = std::make_unique<Canvas>(sdl_, *renderer_, surface_->format->format, inTexture);
  }
  ~BothWays() override {
    canvas_.reset();
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }

  std::unique_ptr<rt::KeyValueStore> openStore(rt::Log*) override {
    return std::make_unique<rt::FakeStore>();
  }
  std::unique_ptr<rt::KeyValueStore> openRatingFile(rt::Log*) override {
    return std::make_unique<rt::FakeStore>();
  }
  rt::Value storedGame() const override { return {}; }
  rt::ArtSource* art() override { return renderer_.get(); }
  rt::Pictures* pictures() override { return renderer_.get(); }
  void out(const std::string&) override {}
  void err(const std::string&) override {}

  std::string screenshot(const std::string&, rt::Stage&, const standins::Device& device) override {
    device_ = &device;
    canvas_->lost();
    return {};
  }
  std::string afterFrame(rt::Stage& stage) override {
    if (!device_) return {};
    canvas_->start(SDL_Rect{0, 0, w_, h_})
        .record([&](rt::Renderer& r) { stage.render(r); },
                [&](rt::Renderer& r) { device_->render(r); });
    bool drew = canvas_->finish(false);
    // Drawing left aimed at a texture of its own would leave the window
    // as it was, while every comparison here still matched.
    if (SDL_GetRenderTarget(sdl_) != nullptr) ++targetLeft;
    hidden += canvas_->stageHidden();
    int rects = canvas_->rectsDrawn();
    (rects < 0 ? full : rects > 0 ? partial : nothing)++;
    std::vector<Uint8> damaged = pixels();
    renderer_->begin();
    stage.render(*renderer_);
    device_->render(*renderer_);
    renderer_->end();
    std::vector<Uint8> whole = pixels();
    // The output may be where the frame is kept: the next frame is to be
    // drawn over the damage-built one, as in the window.
    std::memcpy(surface_->pixels, damaged.data(), damaged.size());
    ++frames;
    if (damaged != whole && differing == 0) {
      for (std::size_t i = 0; i < whole.size(); i += 4)
        if (std::memcmp(&whole[i], &damaged[i], 3) != 0) {
          if (differing++ == 0)
            firstDiff = "frame " + std::to_string(frames) + " (" + std::to_string(i / 4 % w_) +
                        ", " + std::to_string(i / 4 / w_) + ")" + (drew ? "" : ", nothing drawn") +
                        ", rects drawn: " + std::to_string(rects);
        }
    }
    return {};
  }

  int frames = 0, full = 0, partial = 0, nothing = 0, differing = 0;
  int hidden = 0;      // frames where the overlays hid the whole stage
  int targetLeft = 0;  // frames after which drawing was not aimed at the output
  std::string firstDiff;

 private:
  std::vector<Uint8> pixels() {
    SDL_RenderFlush(sdl_);
    const Uint8* p = static_cast<const Uint8*>(surface_->pixels);
    return std::vector<Uint8>(p, p + static_cast<std::size_t>(surface_->pitch) * h_);
  }
  int w_, h_;
  rt::FakeLog log_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<Canvas> canvas_;
  const standins::Device* device_ = nullptr;
};

struct Screen {
  const char* name;
  const char* script;
  // After the first frame: drawn in parts only, whole frames allowed (what
  // moves is everywhere, or all of it fades), or nothing at all (nothing
  // seen changes).
  enum Drawn { Parts, Whole, Nothing } drawn;
  // An overlay hides all of the stage (the window then sleeps as on a
  // still screen).
  bool stageHidden = false;
};

// The way to each screen, then a stretch of its frames.
const Screen kScreens[] = {
    {"menu with snow", "wait 11000\nscreenshot x\nframes 40\n", Screen::Parts},
    // From a still background through the next one's load and fade.
    {"menu with snow, the next background fading in", "wait 21500\nscreenshot x\nframes 100\n",
     Screen::Whole},
    {"menu with narrow snow", "wait 11000\nset snow snow width 200\nscreenshot x\nframes 40\n",
     Screen::Parts},
    {"area, clock ticking",
     "wait 8000\ntap play_btn\nwait 800\ntap next_btn\nwait 500\nscreenshot x\nframes 70\n",
     Screen::Parts},
    {"close-up",
     "wait 8000\ntap play_btn\nwait 800\ntap next_btn\nwait 500\ntap area/dor/m1\nscreenshot x\n"
     "frames 40\n",
     Screen::Parts},
    {"inspect panel",
     "wait 8000\ntap play_btn\nwait 800\ntap next_btn\ngive 6\nwait 500\nscreenshot x\n"
     "select 6\nframes 40\n",
     Screen::Parts},
    {"end screen",
     "wait 8000\ntap play_btn\nwait 800\ntap next_btn\ngive 25\ngive 33\ntap Right_btn\n"
     "tap Right_btn\ntap Right_btn\ntap Right_btn\ntap Right_btn\ntap area/dor/m7\nwait 40\n"
     "select 33\ntap area/dor/m7/cu/w1\nselect 25\ntap area/dor/m7/cu/w1\nselect 33\n"
     "tap area/dor/m7/cu/w2\npress area/dor/m7/cu/wh/ss\nmoveto 300 300 199\nrelease\n"
     "press area/dor/m7/cu/wh/ss\nmoveto 310 310 1\nrelease\n"
     "wait 3000\nexpect label finalpages\nwait 3000\nscreenshot x\nframes 40\n",
     Screen::Whole},
    {"house ad over the menu",
     "service ads fills\nwait 7800\nexpect visible @interstitial true\nscreenshot x\n"
     "frames 40\n",
     Screen::Nothing, true},
};

struct Output {
  int w, h;
  bool inTexture;  // the frame kept in a texture, as on a renderer with a GPU
};

class DamageDrawing : public ::testing::TestWithParam<Output> {
 protected:
  static void SetUpTestSuite() {
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
  }
};

TEST_P(DamageDrawing, EveryScreenDrawsTheSameEitherWay) {
  rt::Layouts layouts;
  rt::Registry registry;
  ASSERT_EQ(loadContentFrom(TARNWYK_SOURCE_ASSETS, layouts, registry), "");
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    BothWays platform(GetParam().w, GetParam().h, GetParam().inTexture);
    driver::ScriptRunner runner(layouts, registry, platform, {s.name});
    std::istringstream script(s.script);
    ASSERT_EQ(runner.run(script), 0) << runner.message();
    EXPECT_GT(platform.frames, 30);
    EXPECT_EQ(platform.hidden, s.stageHidden ? platform.frames : 0);
    EXPECT_EQ(platform.differing, 0) << "pixels differ, first at " << platform.firstDiff;
    EXPECT_EQ(platform.targetLeft, 0);
    // Past the first frame, drawn as the screen calls for.
    std::string counts = std::to_string(platform.full) + " whole, " +
                         std::to_string(platform.partial) + " in parts, " +
                         std::to_string(platform.nothing) + " not drawn";
    if (s.drawn == Screen::Parts) {
      EXPECT_EQ(platform.full, 1) << counts;
      EXPECT_GT(platform.partial, 0) << counts;
    } else if (s.drawn == Screen::Nothing) {
      EXPECT_EQ(platform.nothing, platform.frames - 1) << counts;
    }
  }
}

// Each pixel inside a box (and the output) lies in exactly one rectangle,
// and no pixel outside the boxes in any.
void expectExactCover(const std::vector<SDL_Rect>& boxes, int w, int h) {
  std::vector<SDL_Rect> rects = unionRects(boxes, w, h);
  std::vector<int> inBox(static_cast<std::size_t>(w * h), 0), inRect(inBox.size(), 0);
  auto paint = [&](const SDL_Rect& r, std::vector<int>& grid) {
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) ++grid[y * w + x];
  };
  for (const SDL_Rect& b : boxes) paint(b, inBox);
  for (const SDL_Rect& r : rects) {
    EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h)
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
    paint(r, inRect);
  }
  int wrong = 0;
  for (std::size_t i = 0; i < inBox.size(); ++i) wrong += inRect[i] != (inBox[i] > 0 ? 1 : 0);
  EXPECT_EQ(wrong, 0) << "pixels covered wrongly, of " << w * h;
}

TEST(UnionRects, CoverEachPixelOfTheBoxesOnce) {
  const std::vector<std::vector<SDL_Rect>> cases = {
      {},
      {{5, 5, 10, 10}},
      {{0, 0, 10, 10}, {5, 5, 10, 10}},              // overlapping: a staircase
      {{0, 0, 10, 10}, {10, 0, 10, 10}},             // side by side
      {{0, 0, 10, 10}, {0, 10, 10, 10}},             // one above the other
      {{0, 0, 30, 30}, {10, 10, 5, 5}},              // one inside another
      {{3, 3, 4, 4}, {3, 3, 4, 4}},                  // the same twice
      {{-5, -5, 10, 10}, {55, 35, 10, 10}},          // cut by the output's edges
      {{0, 0, 0, 5}, {4, 4, 3, -1}, {70, 70, 4, 4}}, // empty, or wholly outside
      {{0, 0, 8, 30}, {4, 10, 20, 4}, {20, 0, 4, 40}},  // a cross and a bar
  };
  for (const std::vector<SDL_Rect>& boxes : cases) expectExactCover(boxes, 60, 40);
  // Flakes: many small boxes, some overlapping, a few over the edges.
  std::uint32_t seed = 12345;
  auto next = [&seed](int n) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  std::vector<SDL_Rect> flakes;
  for (int i = 0; i < 400; ++i) {
    int size = 2 + next(14);
    flakes.push_back({next(200) - 8, next(120) - 8, size, size + next(4)});
  }
  expectExactCover(flakes, 190, 110);
}

// The window at its opening size, and stretched so pictures are scaled.
INSTANTIATE_TEST_SUITE_P(Outputs, DamageDrawing,
                         ::testing::Values(Output{960, 640, false}, Output{1350, 900, false},
                                           Output{960, 640, true}, Output{1350, 900, true}));

}  // namespace
