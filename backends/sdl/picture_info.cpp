#include "backends/sdl/picture_info.h"

#include <SDL_image.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "backends/sdl/files.h"
#include "backends/sdl/raster_worker.h"

namespace {

// Value of attribute `name` in the tag text, or "" when absent. The name must
// start the attribute, so "width" does not match inside "stroke-width".
std::string attribute(const std::string& tag, const std::string& name) {
  std::size_t at = 0;
  while ((at = tag.find(name, at)) != std::string::npos) {
    std::size_t end = at + name.size();
    bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t eq = end;
    while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
    if (starts && eq < tag.size() && tag[eq] == '=') {
      std::size_t q = eq + 1;
      while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
      if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
        std::size_t close = tag.find(tag[q], q + 1);
        if (close != std::string::npos) return tag.substr(q + 1, close - q - 1);
      }
    }
    at = end;
  }
  return {};
}

// A length in user units; percentages and empty values do not give a size.
double length(const std::string& v) {
  if (v.empty() || v.find('%') != std::string::npos) return 0;
  return std::strtod(v.c_str(), nullptr);
}

// The tag (without its brackets) starting at `at`, and where it ends.
std::string tagAt(const std::string& text, std::size_t at, std::size_t& end) {
  end = text.find('>', at);
  if (end == std::string::npos) end = text.size();
  return text.substr(at + 1, end - at - 1);
}

// Does the picture begin with a plain rectangle over all of it, painted in
// an opaque colour or an opaque gradient? Then nothing beneath it shows,
// which is worth knowing before it is rasterised: the stage skips drawing
// (and rasterising) what lies under it. Anything unsure answers no.
bool opaqueBase(const std::string& text, std::size_t from, const double box[4]) {
  std::size_t at = from, end = 0;
  std::string tag;
  for (;;) {
    at = text.find('<', at);
    if (at == std::string::npos) return false;
    tag = tagAt(text, at, end);
    if (tag.rfind("defs", 0) == 0) {
      std::size_t close = text.find("</defs>", end);
      if (close == std::string::npos) return false;
      at = close + 7;
      continue;
    }
    if (tag.rfind("!--", 0) == 0 || tag.rfind("title", 0) == 0 || tag.rfind("desc", 0) == 0 ||
        tag.rfind("/", 0) == 0) {
      at = end;
      continue;
    }
    break;
  }
  if (tag.rfind("rect", 0) != 0 || !std::isspace(static_cast<unsigned char>(tag[4]))) return false;
  for (const char* risky :
       {"opacity", "fill-opacity", "transform", "style", "rx", "ry", "mask", "clip-path", "filter"})
    if (!attribute(tag, risky).empty()) return false;
  double x = std::strtod(attribute(tag, "x").c_str(), nullptr);
  double y = std::strtod(attribute(tag, "y").c_str(), nullptr);
  double w = length(attribute(tag, "width")), h = length(attribute(tag, "height"));
  if (x > box[0] || y > box[1] || x + w < box[0] + box[2] || y + h < box[1] + box[3]) return false;
  std::string fill = attribute(tag, "fill");
  if (!fill.empty() && fill[0] == '#') return fill.size() == 4 || fill.size() == 7;
  if (fill.rfind("url(#", 0) != 0 || fill.back() != ')') return false;
  // A gradient is opaque when none of its stops is see-through and it takes
  // no stops from another.
  std::string id = fill.substr(5, fill.size() - 6);
  std::size_t g = text.find("id=\"" + id + "\"");
  if (g == std::string::npos) return false;
  std::size_t open = text.rfind('<', g);
  tag = tagAt(text, open, end);
  if (tag.find("Gradient") == std::string::npos || !attribute(tag, "href").empty() ||
      !attribute(tag, "xlink:href").empty())
    return false;
  std::size_t close = text.find("Gradient>", end);
  if (close == std::string::npos) return false;
  std::string stops = text.substr(end, close - end);
  if (stops.find("stop-color") == std::string::npos) return false;
  for (std::size_t s = stops.find("<stop"); s != std::string::npos;
       s = stops.find("<stop", s + 1)) {
    std::size_t e = 0;
    std::string stop = tagAt(stops, s, e);
    std::string o = attribute(stop, "stop-opacity");
    if (!attribute(stop, "style").empty() || (!o.empty() && std::strtod(o.c_str(), nullptr) < 1))
      return false;
  }
  return true;
}

// Art is drawn in stage units (960 x 640); no picture is bigger than this.
constexpr double kMaxArtUnits = 100000;

// Natural size from the root element: width/height, else the viewBox; and
// whether an opaque rectangle covers it from the start. A size that is not
// finite or beyond kMaxArtUnits is `refused` (it would reach the pixel
// conversions): the art is then not drawn at all.
bool svgSize(const std::string& path, double& w, double& h, bool& opaque, bool& refused) {
  opaque = refused = false;
  std::string text;
  int err = 0;
  if (files::readBounded(path, files::kMaxAssetBytes, text, err) != files::Read::Ok) return false;
  std::size_t open = text.find("<svg");
  if (open == std::string::npos) return false;
  std::size_t close = text.find('>', open);
  std::string tag =
      text.substr(open, close == std::string::npos ? std::string::npos : close - open);
  w = length(attribute(tag, "width"));
  h = length(attribute(tag, "height"));
  double box[4] = {0, 0, 0, 0};
  std::string vb = attribute(tag, "viewBox");
  bool hasBox = std::sscanf(vb.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &box[0], &box[1], &box[2],
                            &box[3]) == 4 &&
                box[2] > 0 && box[3] > 0;
  if (!(w > 0 && h > 0)) {
    if (!hasBox) return false;
    w = box[2], h = box[3];
  }
  auto fits = [](double v) { return std::isfinite(v) && v <= kMaxArtUnits; };
  if (!fits(w) || !fits(h) || (hasBox && (!fits(box[2]) || !fits(box[3])))) {
    refused = true;
    return false;
  }
  if (!hasBox) box[0] = box[1] = 0, box[2] = w, box[3] = h;
  if (close != std::string::npos) opaque = opaqueBase(text, close + 1, box);
  return true;
}

}  // namespace

const ArtInfo& PictureInfo::of(const std::string& art) const {
  auto it = info_.find(art);
  if (it != info_.end()) return it->second;
  ArtInfo in;
  if (!art.empty()) {
    std::string path = pathOf(art);
    double w = 0, h = 0;
    bool opaque = false, refused = false;
    if (svgSize(path, w, h, opaque, refused)) {
      in = {true, w, h, opaque};
    } else if (refused) {
      log_.once(art, "art: '" + art + "' (" + path +
                         ") is refused: its size is not a number up to " +
                         std::to_string(static_cast<int>(kMaxArtUnits)));
      return info_.emplace(art, in).first->second;
    } else if (SDL_Surface* s = rasterise(art, 0, 0)) {
      // No size written in the file: take the rasteriser's word for it.
      in = {true, double(s->w), double(s->h)};
      SDL_FreeSurface(s);
    }
  }
  if (!in.exists) log_.once(art, "art: missing or unreadable '" + art + "' (" + pathOf(art) + ")");
  return info_.emplace(art, in).first->second;
}

SDL_Surface* PictureInfo::rasterise(const std::string& art, int w, int h, int exactW,
                                    int exactH) const {
  SDL_Surface* s = rasteriseSvg(pathOf(art), w, h, exactW, exactH);
  ++rasterisations_;
  if (!s) log_.once(art, "art: cannot rasterise '" + art + "': " + IMG_GetError());
  return s;
}
