// A worker that draws the game's SVGs (svg_raster.js) at the sizes asked
// for and sends back their pixels as bitmaps. The page ends it when it has
// had nothing to do for a while, and what it held goes with it.
import { parseSvg, drawSvg } from "./svg_raster.js";

self.onmessage = ({ data: { job, text, w, h } }) => {
  try {
    const canvas = new OffscreenCanvas(w, h);
    const root = parseSvg(text);
    if (!root) throw new Error("no <svg> in the picture");
    drawSvg(canvas.getContext("2d"), root);
    const bitmap = canvas.transferToImageBitmap();
    self.postMessage({ job, bitmap }, [bitmap]);
  } catch (e) {
    self.postMessage({ job, error: String(e.message || e) });
  }
};
