#include "backends/sdl/svg_strips.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Where attribute `name` of the tag starts (its first letter), and where its
// value ends (after the closing quote); npos when absent.
std::size_t findAttribute(const std::string& tag, const std::string& name, std::size_t& end) {
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    std::size_t eq = at + name.size();
    while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
    if (eq >= tag.size() || tag[eq] != '=') continue;
    std::size_t q = eq + 1;
    while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
    if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
    std::size_t close = tag.find(tag[q], q + 1);
    if (close == std::string::npos) return std::string::npos;
    end = close + 1;
    return at;
  }
  return std::string::npos;
}

std::string valueOf(const std::string& tag, const std::string& name) {
  std::size_t end = 0, at = findAttribute(tag, name, end);
  if (at == std::string::npos) return {};
  std::size_t q = tag.find_first_of("\"'", at);
  return tag.substr(q + 1, end - q - 2);
}

// The tag without these attributes.
std::string without(std::string tag, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::size_t end = 0, at = findAttribute(tag, name, end);
    if (at != std::string::npos) tag.erase(at, end - at);
  }
  return tag;
}

}  // namespace

bool planStrips(const std::string& text, int w, int h, StripPlan& plan) {
  std::size_t open = text.find("<svg");
  if (open == std::string::npos) return false;
  std::size_t close = text.find('>', open);
  if (close == std::string::npos || text[close - 1] == '/') return false;
  std::string tag = text.substr(open, close - open);
  std::string ws = valueOf(tag, "width"), hs = valueOf(tag, "height");
  if (ws.find('%') != std::string::npos || hs.find('%') != std::string::npos) return false;
  plan.unitsW = std::strtod(ws.c_str(), nullptr);
  plan.unitsH = std::strtod(hs.c_str(), nullptr);
  double* b = plan.box;
  if (std::sscanf(valueOf(tag, "viewBox").c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &b[0], &b[1],
                  &b[2], &b[3]) != 4)
    return false;
  if (!(plan.unitsW > 0 && plan.unitsH > 0 && b[2] > 0 && b[3] > 0) || w <= 0 || h <= 0)
    return false;
  // Percentages measured against the view box would change with it; those
  // of a gradient in its shape's own box (the default units) and of its
  // stops do not.
  for (std::size_t pc = text.find('%'); pc != std::string::npos; pc = text.find('%', pc + 1)) {
    std::size_t at = text.rfind('<', pc);
    std::size_t end = text.find('>', at);
    if (at == std::string::npos || end < pc) return false;
    std::string tag = text.substr(at + 1, end - at - 1);
    bool ownBox = tag.rfind("linearGradient", 0) == 0 || tag.rfind("radialGradient", 0) == 0;
    if (tag.rfind("stop", 0) != 0 && !(ownBox && tag.find("userSpaceOnUse") == std::string::npos))
      return false;
  }
  // The whole picture's size, worked out as SDL_image works it out.
  float iw = static_cast<float>(plan.unitsW), ih = static_cast<float>(plan.unitsH);
  float byWidth = static_cast<float>(w) / iw, byHeight = static_cast<float>(h) / ih;
  plan.scale = std::min(byWidth, byHeight);
  plan.byHeight = byHeight < byWidth;
  plan.fitW = w;
  plan.w = static_cast<int>(std::ceil(iw * plan.scale));
  plan.h = static_cast<int>(std::ceil(ih * plan.scale));
  plan.rootStart = open, plan.rootEnd = close;
  return plan.w > 0 && plan.h > 0;
}

bool rasteriseRows(const std::string& text, const StripPlan& plan, int y0, int y1,
                   SDL_Surface* into) {
  y0 = std::clamp(y0, 0, plan.h), y1 = std::clamp(y1, y0, plan.h);
  if (y1 == y0) return true;
  // The strip's height in root units, such that SDL_image picks the scale
  // it picked for the whole picture: the width's (the strip a little short
  // of its last row), or the height's to the last bit.
  double top = y0 / static_cast<double>(plan.scale);
  float rows = static_cast<float>(y1 - y0);
  double units = (y1 - y0 - 0.25) / static_cast<double>(plan.scale);
  if (plan.byHeight) {
    float u = rows / plan.scale;
    for (int i = 0; i < 16 && rows / u != plan.scale; ++i)
      u = std::nextafter(u, rows / u > plan.scale ? HUGE_VALF : -HUGE_VALF);
    if (rows / u != plan.scale) return false;
    units = u;
  }
  double perUnit = plan.box[3] / plan.unitsH;  // view box units per root unit
  std::string root = without(text.substr(plan.rootStart, plan.rootEnd - plan.rootStart),
                             {"width", "height", "viewBox", "preserveAspectRatio"});
  char size[256];
  std::snprintf(size, sizeof size,
                " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", plan.unitsW,
                units, plan.box[0], plan.box[1] + top * perUnit, plan.box[2], units * perUnit);
  std::string strip = text.substr(0, plan.rootStart) + root + size + text.substr(plan.rootEnd);
  SDL_RWops* rw = SDL_RWFromConstMem(strip.data(), static_cast<int>(strip.size()));
  if (!rw) return false;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, plan.fitW, y1 - y0);
  SDL_RWclose(rw);
  if (!s) return false;
  bool fits = s->format->format == SDL_PIXELFORMAT_RGBA32 && s->w == plan.w;
  if (fits) {
    int rows = std::min(s->h, y1 - y0);
    for (int y = 0; y < rows; ++y)
      std::memcpy(
          static_cast<Uint8*>(into->pixels) + static_cast<std::size_t>(y0 + y) * into->pitch,
          static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
          static_cast<std::size_t>(plan.w) * 4);
  }
  SDL_FreeSurface(s);
  return fits;
}
