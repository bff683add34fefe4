// Text and targets on a phone: the course on a 740x360 CSS px page at a
// device pixel ratio of 3, where the stage (1280x720 at exact fit) is drawn
// at half a CSS px a unit. What the layout asks, in CSS px: every text at
// least 11 (22 units), the lesson line 16 (32), every control 24x24 (48, the
// least target WCAG 2.2 asks), and play, pause, the line steppers and the
// replay 44x44 (88). tests/looks/sizes_test.cpp measures every screen
// natively; this measures them on the page, through its fit.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { inspect, kHomeFrame, launch, openPage, serve, tap, waitFor } from "./harness.mjs";

const kText = 11, kLine = 16, kControl = 24, kLargeControl = 44;

let browser, site;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

describe("text and targets on a 740x360 phone", () => {
  test("every text measured and every control pressed at the size the layout asks", async () => {
    const page = await openPage(browser, site.url, { width: 740, height: 360, ratio: 3 });
    await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
    await page.click("#start-button");
    await waitFor(page, "root", "frame", kHomeFrame);

    // CSS px a stage unit: the canvas's box on the page over the stage.
    const fit = await page.evaluate(() => {
      const canvas = document.querySelector("canvas");
      const box = canvas.getBoundingClientRect();
      return { width: box.width, height: box.height, pixels: canvas.width, ratio: window.devicePixelRatio };
    });
    assert.equal(fit.ratio, 3);
    assert.ok(fit.pixels >= fit.width * 3 - 1, `the canvas is drawn at the device's pixels: ${JSON.stringify(fit)}`);
    const stage = await inspect(page, "root");
    const scale = Math.min(fit.width / 1280, fit.height / 720);
    assert.ok(Math.abs(scale - 0.5) < 0.01, `a stage unit is ${scale} CSS px`);

    const problems = [];
    const control = async (path, least) => {
      const shown = await inspect(page, path);
      if (!shown?.exists) return problems.push(`${path}: not on stage`);
      const [, , w, h] = shown.box.map((v) => v * scale);
      if (w < least - 0.01 || h < least - 0.01) problems.push(`${path}: ${w.toFixed(1)}x${h.toFixed(1)} CSS px, under ${least}`);
    };
    const texts = async (path, least, most) => {
      const shown = await inspect(page, path);
      if (!shown?.exists || shown.texts.length === 0) return problems.push(`${path}: no text shown`);
      const [small, large] = shown.texts.map((v) => v * scale);
      if (small < least - 0.01) problems.push(`${path}: a text ${small.toFixed(1)} CSS px tall, under ${least}`);
      if (most && large < most - 0.01) problems.push(`${path}: its largest text ${large.toFixed(1)} CSS px, under ${most}`);
    };

    // The home screen and its toolbar.
    await texts("root", kText);
    for (const path of ["playb", "puseb", "prevb", "nextb", "replayb"]) await control(path, kLargeControl);
    for (const path of ["speedb", "clock", "prevt", "nextt", "color", "a1", "quizee", "vocabulary", "record", "about", "exitb"])
      await control(path, kControl);
    // A lesson's line.
    await tap(page, "**.lesson3");
    await waitFor(page, "txtcon", "label", "l3");
    await texts("txtcon", kText, kLine);
    // The quiz: its field and its Check and Show answer buttons.
    await tap(page, "quizee");
    await waitFor(page, "quizehome", "frame", 15);
    await texts("quizehome", kText);
    for (const path of ["quizehome.levelqiz.input_txt1", "quizehome.levelqiz.s1", "quizehome.levelqiz.ca1"])
      await control(path, kControl);

    assert.deepEqual(problems, [], `at ${stage.box} stage units on a 740x360 page`);
    await page.close();
  });
});
