// Text drawn through SDL_ttf, kept as textures: the most recently drawn
// strings at each size and colour, so a still screen and a ticking clock
// make none anew. Fonts are read once from the font folder.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "backends/sdl/once_log.h"
#include "backends/sdl/texture_maker.h"
#include "runtime/render.h"

class TextCache {
 public:
  struct Params {
    int px;
    bool bold;
    rt::Colour colour;
    int wrap;
    int align;
    bool operator<(const Params& o) const {
      return std::tie(px, bold, colour, wrap, align) <
             std::tie(o.px, o.bold, o.colour, o.wrap, o.align);
    }
  };
  // The text string keys the outer map so that a lookup on a frame where
  // nothing changed allocates nothing.
  using Age = std::list<std::pair<const std::string*, Params>>;
  struct Entry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    Age::iterator age;
  };

  TextCache(std::string fontDir, const TextureMaker& maker, const OnceLog& log)
      : fontDir_(std::move(fontDir)), maker_(maker), log_(log) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of this text, made if need be; nullptr when it cannot be.
  const Entry* get(const std::string& value, const Params& p);

 private:
  TTF_Font* font(int px, bool bold);
  std::string fontDir_;
  const TextureMaker& maker_;
  const OnceLog& log_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  // The font files' bytes, which the open fonts read from.
  std::map<std::string, std::string> fontBytes_;
  std::unordered_map<std::string, std::map<Params, Entry>> texts_;
  Age age_;  // most recently used first
};
