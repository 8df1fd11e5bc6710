// artview: rasterise SVG art with the same loader the game uses, so what you
// see in the PNG is what the player sees.
//
//   artview in.svg out.png [scale]
//   artview --sheet out.png [--cell N] a.svg b.svg ...
//
// Build:
//   g++ -O2 -std=c++17 tools/artview.cpp -o /tmp/artview $(sdl2-config --cflags --libs)
//   -lSDL2_image

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Loads an SVG at a target size; 0 x 0 means its own size.
SDL_Surface* loadSvg(const std::string& path, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    std::fprintf(stderr, "artview: cannot open %s: %s\n", path.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_Surface* s = (w > 0 || h > 0) ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  if (!s) {
    std::fprintf(stderr, "artview: cannot rasterise %s: %s\n", path.c_str(), IMG_GetError());
    return nullptr;
  }
  // Normalise the format so blitting and saving behave the same everywhere.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return c;
}

// Loads at natural size first to learn it, then re-rasterises at the wanted
// scale (re-rasterising keeps edges crisp, unlike scaling the bitmap).
SDL_Surface* loadScaled(const std::string& path, double scale) {
  SDL_Surface* s = loadSvg(path, 0, 0);
  if (!s || std::fabs(scale - 1.0) < 1e-9) return s;
  int w = std::max(1, static_cast<int>(std::lround(s->w * scale)));
  int h = std::max(1, static_cast<int>(std::lround(s->h * scale)));
  SDL_FreeSurface(s);
  return loadSvg(path, w, h);
}

void fillChecker(SDL_Surface* dst, int square) {
  SDL_FillRect(dst, nullptr, SDL_MapRGBA(dst->format, 40, 40, 40, 255));
  Uint32 light = SDL_MapRGBA(dst->format, 150, 150, 150, 255);
  Uint32 dark = SDL_MapRGBA(dst->format, 110, 110, 110, 255);
  for (int y = 0; y < dst->h; y += square) {
    for (int x = 0; x < dst->w; x += square) {
      SDL_Rect r{x, y, square, square};
      SDL_FillRect(dst, &r, ((x / square + y / square) % 2) ? dark : light);
    }
  }
}

int single(const std::string& in, const std::string& out, double scale) {
  SDL_Surface* s = loadScaled(in, scale);
  if (!s) return 1;
  int rc = 0;
  if (IMG_SavePNG(s, out.c_str()) != 0) {
    std::fprintf(stderr, "artview: cannot write %s: %s\n", out.c_str(), IMG_GetError());
    rc = 1;
  } else {
    std::printf("%s -> %s (%dx%d)\n", in.c_str(), out.c_str(), s->w, s->h);
  }
  SDL_FreeSurface(s);
  return rc;
}

int sheet(const std::string& out, int cell, const std::vector<std::string>& files) {
  const int pad = 8;
  std::vector<SDL_Surface*> tiles;
  int failed = 0;
  for (const auto& f : files) {
    SDL_Surface* s = loadSvg(f, 0, 0);
    if (!s) {
      ++failed;
      tiles.push_back(nullptr);
      continue;
    }
    // Shrink big art to fit the cell; never blow small art up.
    if (s->w > cell || s->h > cell) {
      double k = std::min(double(cell) / s->w, double(cell) / s->h);
      int w = std::max(1, int(s->w * k));
      int h = std::max(1, int(s->h * k));
      SDL_FreeSurface(s);
      s = loadSvg(f, w, h);
    }
    tiles.push_back(s);
  }
  int n = static_cast<int>(tiles.size());
  int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(n)))));
  int rows = (n + cols - 1) / cols;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(
      0, cols * (cell + pad) + pad, rows * (cell + pad) + pad, 32, SDL_PIXELFORMAT_RGBA32);
  if (!canvas) {
    std::fprintf(stderr, "artview: cannot make sheet: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 40, 40, 40, 255));
  for (int i = 0; i < n; ++i) {
    int cx = pad + (i % cols) * (cell + pad);
    int cy = pad + (i / cols) * (cell + pad);
    SDL_Surface* t = tiles[i];
    if (!t) continue;
    // Checkerboard only under the tile, so its real bounds show too.
    SDL_Rect dst{cx + (cell - t->w) / 2, cy + (cell - t->h) / 2, t->w, t->h};
    SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, t->w, t->h, 32, SDL_PIXELFORMAT_RGBA32);
    fillChecker(back, 8);
    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(t, nullptr, back, nullptr);
    SDL_BlitSurface(back, nullptr, canvas, &dst);
    SDL_FreeSurface(back);
    SDL_FreeSurface(t);
  }
  int rc = 0;
  if (IMG_SavePNG(canvas, out.c_str()) != 0) {
    std::fprintf(stderr, "artview: cannot write %s: %s\n", out.c_str(), IMG_GetError());
    rc = 1;
  } else {
    std::printf("sheet of %d -> %s (%dx%d)\n", n, out.c_str(), canvas->w, canvas->h);
  }
  SDL_FreeSurface(canvas);
  return (rc || failed) ? 1 : 0;
}

void usage() {
  std::fprintf(stderr,
               "usage: artview in.svg out.png [scale]\n"
               "       artview --sheet out.png [--cell N] a.svg b.svg ...\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "artview: SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  int rc = 2;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "--sheet") {
    std::string out = args[1];
    int cell = 480;
    size_t i = 2;
    if (args.size() >= 4 && args[2] == "--cell") {
      cell = std::max(16, std::atoi(args[3].c_str()));
      i = 4;
    }
    std::vector<std::string> files(args.begin() + static_cast<long>(i), args.end());
    if (files.empty())
      usage();
    else
      rc = sheet(out, cell, files);
  } else if (args.size() == 2 || args.size() == 3) {
    double scale = args.size() == 3 ? std::atof(args[2].c_str()) : 1.0;
    if (scale <= 0.0)
      usage();
    else
      rc = single(args[0], args[1], scale);
  } else {
    usage();
  }
  IMG_Quit();
  SDL_Quit();
  return rc;
}
