/*
 * Gives pictures numeric ids and answers questions about their size and coverage, while the page's
 * host does the work on the pixels. An id is an index into entries_, and ids_ finds it by name.
 * Pictures made at run time are marked as made, and release() lets go of those alone. load()
 * settles its result at once but queues it until deliver() calls back.
 */
#include "backends/web/web_art.h"

#include <algorithm>
#include <cmath>

#include "backends/web/host_calls.h"

// A known name keeps its first id and size; the new w and h are ignored.
int WebArt::add(const std::string& name, double w, double h) {
  auto it = ids_.find(name);
  if (it != ids_.end()) return it->second;
  int id = static_cast<int>(entries_.size());
  entries_.push_back({name, w, h, false});
  ids_.emplace(name, id);
  return id;
}

int WebArt::id(const std::string& art) const {
  auto it = ids_.find(art);
  return it == ids_.end() ? -1 : it->second;
}

double WebArt::coverage(const std::string& art, double u, double v) const {
  // Written as a negated test so that NaN coordinates also answer 0.
  if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return 0;
  // Pictures made at run time (snow, backgrounds) never take a tap.
  int n = id(art);
  if (n < 0 || entries_[n].made) return 0;
  return host_art_coverage(n, u, v);
}

bool WebArt::assetSize(const std::string& art, double& w, double& h) const {
  int n = id(art);
  if (n < 0) return false;
  w = entries_[n].w, h = entries_[n].h;
  return true;
}

// One counter serves every kind and never goes back, so add() cannot hand out an old entry: a
// flake and then a bitmap become "#flake1" and "#bitmap2".
int WebArt::made(const char* kind, double w, double h) {
  return add("#" + std::string(kind) + std::to_string(++madeCount_), w, h);
}

std::string WebArt::bakeFlake(const rt::FlakeRecipe& r) {
  int n = made("flake", r.w, r.h);
  entries_[n].made = true;
  host_pic_flake(n, id(r.sample), r.sampleW, r.sampleH, r.scale, r.blur, r.w, r.h, r.originX,
                 r.originY);
  return entries_[n].name;
}

void WebArt::load(const std::string& url, std::function<void(const rt::LoadResult&)> done) {
  rt::LoadResult res;
  std::string path = url;
  if (path.rfind("file://", 0) == 0)
    path = path.substr(7);
  else if (path.rfind("file:", 0) == 0)
    path = path.substr(5);
  int art = -1;
  if (path.find("://") != std::string::npos)
    res.error = "not a local picture: " + url;
  else if (path.empty())
    res.error = "empty address";
  else if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0 && path[0] != '/')
    art = id(path.substr(0, path.size() - 4));
  // The page has the art folder's pictures and nothing else to read.
  if (res.error.empty() && (art < 0 || entries_[art].made)) res.error = "cannot read " + path;
  if (res.error.empty()) {
    // The caller gets a copy under its own name, so releasing it leaves the page's art untouched.
    int n = made("picture", entries_[art].w, entries_[art].h);
    entries_[n].made = true;
    host_pic_copy(n, art);
    res = {true, entries_[n].name, entries_[n].w, entries_[n].h, ""};
  }
  loaded_.emplace_back(res, std::move(done));
}

void WebArt::deliver() {
  if (loaded_.empty()) return;
  // The queue is emptied before the callbacks run, so a load() made inside one waits for the next
  // deliver().
  auto now = std::move(loaded_);
  loaded_.clear();
  for (auto& [res, done] : now)
    if (done) done(res);
}

std::string WebArt::makeBitmap(int w, int h, rt::Colour fill) {
  w = std::max(1, w), h = std::max(1, h);
  int n = made("bitmap", w, h);
  entries_[n].made = true;
  host_pic_bitmap(n, w, h, static_cast<int>(fill));
  return entries_[n].name;
}

void WebArt::drawInto(const std::string& bitmap, const std::string& art, double artW, double artH,
                      const rt::Affine& m) {
  int b = id(bitmap), a = id(art);
  if (b < 0 || a < 0) return;
  host_pic_draw_into(b, a, artW, artH, m.a, m.b, m.c, m.d, m.tx, m.ty);
}

void WebArt::release(const std::string& art) {
  int n = id(art);
  if (n < 0 || !entries_[n].made) return;
  host_pic_release(n);
  ids_.erase(art);
  // The slot is blanked rather than erased, since erasing would shift every later id.
  entries_[n] = Entry{};
}
