// Fuzz target: a layout file. The loader must either take it or refuse it
// with a message; a class it takes must show every frame without harm.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/fakes.h"
#include "runtime/layout.h"
#include "runtime/registry.h"
#include "runtime/stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  rt::Layouts layouts;
  if (!layouts.loadText(text, "fuzz.json").empty()) return 0;
  rt::Registry registry;
  registry.check(layouts);
  rt::BoxArt art;
  rt::FakeServices fakes;
  rt::Stage stage(layouts, registry, &art, fakes.services());
  int classes = 0;
  for (const std::string& name : layouts.names()) {
    if (++classes > 8) break;
    rt::Clip* probe = stage.start(name);
    for (int f = 1; f <= probe->totalFrames() && f <= 64 && probe->alive(); ++f) {
      probe->gotoAndStop(f);
      stage.tick();
    }
    probe->bounds();
    probe->covers({10, 10});
  }
  return 0;
}
