// A worker that makes the game's sounds in an instance of the module of its
// own and sends back their samples. The music is mixed in buffers many
// times its size; made here they go with the worker, where made in the
// page's module they would stay in its memory for good (a module's memory
// only grows). The page ends the worker once the samples have come.
import { loadModule } from "./module.js";

const quiet = () => {};
self.onmessage = async ({ data: { compiled, names } }) => {
  const module = await loadModule(compiled, { err: quiet, out: quiet });
  for (const name of names) {
    const pcm = module.soundPcm(name);
    if (pcm) self.postMessage({ name, pcm }, [pcm.buffer]);
    else self.postMessage({ name, pcm: null });
  }
};
