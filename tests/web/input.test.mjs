// The desktop's input and slow listening in the page: the browser's key
// names as the desktop's, Enter in a quiz field, and the lesson at 0.7x with
// its pitch kept.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { inspect, launch, loudness, serve, startCourse, tap, waitFor } from "./harness.mjs";

let browser, site;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// The lesson-3 line 71 narrating, as a tap on the menu leaves it.
async function lessonThree() {
  const page = await startCourse(browser, site);
  await tap(page, "**.lesson3");
  await waitFor(page, "txtcon", "label", "l3");
  await waitFor(page, "mysound", "playing", true);
  return page;
}

describe("keys in the page", () => {
  test("the browser's keys do what the desktop's do", async () => {
    const page = await lessonThree();
    const line = (await inspect(page, "txtcon")).frame;
    // [key pressed, instance, field, value after it]
    const table = [
      [" ", "mysound", "playing", false], // Space while the narration sounds: pause
      [" ", "mysound", "playing", true],  // Space with nothing sounding: the line again
      ["ArrowRight", "txtcon", "frame", line + 1],
      ["ArrowLeft", "txtcon", "frame", line],
      [" ", "mysound", "playing", false],
      ["r", "mysound", "playing", true],
      ["s", "speedb", "label", "0.85x"],
      ["S", "speedb", "label", "0.7x"],
      ["s", "speedb", "label", "1x"],
    ];
    for (const [key, path, field, value] of table) {
      await page.keyboard.press(key);
      await waitFor(page, path, field, value, 5000).catch(() => {
        throw new Error(`key ${JSON.stringify(key)}: ${path}.${field} is not ${JSON.stringify(value)}`);
      });
    }
    assert.equal((await inspect(page, "mysound")).playing, true, "r replays the line aloud");
    assert.equal((await inspect(page, "root")).speed, 1);
    await page.close();
  });

  test("Enter in a quiz field checks it, and letters go to the field", async () => {
    const page = await startCourse(browser, site);
    await tap(page, "quizee");
    await waitFor(page, "quizehome", "frame", 15);
    await tap(page, "quizehome.levelqiz.input_txt1");
    await page.keyboard.type("where I lived");
    await page.keyboard.press("Enter");
    await waitFor(page, "quizehome.levelqiz.ansewer", "label", "c");
    await page.keyboard.type("s");
    await page.keyboard.press("Enter");
    await waitFor(page, "quizehome.levelqiz.ansewer", "label", "w");
    assert.equal((await inspect(page, "quizehome.levelqiz.input_txt1")).text, "where I liveds");
    assert.equal((await inspect(page, "speedb")).label, "1x", "s went to the field, not to the speed");
    await page.close();
  });
});

describe("slow listening in the page", () => {
  test("at 0.7x the lesson runs on at that pace, its narration heard through the mixer's stretching", async () => {
    const page = await lessonThree();
    const line = (await inspect(page, "txtcon")).frame;
    await page.keyboard.press("s");
    await page.keyboard.press("s");
    await waitFor(page, "root", "speed", 0.7, 5000);
    // The page lets quiet ticks pass and runs them with the next one that can
    // change anything: wake it first, so that the ticks due have all run.
    const pace = async () => {
      await page.evaluate(() => window.course.page.wake());
      await new Promise((r) => setTimeout(r, 30));
      return page.evaluate(() => ({ tick: window.course.inspect("root").tick, at: window.course.page.audio.ctx.currentTime }));
    };
    const first = await pace();
    assert.ok(await loudness(page, 2000) > 0.01, "the narration is heard");
    const second = await pace();
    const fraction = (second.tick - first.tick) / (60 * (second.at - first.at));
    assert.ok(fraction > 0.6 && fraction < 0.8, `the frame clock ticks at ${fraction.toFixed(3)} of the rate`);
    // The playhead follows the sound the driver played, and the driver
    // keeps no more than its lead posted ahead.
    const state = await page.evaluate(() => window.course.audioState());
    assert.ok(state.open && state.following, JSON.stringify(state));
    assert.ok(state.lead <= 5 * 1024, JSON.stringify(state));
    // The same lines, in order: the line's cue, the delay, then the next.
    await waitFor(page, "txtcon", "frame", line + 1, 30000);
    await waitFor(page, "mysound", "playing", true, 5000);
    await page.close();
  });
});
