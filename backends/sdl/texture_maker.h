// Makes textures from pixels in the output's own pixel order, so frames copy
// and blend them on SDL's fast paths.
#pragma once

#include <SDL.h>

class TextureMaker {
 public:
  explicit TextureMaker(SDL_Renderer* r) : r_(r) {}
  // The pixel order of the output (the window's).
  void setOutputFormat(Uint32 outputFormat);
  // Wanted for a translucent and for an opaque picture; 0: as it comes.
  Uint32 format() const { return format_; }
  Uint32 opaqueFormat() const { return opaqueFormat_; }
  // nullptr on failure; the surface stays the caller's.
  SDL_Texture* make(SDL_Surface* s, bool opaque = false) const;

 private:
  SDL_Renderer* r_;
  Uint32 format_ = 0;        // 0: as the pictures come
  Uint32 opaqueFormat_ = 0;  // the same order without alpha, for opaque pictures
};
