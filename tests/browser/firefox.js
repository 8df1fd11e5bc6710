// The page in headless Firefox (driven through WebDriver BiDi), short: on
// the phone's screen, by touch, from the menu through the intro into an
// area; the page reloaded offers Continue, which returns there.
//   node firefox.js BUILT_PAGE_DIR
"use strict";
const path = require("path");
const { serve, launchFirefox, firefoxPhonePage, state, until, waitGame, tap, intoArea, check, runChecks } = require("./harness");

async function main() {
  const [site] = process.argv.slice(2);
  const server = await serve(path.resolve(site), path.resolve(site));
  const browser = await launchFirefox();
  const page = await firefoxPhonePage(browser);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const address = `${server.url}/index.html?services=unsupported&nosw=1`;
  await page.goto(address);
  await intoArea(page);
  await tap(page, "Right_btn", true);
  let s = await until(page, "f1", (s) => s.label === "f1").catch((e) => ({ label: e.message }));
  check("in Firefox, touch plays from the menu into an area", s.label === "f1", s.label);
  await waitGame(page, 500);
  await page.screenshot({ path: path.join(site, "..", "web-firefox-area.png") });

  // The reload saves on leaving, and the menu's Continue goes back.
  await page.reload();
  await until(page, "the menu", (s) => s.label === "playpage", 60000);
  await tap(page, "loadbtn", true);
  s = await until(page, "the stored area", (s) => s.label !== "playpage", 10000).catch((e) => ({ label: e.message }));
  check("in Firefox, Continue after a reload returns to f1", s.label === "f1", s.label);
  check("in Firefox, no page error", errors.length === 0, errors.join("; "));
  await browser.close();
  server.close();
}

runChecks(main);
