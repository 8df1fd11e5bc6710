// The layout documents read from the assets folder, for the window and the
// driver; the core itself reads no files.
#include "game/game.h"
#include "backends/sdl/resources.h"

std::string loadContentFrom(const std::string& assets, rt::Layouts& layouts,
                            rt::Registry& registry) {
  std::vector<NamedText> files;
  if (std::string error = readTextFiles(assets + "/layout", ".json", &files); !error.empty())
    return error;
  return loadContent(files, layouts, registry);
}
