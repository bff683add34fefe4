// The browser's sound output (runtime/web/web_sound_driver.cpp): the mixer's
// blocks scheduled back to back on the audio context.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launch, loudness, serve, startCourse, tap, waitFor } from "./harness.mjs";

let browser, site;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

describe("the sound output", () => {
  // What the driver stands on: blocks started each on the frame where the
  // one before ends (start + frames / rate, the start on a whole frame)
  // play as one sound, sample for sample, with no gap and no overlap.
  test("blocks started frame to frame play as one sound", async () => {
    const page = await browser.newPage();
    await page.goto("about:blank");
    const result = await page.evaluate(async () => {
      const rate = 44100, block = 2048, blocks = 12;
      const ctx = new OfflineAudioContext(2, block * (blocks + 4), rate);
      const start = Math.ceil(0.0123 * rate) / rate;  // not on a render quantum
      const value = (k, channel) => ((k % 4000) / 4000) * (channel ? -1 : 1);
      for (let b = 0; b < blocks; ++b) {
        const buffer = ctx.createBuffer(2, block, rate);
        for (let c = 0; c < 2; ++c) {
          const data = buffer.getChannelData(c);
          for (let i = 0; i < block; ++i) data[i] = value(b * block + i, c);
        }
        const node = new AudioBufferSourceNode(ctx, { buffer });
        node.connect(ctx.destination);
        node.start(start + (b * block) / rate);
      }
      const out = await ctx.startRendering();
      const first = Math.round(start * rate);
      let wrong = 0;
      for (let c = 0; c < 2; ++c) {
        const data = out.getChannelData(c);
        for (let k = 0; k < first; ++k) if (data[k] !== 0) ++wrong;
        for (let k = 0; k < blocks * block; ++k) if (Math.abs(data[first + k] - value(k, c)) > 1e-6) ++wrong;
        if (data[first + blocks * block] !== 0) ++wrong;
      }
      return wrong;
    });
    assert.equal(result, 0, "samples out of place");
    await page.close();
  });

  test("narrating, what is scheduled never runs out and stays within its lead", async () => {
    const page = await startCourse(browser, site);
    await tap(page, "**.lesson3");
    await waitFor(page, "mysound", "playing", true);
    assert.ok(await loudness(page, 500) > 0.01, "the narration is heard");
    // Between lines the output rests and starts a fresh run with the next:
    // while one line sounds on, never.
    const samples = [];
    for (let i = 0; i < 16; ++i) {
      samples.push(await page.evaluate(() => ({
        ...window.course.audioState(),
        steps: window.course.page.frameStats.frames,
        at: performance.now(),
        line: window.course.inspect("txtcon").frame,
        playing: window.course.inspect("mysound").playing,
      })));
      await new Promise((r) => setTimeout(r, 200));
    }
    let within = 0;
    for (let i = 1; i < samples.length; ++i) {
      const [a, b] = [samples[i - 1], samples[i]];
      assert.ok(b.open && b.following, JSON.stringify(b));
      assert.ok(b.lead <= 4096 + 1024, JSON.stringify(b));
      if (!a.playing || !b.playing || a.line !== b.line) continue;
      within += 1;
      assert.equal(b.restarts, a.restarts, "a fresh run while the line sounds: " + JSON.stringify(samples));
    }
    assert.ok(within >= 8, "the line sounded on: " + JSON.stringify(samples));
    // A step for each block and tick due, not a step woken again and again
    // while the context's clock has not moved.
    const [first, last] = [samples[0], samples[samples.length - 1]];
    const perSecond = (1000 * (last.steps - first.steps)) / (last.at - first.at);
    assert.ok(perSecond < 60, `${perSecond.toFixed(0)} steps a second`);
    await page.close();
  });
});
