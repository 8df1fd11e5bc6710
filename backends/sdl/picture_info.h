// What is known of each art file before it is drawn: whether it is there,
// its natural size in stage units, and whether it begins with an opaque
// rectangle over all of it. Art "a/b" is read from <artDir>/a/b.svg. Each
// file is read once; the answers are kept.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <utility>

#include "backends/sdl/once_log.h"

struct ArtInfo {
  bool exists = false;
  double w = 0, h = 0;
  bool opaqueBase = false;  // begins with an opaque rectangle over all of it
};

class PictureInfo {
 public:
  PictureInfo(std::string artDir, const OnceLog& log) : artDir_(std::move(artDir)), log_(log) {}

  // Missing, unreadable or refused art does not exist (and is said once).
  const ArtInfo& of(const std::string& art) const;
  std::string pathOf(const std::string& art) const { return artDir_ + "/" + art + ".svg"; }
  const std::string& artDir() const { return artDir_; }

  // Rasterises the art to fit w x h (0 x 0: its own size), stretched to
  // exactW x exactH when given; RGBA32, the caller's to free. nullptr on
  // failure, which is said once.
  SDL_Surface* rasterise(const std::string& art, int w, int h, int exactW = 0,
                         int exactH = 0) const;
  // Counts rasterisations, wherever they were done.
  void countRasterisation() const { ++rasterisations_; }
  int rasterisations() const { return rasterisations_; }

 private:
  std::string artDir_;
  const OnceLog& log_;
  mutable std::unordered_map<std::string, ArtInfo> info_;
  mutable int rasterisations_ = 0;
};
