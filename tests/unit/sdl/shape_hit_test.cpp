// Hit-testing from a picture's shapes answers as the rasterised picture
// does: on small pictures made to show each rule, on every pixel of every
// picture of the game away from an edge, and on every point the game asks
// about while the walkthrough plays it.
#include "backends/sdl/shape_hit.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "backends/sdl/resources.h"
#include "backends/sdl/sdl_renderer.h"
#include "driver/script_runner.h"
#include "game/game.h"
#include "runtime/fakes.h"

namespace {

// Width, height and viewBox agree, so one picture unit is one hundredth of the picture and a body
// coordinate over 100 is the fraction coverage() takes: x = 20 is asked as 0.2. The body goes in
// unescaped, which lets the damaged cases break the markup from inside.
std::string svg100(const std::string& body) {
  return R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)~" +
         body + "</svg>";
}

TEST(ShapeHit, EachRuleOfTheArtAnswersAsDrawn) {
  struct Case {
    const char* what;
    std::string body;
    double x, y;  // in picture units
    // The expected coverage itself, from 0 to 1, not just hit or miss, so opacity and gradients
    // are checked too.
    double want;
  };
  // Both squares run the same way round. The centre has winding number 2: nonzero fills it, while
  // even-odd leaves a hole.
  const std::string ring = R"~(d="M10 10 H90 V90 H10 Z M30 30 H70 V70 H30 Z")~";
  // The inner square goes down first and so runs against the outer one. The windings cancel to 0
  // at the centre, so nonzero leaves a hole as well.
  const std::string ringReversed = R"~(d="M10 10 H90 V90 H10 Z M30 30 V70 H70 V30 Z")~";
  // Some points tell two readings apart. Halves over each other give 1 - 0.5 * 0.5 = 0.75. Under
  // scale(2) the line lies at y = 40 with a band from 36 to 44, so 43 hits only if the width is
  // scaled too. At the right-angled corner the miter tip reaches 5 * 1.414 = 7.07 above y = 50, to
  // about 42.9, while a bevel stops near 46.5, so y = 44 separates them. The raw strings need the
  // ~ delimiter because a transform's closing )" would end a plain one.
  const Case cases[] = {
      {"a default fill is black", R"~(<rect x="10" y="10" width="20" height="20"/>)~", 20, 20, 1},
      {"outside it nothing", R"~(<rect x="10" y="10" width="20" height="20"/>)~", 40, 20, 0},
      {"fill none", R"~(<rect x="10" y="10" width="20" height="20" fill="none"/>)~", 20, 20, 0},
      {"opacity 0", R"~(<rect x="10" y="10" width="20" height="20" opacity="0"/>)~", 20, 20, 0},
      {"half opacity", R"~(<rect x="10" y="10" width="20" height="20" fill-opacity="0.5"/>)~", 20, 20,
       0.5},
      {"two halves over each other",
       R"~(<rect x="0" y="0" width="50" height="50" opacity="0.5"/><circle cx="25" cy="25" r="10" opacity="0.5"/>)~",
       25, 25, 0.75},
      {"display none", R"~(<g display="none"><rect x="0" y="0" width="50" height="50"/></g>)~", 25, 25, 0},
      {"the hole of an even-odd ring", "<path fill-rule=\"evenodd\" " + ring + "/>", 50, 50, 0},
      {"a ring's band", "<path fill-rule=\"evenodd\" " + ring + "/>", 20, 50, 1},
      {"nonzero keeps a hole wound the same way filled", "<path " + ring + "/>", 50, 50, 1},
      {"nonzero: a hole wound the other way", "<path " + ringReversed + "/>", 50, 50, 0},
      {"a group's transform", R"~(<g transform="translate(50 0)"><rect width="10" height="10"/></g>)~", 55,
       5, 1},
      {"left where it was", R"~(<g transform="translate(50 0)"><rect width="10" height="10"/></g>)~", 5, 5,
       0},
      {"rotated about a point",
       R"~(<rect x="40" y="0" width="20" height="100" transform="rotate(90 50 50)"/>)~", 10, 50, 1},
      {"rotated away", R"~(<rect x="40" y="0" width="20" height="100" transform="rotate(90 50 50)"/>)~", 50,
       10, 0},
      {"a stroke's band", R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="#000" stroke-width="10"/>)~",
       50, 54, 1},
      {"beside the band", R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="#000" stroke-width="10"/>)~",
       50, 57, 0},
      {"a butt end stops at the point",
       R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="#000" stroke-width="10"/>)~", 93, 50, 0},
      {"a round end reaches past it",
       R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="#000" stroke-width="10" stroke-linecap="round"/>)~",
       93, 50, 1},
      {"a square end too",
       R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="#000" stroke-width="10" stroke-linecap="square"/>)~",
       94, 54, 1},
      {"a dash",
       R"~(<line x1="0" y1="50" x2="100" y2="50" stroke="#000" stroke-width="4" stroke-dasharray="10 10"/>)~",
       5, 50, 1},
      {"a dash's gap",
       R"~(<line x1="0" y1="50" x2="100" y2="50" stroke="#000" stroke-width="4" stroke-dasharray="10 10"/>)~",
       15, 50, 0},
      {"a stroke's width scales with its transform",
       R"~(<g transform="scale(2)"><line x1="0" y1="20" x2="50" y2="20" stroke="#000" stroke-width="4"/></g>)~",
       50, 43, 1},
      {"a miter corner",
       R"~(<polyline points="10,90 50,50 90,90" fill="none" stroke="#000" stroke-width="10"/>)~", 50, 44,
       1},
      {"a bevel cuts it",
       R"~(<polyline points="10,90 50,50 90,90" fill="none" stroke="#000" stroke-width="10" stroke-linejoin="bevel"/>)~",
       50, 44, 0},
      {"an arc", R"~(<path d="M10 50 A40 40 0 0 1 90 50 Z"/>)~", 50, 20, 1},
      {"under the arc's chord", R"~(<path d="M10 50 A40 40 0 0 1 90 50 Z"/>)~", 50, 60, 0},
      {"a quadratic curve's belly", R"~(<path d="M0 100 Q50 0 100 100 Z"/>)~", 50, 60, 1},
      {"a gradient's seen end",
       R"~(<defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-opacity="1"/><stop offset="1" stop-opacity="0"/></linearGradient></defs><rect width="100" height="100" fill="url(#g)"/>)~",
       10, 50, 0.9},
      {"its faded end",
       R"~(<defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-opacity="1"/><stop offset="1" stop-opacity="0"/></linearGradient></defs><rect width="100" height="100" fill="url(#g)"/>)~",
       90, 50, 0.1},
      {"a gradient that is not there paints nothing", R"~(<rect width="100" height="100" fill="url(#none)"/>)~",
       50, 50, 0},
      {"shapes in definitions are not drawn", R"~(<defs><rect width="100" height="100"/></defs>)~", 50, 50,
       0},
      {"style attributes count", R"~(<rect width="100" height="100" style="fill:none; stroke:none"/>)~", 50,
       50, 0},
  };
  for (const Case& c : cases) {
    shapes::Picture pic = shapes::Picture::parse(svg100(c.body));
    // The tolerance takes up small rounding but still tells 0.9 from 1 and 0.5 from 0.75.
    EXPECT_NEAR(pic.coverage(c.x / 100, c.y / 100), c.want, 0.02) << c.what;
  }
}

// Whatever the file holds, reading it ends, and answers are in 0..1.
TEST(ShapeHit, DamagedPicturesAnswerWithoutHarm) {
  // Each text strains something different: input that stops early, numbers too large for a double,
  // arcs with zero or extreme radii, a dash so short that stepping round the circle dash by dash
  // would practically never finish, a transform with no inverse, a long run of opening brackets,
  // and a negative size.
  const std::string damaged[] = {
      "",
      "<svg",
      svg100("<path d=\"M10 10 L90 10 L90"),
      svg100("<path d=\"M1e999 1e999 L-1e999 5 L 5 nan Z\"/>"),
      svg100("<path d=\"M10 10 A0 0 0 0 1 90 90 A1e-300 1e300 720 1 1 10 10 Z\"/>"),
      svg100("<circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"#000\" stroke-dasharray=\"1e-30\"/>"),
      svg100("<g transform=\"scale(0)\"><rect width=\"10\" height=\"10\" fill=\"url(#x\"/></g>"),
      svg100(std::string(2000, '<') + "g>"),
      "<svg width=\"-5\" height=\"1e400\"><rect width=\"1\" height=\"1\"/></svg>",
  };
  for (const std::string& text : damaged) {
    // Nothing is asked of the parse result except that it comes back and can be queried; a damaged
    // picture may answer 0 everywhere.
    shapes::Picture pic = shapes::Picture::parse(text);
    for (double u : {0.0, 0.3, 0.5, 0.99})
      for (double v : {0.0, 0.5, 0.99}) {
        double a = pic.coverage(u, v);
        // Both comparisons are false for NaN, so a NaN answer fails here too. The text is cut to
        // 60 characters to keep the message short for the case with 2000 brackets.
        EXPECT_TRUE(a >= 0 && a <= 1) << text.substr(0, 60) << " at " << u << "," << v;
      }
  }
}

// A picture rasterised at its natural size, as the art folder holds it.
struct Raster {
  // Both stay 0 when loading fails, and then taken() is false at every point.
  int w = 0, h = 0;
  // One byte a pixel, row after row without padding: pixel (x, y) is at y * w + x.
  std::vector<Uint8> alpha;
  // Would a tap take the pixel? (The stage takes coverage over a quarter.)
  bool taken(int x, int y) const {
    // The bounds are tested before the index is used, and everything outside counts as not taken.
    // The threshold falls between two alpha values: 63 / 255 = 0.247 is not taken, 64 / 255 =
    // 0.251 is.
    return x >= 0 && y >= 0 && x < w && y < h && alpha[static_cast<size_t>(y) * w + x] / 255.0 > 0.25;
  }
};

Raster rasterise(const std::string& path, int w, int h) {
  Raster r;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  // The loader does not close the stream, so it is closed here, ahead of the early returns.
  if (rw) SDL_RWclose(rw);
  if (!raw) return r;
  // RGBA32 puts the bytes in memory as R, G, B, A whatever the byte order of the machine, which is
  // why alpha is read at offset 3 below.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return r;
  // The size is read back from the surface rather than from the arguments, so the buffer fits what
  // was really rendered.
  r.w = s->w, r.h = s->h;
  r.alpha.resize(static_cast<size_t>(r.w) * r.h);
  // Surface rows may be padded, so the source steps by pitch while the packed copy steps by w.
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      r.alpha[static_cast<size_t>(y) * r.w + x] =
          static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3];
  SDL_FreeSurface(s);
  return r;
}

// The members build on each other in the order they are declared: the software renderer draws into
// target, and r is built on sdl. Reordering them would use a pointer before it is set.
struct RendererOnSurface {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  std::unique_ptr<SdlRenderer> r = std::make_unique<SdlRenderer>(
      sdl, std::string(TARNWYK_SOURCE_ASSETS) + "/art", findResources().fonts, nullptr);
  ~RendererOnSurface() {
    // Members are destroyed only after this body has run, so without the reset r would outlive the
    // SDL renderer it was built on.
    r.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
  }
};

// On every picture of the game, a grid of pixels: where the rasterised
// picture is taken or not over a pixel and its eight neighbours, the shapes
// answer the same. Only within a pixel of an edge, where smoothing decides,
// may the two differ, and then the shapes must have an edge there too.
TEST(ShapeHit, EveryPictureAnswersAsRasterisedAwayFromItsEdges) {
  namespace fs = std::filesystem;
  RendererOnSurface on;
  ASSERT_NE(on.sdl, nullptr) << SDL_GetError();
  SdlRenderer& r = *on.r;
  const fs::path root = TARNWYK_SOURCE_ASSETS "/art";
  int pictures = 0;
  long tested = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".svg") continue;
    // The name the renderer knows a picture by is its path below the art folder, without extension
    // and with forward slashes on every platform.
    std::string art = fs::relative(e.path(), root).replace_extension().generic_string();
    rt::Point size = r.naturalSize(art);
    // Rounded to whole pixels but at least 1, so that a picture 0.3 wide still gets a column
    // instead of none.
    Raster ref = rasterise(e.path().string(), std::max(1, static_cast<int>(std::lround(size.x))),
                           std::max(1, static_cast<int>(std::lround(size.y))));
    // An empty reference would have no pixels to loop over and the picture would pass untested, so
    // this stops the test.
    ASSERT_GT(ref.w, 0) << art;
    auto shapeTakes = [&](int x, int y) {
      // Asks at the pixel's centre: pixel 0 of 100 is asked at 0.005. The threshold must stay the
      // same as in Raster::taken.
      return r.coverage(art, (x + 0.5) / ref.w, (y + 0.5) / ref.h) > 0.25;
    };
    // True if the 3 by 3 block round the pixel gives one answer throughout. It takes the question
    // as a parameter so that the raster and the shapes are judged by the same rule.
    auto uniform = [&](int x, int y, auto&& takes) {
      bool first = takes(x, y);
      for (int j = y - 1; j <= y + 1; ++j)
        for (int i = x - 1; i <= x + 1; ++i)
          if (takes(i, j) != first) return false;
      return true;
    };
    int wrong = 0;
    std::string firstWrong;
    // Every sixth pixel each way, the rows staggered.
    for (int y = 0; y < ref.h; y += 6)
      for (int x = (y / 6) % 6; x < ref.w; x += 6) {
        // A taken pixel on the picture's border is dropped here, since its neighbours outside
        // count as not taken.
        if (!uniform(x, y, [&](int i, int j) { return ref.taken(i, j); })) continue;
        ++tested;
        if (shapeTakes(x, y) == ref.taken(x, y)) continue;
        // The two disagree. That is excused only if the shapes change their answer within this
        // block, meaning their edge runs close by. The bounds check keeps points outside the
        // picture from being asked and treats them as Raster::taken does.
        if (!uniform(x, y, [&](int i, int j) {
              return i >= 0 && j >= 0 && i < ref.w && j < ref.h && shapeTakes(i, j);
            }))
          continue;
        // Counts every wrong pixel but keeps only the first position, so a bad picture gives one
        // message rather than thousands.
        if (wrong++ == 0) firstWrong = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(wrong, 0) << art << " (" << ref.w << " x " << ref.h << "), first at " << firstWrong;
    ++pictures;
  }
  EXPECT_GT(pictures, 0) << "no pictures under " << root;
  // Guards against passing on too little: the grid visits about one pixel in 36, and those near an
  // edge are not counted.
  EXPECT_GT(tested, 1000000);
  // The renderer must have answered from the shapes alone. The reference pictures are made by
  // rasterise() through SDL_image directly, so they do not count here.
  EXPECT_EQ(r.rasterisations(), 0);
}

