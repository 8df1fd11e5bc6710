#include "backends/sdl/texture_maker.h"

void TextureMaker::setOutputFormat(Uint32 outputFormat) {
  if (outputFormat == SDL_PIXELFORMAT_RGB888 || outputFormat == SDL_PIXELFORMAT_ARGB8888)
    format_ = SDL_PIXELFORMAT_ARGB8888;
  else if (outputFormat == SDL_PIXELFORMAT_BGR888 || outputFormat == SDL_PIXELFORMAT_ABGR8888)
    format_ = SDL_PIXELFORMAT_ABGR8888;
  // Opaque pictures in the output's own format when it has no alpha (a
  // window's usually has none); otherwise its format is the plain copy.
  opaqueFormat_ = outputFormat == SDL_PIXELFORMAT_RGB888 || outputFormat == SDL_PIXELFORMAT_BGR888
                      ? outputFormat
                      : 0;
}

SDL_Texture* TextureMaker::make(SDL_Surface* s, bool opaque) const {
  // Pixels in the output's own order are copied and blended on the fast
  // path; any other order is converted pixel by pixel on every frame. An
  // opaque picture goes without its alpha channel: then a plain copy is a
  // row copy, and a fade takes the fast constant-alpha blend rather than
  // SDL's per-pixel one with a modulated alpha, several times dearer.
  SDL_Texture* t = nullptr;
  Uint32 want = opaque && opaqueFormat_ ? opaqueFormat_ : format_;
  if (want && s->format->format != want) {
    if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, want, 0)) {
      t = SDL_CreateTextureFromSurface(r_, c);
      SDL_FreeSurface(c);
    }
  }
  if (!t) t = SDL_CreateTextureFromSurface(r_, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}
