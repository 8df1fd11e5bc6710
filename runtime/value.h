// The one dynamic value type of the game: flags, root fields, stored keys and
// layout data are all JSON values, so the saved game, the driver's `expect`
// lines and the layout files share one encoding.
#pragma once

#include <nlohmann/json.hpp>

namespace rt {
using Value = nlohmann::json;
}  // namespace rt