// The walkthrough played by keys: the cursor walks every hotspot, pick-up,
// use target and button of each screen it comes to, and every point the
// game hit-tests on the way (each thing's tap point among them) is kept.
class Recording : public driver::Platform, public rt::ArtSource {
 public:
  // Only a reference is kept, so the renderer must outlive this object.
  explicit Recording(SdlRenderer& r) : r_(r) {}
  std::unique_ptr<rt::KeyValueStore> openStore(rt::Log*) override {
    return std::make_unique<rt::FakeStore>();
  }
  std::unique_ptr<rt::KeyValueStore> openRatingFile(rt::Log*) override {
    return std::make_unique<rt::FakeStore>();
  }
  rt::Value storedGame() const override { return {}; }
  // Returning itself is what routes the game's hit tests through coverage() below; drawing goes
  // straight to the renderer through pictures().
  rt::ArtSource* art() override { return this; }
  rt::Pictures* pictures() override { return &r_; }
  std::string screenshot(const std::string&, rt::Stage&, const standins::Device&) override {
    return {};
  }
  void out(const std::string&) override {}
  void err(const std::string&) override {}

  bool has(const std::string& art) const override { return r_.has(art); }
  double coverage(const std::string& art, double u, double v) const override {
    // Noted before the renderer's own answer is passed on unchanged, so recording does not alter
    // how the game plays.
    asked.emplace(art, u, v);
    return r_.coverage(art, u, v);
  }
  // Mutable because coverage() is const. As a set it keeps a point asked about repeatedly only
  // once.
  mutable std::set<std::tuple<std::string, double, double>> asked;

