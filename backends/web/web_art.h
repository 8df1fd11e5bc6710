// The art as the page holds it. The page rasterises every SVG of the art
// folder into canvases and registers each one here by name with its natural
// size; the module refers to pictures by number. Hit-testing reads the
// picture's alpha in the page; pictures made at run time (flakes, loaded
// backgrounds, bitmaps) get numbers of their own and are made in the page.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/pictures.h"
#include "runtime/render.h"

class WebArt : public rt::ArtSource, public rt::Pictures {
 public:
  // A picture of the art folder; answers its number.
  int add(const std::string& name, double w, double h);
  // The number of an art, or -1 when there is none.
  int id(const std::string& art) const;

  bool has(const std::string& art) const override { return id(art) >= 0; }
  double coverage(const std::string& art, double u, double v) const override;

  bool assetSize(const std::string& art, double& w, double& h) const override;
  std::string bakeFlake(const rt::FlakeRecipe& recipe) override;
  void load(const std::string& url, std::function<void(const rt::LoadResult&)> done) override;
  std::string makeBitmap(int w, int h, rt::Colour fill) override;
  void drawInto(const std::string& bitmap, const std::string& art, double artW, double artH,
                const rt::Affine& m) override;
  void release(const std::string& art) override;
  void deliver() override;

 private:
  struct Entry {
    std::string name;
    double w = 0, h = 0;
    bool made = false;
  };
  int made(const char* kind, double w, double h);

  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> ids_;
  int madeCount_ = 0;
  std::vector<std::pair<rt::LoadResult, std::function<void(const rt::LoadResult&)>>> loaded_;
};
