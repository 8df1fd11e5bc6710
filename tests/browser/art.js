// Every picture of the game drawn by the page's own SVG drawing (the
// worker's svg_raster.js) against the same picture rasterised by Chromium
// from the SVG as an image, at the size a phone at 3x draws it (twice its
// natural size). An element or attribute the drawing misses shows here as
// a picture that differs. Then the game with its drawing worker failing
// to start: the browser rasterises instead, and the menu shows whole.
//   node art.js BUILT_PAGE_DIR
"use strict";
const path = require("path");
const { serve, launchBrowser, until, check, runChecks } = require("./harness");

const SCALE = 2;
// Edges come out a little differently anti-aliased and gradients a level
// or two apart; a missing fill or stroke moves far more.
const MOST_MEAN = 0.6; // mean difference of a channel, of 255
const MOST_OFF = 0.01; // share of pixels with a channel off by more than 24

runChecks(async () => {
  const site = path.resolve(process.argv[2]);
  const server = await serve(site, site);
  const browser = await launchBrowser();
  const page = await browser.newPage();
  await page.goto(server.url + "/blank");
  const results = await page.evaluate(async (scale) => {
    const { parseSvg, drawSvg } = await import("/svg_raster.js");
    const content = await (await fetch("/content.json")).json();
    const packs = await Promise.all(content.packs.map(async (f) => (await fetch("/" + f)).json()));
    const out = [];
    for (const [name, [w0, h0, pack]] of Object.entries(content.art)) {
      const text = packs[pack][name];
      const w = Math.max(1, Math.round(w0 * scale)), h = Math.max(1, Math.round(h0 * scale));
      const img = new Image();
      img.src = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
      await img.decode();
      const browserMade = new OffscreenCanvas(w, h).getContext("2d");
      browserMade.drawImage(await createImageBitmap(img, { resizeWidth: w, resizeHeight: h, resizeQuality: "high" }), 0, 0);
      URL.revokeObjectURL(img.src);
      const ours = new OffscreenCanvas(w, h).getContext("2d");
      const root = parseSvg(text);
      if (root) drawSvg(ours, root);
      const a = browserMade.getImageData(0, 0, w, h).data, b = ours.getImageData(0, 0, w, h).data;
      let sum = 0, off = 0;
      for (let i = 0; i < a.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 4; ++c) {
          const d = Math.abs(a[i + c] - b[i + c]);
          sum += d;
          if (d > most) most = d;
        }
        if (most > 24) ++off;
      }
      out.push({ name, parsed: !!root, mean: sum / a.length, off: off / (w * h) });
    }
    return out;
  }, SCALE);
  check("every picture of the index is drawn", results.length > 0 && results.every((r) => r.parsed),
    results.filter((r) => !r.parsed).map((r) => r.name).join(", ") || "no pictures");
  const worst = [...results].sort((a, b) => b.mean - a.mean).slice(0, 3);
  console.log("closest to the limits: " + worst.map((r) => `${r.name} ${r.mean.toFixed(2)} (${(100 * r.off).toFixed(2)} %)`).join(", "));
  const apart = results.filter((r) => r.mean > MOST_MEAN || r.off > MOST_OFF);
  check(`all ${results.length} pictures as Chromium draws them`, apart.length === 0,
    apart.map((r) => `${r.name}: mean ${r.mean.toFixed(2)}, ${(100 * r.off).toFixed(2)} % of pixels off`).join("; "));

  const lost = await browser.newPage();
  await lost.route("**/raster.js", (route) => route.fulfill({ status: 404, body: "" }));
  await lost.goto(`${server.url}/index.html?services=unsupported&nosw=1`);
  await until(lost, "the menu", (s) => s.label === "playpage", 60000);
  const stats = await lost.evaluate(() => window.tarnwyk.stats());
  check("without its worker the page still draws the menu whole",
    stats.firstWholeFrameMs !== null && stats.artBytes > 0 && !stats.rasterWorker,
    JSON.stringify({ whole: stats.firstWholeFrameMs, artBytes: stats.artBytes, worker: stats.rasterWorker }));
  await browser.close();
  server.close();
});
