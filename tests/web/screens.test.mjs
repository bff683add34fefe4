// The page draws what the desktop draws: screens of the course reached by a
// course-sim script in the page, against `course-sim --screenshot` at the
// same tick, both 1280x720.
//
// The measure: the share of pixels of one picture that have no pixel within
// 2 pixels of the same place in the other whose every channel is within 64
// (of 255), taken both ways, the larger share counting. Text is drawn by the
// browser's font engine in the page and by Pango on the desktop: its
// antialiasing differs, and a glyph may stand a pixel or two over at the end
// of a long line; shapes, pictures, colours and layout do not. Threshold:
// 0.45% of the pixels. The screens here measure 0.05% to 0.32% (the home
// screen, its texts drawn at 22 to 32 units for a phone); one hidden line
// of lesson text measures 0.64% (the control below), a missing panel far
// more.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { buildDir, launch, nativeSim, openPage, serve } from "./harness.mjs";

const kThreshold = 0.0045;
const kRadius = 2;
const kChannelTolerance = 64;

const screens = {
  home: "tick 202",
  "lesson line": "tick 202\nclick **.lesson3\ntick 40",
  "grammar deck": "run-until root frame 203\nclick a1\nrun-until grammar.grammer.partg frame 141 300\n" +
    "click grammar.grammer.partg\nrun-until grammar.grammer.stageg.stageg1 frame 11 30\nclick **.gramar1.startg\ntick 5",
  quiz: "tick 202\nclick quizee\ntick 13\ntype quizehome.levelqiz.input_txt1 \"where I lived\"\nclick quizehome.levelqiz.s1\ntick 1",
  recorder: "tick 202\nclick record\nrun-until Recordd frame 18 40\nclick Recordd.rec_btn\ntick 1",
  "colour transform": "tick 202\nclick color\nclick bluecolor\ntick 1",
};

let browser, site, page, scratch;
before(async () => {
  site = await serve();
  browser = await launch();
  page = await openPage(browser, site.url + "?test");
  await page.evaluate(() => window.course.ready);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "course-screens-"));
});
after(async () => {
  await browser?.close();
  await site?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// The share of pixels that differ (the measure above).
// With `clip` ({x, y, width, height}), only that part of both pictures.
function differing(pageImage, nativeImage, clip = null) {
  return page.evaluate(async (a, b, tolerance, radius, clip) => {
    const pixels = async (data) => {
      const image = await createImageBitmap(await (await fetch("data:image/png;base64," + data)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      return clip ? g.getImageData(clip.x, clip.y, clip.width, clip.height)
                  : g.getImageData(0, 0, image.width, image.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height) return 1;
    const { width, height } = x;
    const unmatched = (p, q) => {
      let count = 0;
      for (let row = 0; row < height; ++row) {
        for (let col = 0; col < width; ++col) {
          const i = (row * width + col) * 4;
          let found = false;
          for (let dy = -radius; dy <= radius && !found; ++dy) {
            const r = row + dy;
            if (r < 0 || r >= height) continue;
            for (let dx = -radius; dx <= radius; ++dx) {
              const c = col + dx;
              if (c < 0 || c >= width) continue;
              const j = (r * width + c) * 4;
              if (Math.abs(p[i] - q[j]) <= tolerance && Math.abs(p[i + 1] - q[j + 1]) <= tolerance &&
                  Math.abs(p[i + 2] - q[j + 2]) <= tolerance) {
                found = true;
                break;
              }
            }
          }
          if (!found) ++count;
        }
      }
      return count / (width * height);
    };
    return Math.max(unmatched(x.data, y.data), unmatched(y.data, x.data));
  }, pageImage, nativeImage, kChannelTolerance, kRadius, clip);
}

// The page's picture after `script`, and course-sim's after `nativeScript`
// at the same tick; the share of pixels that differ.
async function compare(name, script, nativeScript = script, clip = null) {
    const got = await page.evaluate((s) => window.course.run(s + "\nstatus"), script);
    assert.equal(got.exit_code, 0, got.err.join("\n"));
    const tick = JSON.parse(got.out[got.out.length - 1]).tick;
    const scriptFile = path.join(scratch, "screen.sim");
    fs.writeFileSync(scriptFile, nativeScript + "\n");
    const shot = path.join(scratch, name.replace(/ /g, "_") + ".png");
    const native = nativeSim(["--content", path.join(buildDir, "package"), "--screenshot", shot,
                              "--after-ticks", String(tick), scriptFile]);
    assert.equal(native.exit_code, 0, native.err.join("\n"));
    const inPage = await page.screenshot({ encoding: "base64" });
    if (process.env.COURSE_WEB_SCREENS) {
      fs.mkdirSync(process.env.COURSE_WEB_SCREENS, { recursive: true });
      fs.writeFileSync(path.join(process.env.COURSE_WEB_SCREENS, path.basename(shot, ".png") + "-page.png"), inPage, "base64");
      fs.copyFileSync(shot, path.join(process.env.COURSE_WEB_SCREENS, path.basename(shot)));
    }
    const share = await differing(inPage, fs.readFileSync(shot).toString("base64"), clip);
    console.log(`# ${name}: ${(share * 100).toFixed(2)}% of the pixels differ`);
    return share;
}

for (const [name, script] of Object.entries(screens)) {
  test(name, async () => {
    const share = await compare(name, script);
    assert.ok(share <= kThreshold, `${name}: ${(share * 100).toFixed(2)}% of the pixels differ (at most ${kThreshold * 100}%)`);
  });
}

// The control: the measure does see a fault, here the lesson text hidden on
// one side only.
test("a hidden lesson text is over the threshold", async () => {
  const share = await compare("control", "tick 202\nclick s1a\ntick 1", "tick 202\ntick 1");
  assert.ok(share > kThreshold, `only ${(share * 100).toFixed(2)}% of the pixels differ`);
});

// A quiz answer longer than its field: the field scrolls sideways to keep the
// caret in view, as on the desktop. Measured over the field alone (where the
// first item's answer is drawn at 1280x720), which holds nothing but text, so
// the two font engines' differences weigh more there: threshold 1% of the
// field's pixels. The page measures 0.43%; drawing the answer unscrolled
// (clipped at the field's end) measures 3.2%.
const kFieldThreshold = 0.01;
test("a long answer scrolls in its field as on the desktop", async () => {
  const script = "tick 202\nclick quizee\ntick 13\ntype quizehome.levelqiz.input_txt1 " +
    "\"she said that she had been living in the old house by the river for twenty years\"\ntick 1";
  const field = { x: 70, y: 330, width: 610, height: 40 };
  const share = await compare("long answer", script, script, field);
  assert.ok(share <= kFieldThreshold, `${(share * 100).toFixed(2)}% of the field's pixels differ`);
});