 private:
  SdlRenderer& r_;
};

TEST(ShapeHit, EveryPointTheWalkthroughTestsAnswersAsRasterised) {
  IMG_Init(IMG_INIT_PNG);
  // The font library has to be started before any font can be opened, hence before the renderer is
  // built.
  TTF_Init();
  rt::Layouts layouts;
  rt::Registry registry;
  // An empty string means the content loaded; anything else is the error text, which the assertion
  // prints.
  ASSERT_EQ(loadContentFrom(TARNWYK_SOURCE_ASSETS, layouts, registry), "");
  RendererOnSurface on;
  // Declared after on, so it is destroyed first and its reference to the renderer stays valid.
  Recording platform(*on.r);
  std::ifstream script(std::string(TARNWYK_SOURCE_ASSETS) + "/walkthrough.scn");
  ASSERT_TRUE(script.good());
  driver::RunnerOptions opt;
  opt.scriptName = "walkthrough.scn";
  opt.autoplay = true;
  opt.keys = true;
  driver::ScriptRunner runner(layouts, registry, platform, opt);
  ASSERT_EQ(runner.run(script), 0) << runner.message();
  // Without a fair number of recorded points the comparison below would pass while proving little.
  ASSERT_GT(platform.asked.size(), 100u);

  // Each picture is rasterised once, on the first point that needs it, however many points fall on
  // it.
  std::map<std::string, Raster> rasters;
  int wrong = 0, onEdge = 0;
  std::set<std::string> arts;
  for (const auto& [art, u, v] : platform.asked) {
    // A name the renderer has no picture for has nothing to be compared with.
    if (!on.r->has(art)) continue;
    arts.insert(art);
    auto it = rasters.find(art);
    if (it == rasters.end()) {
      rt::Point size = on.r->naturalSize(art);
      it = rasters
               .emplace(art, rasterise(std::string(TARNWYK_SOURCE_ASSETS) + "/art/" + art + ".svg",
                                       std::max(1, static_cast<int>(std::lround(size.x))),
                                       std::max(1, static_cast<int>(std::lround(size.y)))))
               .first;
    }
    const Raster& ref = it->second;
    // Written as a negated range so that NaN is skipped too, before the casts to int below, which
    // need a value in range.
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) continue;
    // u = 1 is allowed and would give the column past the last: with w = 100 it yields 100,
    // clamped to 99.
    int x = std::min(ref.w - 1, static_cast<int>(u * ref.w));
    int y = std::min(ref.h - 1, static_cast<int>(v * ref.h));
    // Asked at the exact point the game used, not at the pixel's centre as in the grid test.
    bool shapes = on.r->coverage(art, u, v) > 0.25;
    if (shapes == ref.taken(x, y)) continue;
    // A pixel the smoothing leaves within a tenth of the threshold is an
    // edge either answer may take.
    double a = ref.alpha[static_cast<size_t>(y) * ref.w + x] / 255.0;
    // The band runs from 0.15 to 0.35, which is alpha 39 to 89. Such points are counted, and the
    // last check lets them be at most one in a hundred: of 500 points, 5 pass and 6 fail.
    if (std::fabs(a - 0.25) <= 0.1) {
      ++onEdge;
      continue;
    }
    // Only the first ten are reported one by one, but counting goes on so that the total below is
    // complete.
    if (wrong++ < 10)
      ADD_FAILURE() << art << " at " << u << "," << v << " (pixel " << x << "," << y
                    << ", alpha " << a << "): the shapes say " << shapes;
  }
  EXPECT_EQ(wrong, 0) << "of " << platform.asked.size() << " points on " << arts.size()
                      << " pictures";
  // Edges are few among the points a game asks about.
  EXPECT_LE(onEdge * 100, static_cast<int>(platform.asked.size())) << onEdge << " on an edge";
}

}  // namespace
