/*
 * Picks the asset and font folders by probing candidates in order, and loads a folder's text files
 * by suffix. The first candidate holding the expected entry wins, so an environment setting goes
 * first but is passed over if that entry is absent.
 */
#include "backends/sdl/resources.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "backends/sdl/files.h"

namespace {

bool isDir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hasFile(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string executableDir() {
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "";
  SDL_free(base);
  return dir;
}

}  // namespace

ResourcePaths findResources() {
  ResourcePaths r;
  std::vector<std::string> assets;
  if (const char* env = std::getenv("TARNWYK_ASSETS")) assets.push_back(env);
  std::string exe = executableDir();
  // SDL ends the base path with a separator, so "/opt/bin/" gives "/opt/bin/../assets". With no
  // base path these would wrongly start at the root or working folder.
  if (!exe.empty())
    for (const char* rel : {"assets", "../assets", "../share/tarnwyk/assets"})
      assets.push_back(exe + rel);
  r.assets = "assets";
  for (auto& a : assets)
    if (isDir(a + "/layout")) {
      r.assets = a;
      break;
    }
  std::vector<std::string> fonts;
  if (const char* env = std::getenv("TARNWYK_FONTS")) fonts.push_back(env);
  // Needs r.assets settled above.
  fonts.push_back(r.assets + "/fonts");
  fonts.push_back("/usr/share/fonts/truetype/dejavu");
  // If no candidate has the font, the last one stands unchecked.
  r.fonts = fonts.back();
  for (auto& f : fonts)
    if (hasFile(f + "/DejaVuSans.ttf")) {
      r.fonts = f;
      break;
    }
  return r;
}

std::string readTextFiles(const std::string& dir, const std::string& ext,
                          std::vector<NamedText>* out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return dir + ": cannot open the folder";
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // A name that is only the extension is skipped.
    if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
      names.push_back(n);
  }
  closedir(d);
  // readdir promises no order; sorting is bytewise, so "10.txt" precedes "2.txt".
  std::sort(names.begin(), names.end());
  for (auto& n : names) {
    std::string text, error;
    // Files read before a failure stay in `out`.
    if (!files::readBounded(dir + "/" + n, files::kMaxAssetBytes, text, error)) return error;
    out->emplace_back(n, std::move(text));
  }
  return {};
}
