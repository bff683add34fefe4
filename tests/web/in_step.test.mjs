// Slow listening in Chromium: the course's narration played by the page for
// ten minutes at 0.7x and at 0.85x, the two side by side (a browser each),
// keeps in step with the playhead, as the desktop's frame clock keeps it
// (tests/host/frame_clock_test.cpp): at the first sample after every tick,
// and at the first tick of each line, over tracks and lines that follow
// one another by themselves.
//
// Where the narration is heard is the mixer's position in the track, less
// what the sound driver holds and has not played yet (course_sound_sync in
// web/live_course.cpp). The page samples it every few milliseconds; a tick
// is judged at the first sample after it, and may have come any time since
// the sample before, so a gap counts only when it is past its bound for
// every moment in between.
//
// What must hold: the narration is never heard more than a frame ahead of
// the playhead, and over the ten minutes the two do not drift apart (the
// gap of the last minute within a frame of the first minute's, on
// average). Within one frame behind is the goal, not met yet: the frame
// clock follows the frames mixed, and the browser hears them the driver's
// lead later (up to 93 ms); reported as a todo with the gap measured.
//
// COURSE_IN_STEP_MINUTES shortens the run (for trying it out); the suite
// runs the full ten.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launch, serve, startCourse, tap, waitFor } from "./harness.mjs";

const kMinutes = Number(process.env.COURSE_IN_STEP_MINUTES || 10);
const kTracks = ["mysound", "mysound2", "mysound3", "mysound4"];
const kFps = 60;

let site;
before(async () => {
  site = await serve();
});
after(async () => {
  await site?.close();
});

// The sampler, in the page: every sample finds the track that sounds, and
// at the first sample after a tick records how far the narration heard is
// from the playhead, in frames.
function installSampler(tracks, fps) {
  const record = { judged: 0, outOfStep: [], lines: [], largest: 0, smallest: 0, largestHeld: 0, firstTick: null, lastTick: null,
                   gaps: [] };
  let lastTick = null, lastAt = performance.now(), lastLine = null, running = true;
  const sample = () => {
    if (!running) return;
    const now = performance.now();
    let sync = null, track = null;
    for (const name of tracks) {
      const s = window.course.soundSync(name);
      if (s && s.heard !== null) { sync = s; track = name; break; }
    }
    if (sync && sync.tick !== lastTick) {
      if (record.firstTick === null) record.firstTick = sync.tick;
      record.lastTick = sync.tick;
      // The tick came after the sample before: the narration was heard
      // up to `since` frames earlier then.
      const since = ((now - lastAt) / 1000) * fps * sync.speed;
      const latest = sync.heard - sync.frame, earliest = latest - since;
      const held = sync.mixed - sync.heard;  // what the driver holds, in frames of the track
      record.judged += 1;
      record.largest = Math.max(record.largest, earliest);
      record.smallest = Math.min(record.smallest, latest);
      record.largestHeld = Math.max(record.largestHeld, held);
      const line = window.course.inspect("txtcon")?.frame ?? null;
      const entered = lastLine !== null && line !== lastLine;
      // The gap at this tick, as near as the samples tell it, by the second.
      record.gaps.push([Math.round(now / 1000), (earliest + latest) / 2]);
      if (record.gaps.length > 200000) record.gaps.shift();
      if (earliest > 1 && record.outOfStep.length < 20)
        record.outOfStep.push({ track, tick: sync.tick, frame: sync.frame, gap: [earliest, latest], held, entered });
      if (entered) record.lines.push({ line, tick: sync.tick, gap: [earliest, latest] });
      lastLine = line;
    }
    if (sync) lastTick = sync.tick;
    lastAt = now;
    setTimeout(sample, 0);
  };
  window.inStep = { record, stop: () => { running = false; } };
  sample();
}

async function listen(speed) {
  // A browser of its own: neither page's timers wait behind the other's.
  const browser = await launch();
  try {
    const page = await startCourse(browser, site);
    // The speed key goes 1x, 0.85x, 0.7x.
    for (const step of [0.85, 0.7].filter((s) => s >= speed)) {
      await page.keyboard.press("s");
      await page.waitForFunction((s) => window.course.inspect("root").speed === s, { timeout: 5000 }, step);
    }
    await tap(page, "**.lesson1");
    await waitFor(page, "mysound", "playing", true);
    await page.evaluate(installSampler, kTracks, kFps);
    await new Promise((resolve) => setTimeout(resolve, kMinutes * 60000));
    const record = await page.evaluate(() => { window.inStep.stop(); return window.inStep.record; });
    await page.close();
    return record;
  } finally {
    await browser.close();
  }
}

describe("slow listening keeps the narration in step in the browser", () => {
  test(`${kMinutes} minutes at 0.7x and at 0.85x, side by side`, { timeout: (kMinutes * 60 + 120) * 1000 }, async (t) => {
    const speeds = [0.7, 0.85];
    const records = await Promise.all(speeds.map(listen));
    for (const [i, speed] of speeds.entries()) {
      const r = records[i];
      const what = `${speed}x: judged ${r.judged} ticks, heard ${r.smallest.toFixed(2)}..${r.largest.toFixed(2)} frames ` +
                   `from the playhead, the driver holding up to ${r.largestHeld.toFixed(2)}, ${r.lines.length} lines`;
      console.log(what);
      // The ticks came at the fraction of the frame rate.
      const ticks = r.lastTick - r.firstTick;
      assert.ok(Math.abs(ticks - kMinutes * 60 * kFps * speed) < kMinutes * 60 * kFps * speed * 0.02,
                `${speed}x: ${ticks} ticks in ${kMinutes} minutes`);
      // The page runs the ticks that change nothing together (rt::quietTicks),
      // but a frame comes at least at every refill of the sound output.
      assert.ok(r.judged > kMinutes * 60 * 10, `${what}: a frame judged ten times a second at least`);
      assert.ok(r.lines.length >= kMinutes * 3, `${what}: the lines moved on`);
      assert.deepEqual(r.outOfStep, [], `${what}: the narration ahead of the playhead by more than a frame`);
      // No drift: the first minute's gap against the last minute's.
      const first = r.gaps[0][0], last = r.gaps[r.gaps.length - 1][0];
      const mean = (from, to) => {
        const within = r.gaps.filter(([at]) => at >= from && at < to).map(([, gap]) => gap);
        return within.reduce((a, b) => a + b, 0) / within.length;
      };
      const early = mean(first, first + 60), late = mean(last - 60, last + 1);
      console.log(`${speed}x: the gap on average ${early.toFixed(2)} frames in the first minute, ${late.toFixed(2)} in the last`);
      assert.ok(Math.abs(late - early) <= 1, `${what}: drifted from ${early.toFixed(2)} to ${late.toFixed(2)} frames`);
    }
    const behind = Math.min(...records.map((r) => r.smallest));
    if (behind < -1)
      t.todo(`the narration is heard up to ${(-behind).toFixed(1)} frames behind the playhead: the frame clock follows ` +
             "the frames mixed, not those the driver has played");
  });
});
