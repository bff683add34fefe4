// The browser's drawing, in headless Chromium from a local server:
//
//   node tests/web/draw_bench.mjs [--frames N]   (the web edition built first)
//
// Screens of the course reached by course-sim in the page (`?test`), each
// drawn whole N times (default 200) through the draw list onto the Canvas 2D
// canvas at 1280x720: the time a frame takes in the page (the walk in the
// wasm, the command buffer carried out by web_canvas.js, what Chromium
// does before the call returns), the commands a frame is, and how many
// times it crosses from the wasm into JavaScript (the flush, and each
// picture handed over the first time).

import { launch, openPage, serve } from "./harness.mjs";

const option = (name, fallback) => Number(process.argv[process.argv.indexOf(name) + 1]) || fallback;
const frames = option("--frames", 200);

const screens = {
  home: "tick 202",
  "lesson line": "tick 202\nclick **.lesson3\ntick 40",
  "colour transform": "tick 202\nclick color\nclick bluecolor\ntick 1",
};

const site = await serve();
const browser = await launch();
try {
  const page = await openPage(browser, site.url + "?test");
  await page.evaluate(() => window.course.ready);
  for (const [name, script] of Object.entries(screens)) {
    const got = await page.evaluate((s) => window.course.run(s), script);
    if (got.exit_code !== 0) throw new Error(`${name}: ${got.err.join("\n")}`);
    const result = await page.evaluate((n) => window.course.drawBench(n), frames);
    console.log(`${name}: ${result.ms.toFixed(2)} ms a frame drawn whole (median of ${frames}), ` +
                `${result.commands} numbers in its command buffer, ${result.crossings} crossing(s) into JavaScript`);
  }
} finally {
  await browser.close();
  await site.close();
}
