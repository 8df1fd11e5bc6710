// Where the game's files are and how they are read: the only place that
// looks at the file system for assets and fonts, so the runtime and the game
// never do (the browser build brings its own).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ResourcePaths {
  std::string assets;  // holds layout/, art/, data/
  std::string fonts;   // holds the DejaVu fonts
};

// Assets: $TARNWYK_ASSETS, then beside the executable (assets, ../assets,
// ../share/tarnwyk/assets). The build folder holds a link `assets` to the
// source tree's; an installed game finds its own share folder, whatever the
// prefix, and carries no path of the tree it was built from.
// Fonts: $TARNWYK_FONTS, then assets/fonts, then Debian's DejaVu folder.
ResourcePaths findResources();

using NamedText = std::pair<std::string, std::string>;  // file name, contents
// Every file of `dir` whose name ends in `ext`, sorted by name. Returns ""
// or why the folder could not be read.
std::string readTextFiles(const std::string& dir, const std::string& ext,
                          std::vector<NamedText>* out);
