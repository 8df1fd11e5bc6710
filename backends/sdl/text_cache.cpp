/*
 * Answers a request for drawn text from a bounded store of textures, rendering on a miss and
 * dropping the least recently used entry when full. The map entries and the age list point at each
 * other: an entry holds its place in the list, and the list holds the address of the map's key.
 * Both must therefore be changed together.
 */
#include "backends/sdl/text_cache.h"

#include <cstddef>

#include "backends/sdl/files.h"

namespace {
// Counts pairs of text and parameters: one string at two sizes takes two places.
constexpr std::size_t kTextCacheSize = 96;
}  // namespace

TextCache::~TextCache() {
  for (auto& [text, byParams] : texts_)
    for (auto& [p, e] : byParams) SDL_DestroyTexture(e.tex);
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::font(int px, bool bold) {
  auto key = std::make_pair(px, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  std::string path = fontDir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  // Read once through the bounded reader; every size opens the same bytes.
  auto bytes = fontBytes_.find(path);
  if (bytes == fontBytes_.end()) {
    std::string data, error;
    if (!files::readBounded(path, files::kMaxAssetBytes, data, error)) {
      log_.once(path, "text: " + error);
      data.clear();
    }
    bytes = fontBytes_.emplace(path, std::move(data)).first;
  }
  TTF_Font* f = nullptr;
  if (!bytes->second.empty()) {
    // The font goes on reading from these bytes while it is open, so fontBytes_ must keep them
    // unchanged; the destructor closes the fonts before the map goes.
    SDL_RWops* rw =
        SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) log_.once(path, "text: cannot open font " + path + ": " + TTF_GetError());
  }
  // A failed font is stored as null too, so it is not tried again for every text.
  fonts_.emplace(key, f);
  return f;
}

const TextCache::Entry* TextCache::get(const std::string& value, const Params& p) {
  auto outer = texts_.find(value);
  if (outer != texts_.end()) {
    auto inner = outer->second.find(p);
    if (inner != outer->second.end()) {
      // Splicing relinks the node without copying it, so the iterator kept in the entry stays
      // valid.
      age_.splice(age_.begin(), age_, inner->second.age);
      return inner->second.tex ? &inner->second : nullptr;
    }
  }

  Entry e;
  if (TTF_Font* f = font(p.px, p.bold)) {
    TTF_SetFontWrappedAlign(f, p.align == rt::TextStyle::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                               : p.align == rt::TextStyle::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color c{Uint8((p.colour >> 16) & 0xFF), Uint8((p.colour >> 8) & 0xFF),
                Uint8(p.colour & 0xFF), 255};
    if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, value.c_str(), c, p.wrap)) {
      e = {maker_.make(s), s->w, s->h, {}};
      SDL_FreeSurface(s);
    }
  }

  // Makes room before texts_[value] is taken below: dropping the last entry of that same string
  // would erase its inner map.
  if (age_.size() >= kTextCacheSize) {
    auto& [oldText, oldParams] = age_.back();
    auto o = texts_.find(*oldText);
    auto i = o->second.find(oldParams);
    SDL_DestroyTexture(i->second.tex);
    o->second.erase(i);
    age_.pop_back();
    if (o->second.empty()) texts_.erase(o);
  }
  auto& byParams = texts_[value];
  // An unordered_map keeps its elements in place when it rehashes, so this address holds until the
  // string is erased.
  const std::string* key = &texts_.find(value)->first;
  age_.emplace_front(key, p);
  e.age = age_.begin();
  Entry& stored = byParams.emplace(p, e).first->second;
  return stored.tex ? &stored : nullptr;
}
