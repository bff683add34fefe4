// The page draws what the desktop draws: screens of the course reached by a
// course-sim script in the page, against `course-sim --screenshot` at the
// same tick, both 1280x720. Both walk the stage with the same draw list and
// lay text out with the same layout; only the canvases (Canvas 2D, Cairo)
// and the fonts' engines differ.
//
// Two measures, both must hold:
//
// - Outside text, exact to 1 %: wherever the desktop's picture is flat (a
//   pixel and its eight neighbours within 1 % of 255 per channel: the inside
//   of shapes, pictures and colour layers, away from antialiased edges,
//   which the two canvases cover differently), the page's pixel is within
//   1 % per channel (3 of 255). Text regions (the box of every text field on
//   show, grown by 3 pixels) are left to the second measure. At most 0.02 %
//   of those flat pixels may be off: the screens here measure 0 to 0.007 %
//   (a few pixels by one rounded corner of the lesson list), the mid-fade
//   screen 0; the same fade one frame apart puts 11 % off.
// - Everywhere, text included, the looser one: the share of pixels of one
//   picture that have no pixel within 2 pixels of the same place in the
//   other whose every channel is within 64 (of 255), taken both ways, the
//   larger share counting. Text is drawn by the browser's font engine in the
//   page and by Pango on the desktop: its antialiasing differs, and a glyph
//   may stand a pixel or two over at the end of a long line. Threshold:
//   0.45% of the pixels. The screens here measure 0.05% to 0.32% (the home
//   screen, its texts drawn at 22 to 32 units for a phone); one hidden line
//   of lesson text measures 0.64% (the control below), a missing panel far
//   more.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { buildDir, launch, nativeSim, openPage, serve } from "./harness.mjs";

const kThreshold = 0.0045;
const kRadius = 2;
const kChannelTolerance = 64;
const kFlatTolerance = 3;
const kFlatThreshold = 0.0002;
const kTextMargin = 3;

const screens = {
  home: "tick 202",
  "lesson line": "tick 202\nclick **.lesson3\ntick 40",
  "grammar deck": "run-until root frame 203\nclick a1\nrun-until grammar.grammer.partg frame 141 300\n" +
    "click grammar.grammer.partg\nrun-until grammar.grammer.stageg.stageg1 frame 11 30\nclick **.gramar1.startg\ntick 5",
  quiz: "tick 202\nclick quizee\ntick 13\ntype quizehome.levelqiz.input_txt1 \"where I lived\"\nclick quizehome.levelqiz.s1\ntick 1",
  recorder: "tick 202\nclick record\nrun-until Recordd frame 18 40\nclick Recordd.rec_btn\ntick 1",
  "colour transform": "tick 202\nclick color\nclick bluecolor\ntick 1",
};

// A package of its own (tests/web/fixtures/fade): a clip fading out with
// three overlapping children, half transparent at tick 9 (drawn once as a
// whole, so that the children do not show through each other), colour
// transforms that clamp, one of them on a half-transparent clip, a rotated
// curve stroked with round joins, and a picture of 8x8 pixels stretched 18
// times, once half transparent.
const fixtureDir = path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures", "fade");
const fixture = { content: "/fixtures/fade", bare: true, dir: fixtureDir };
// Another (tests/web/fixtures/picture): an RGBA PNG of four blocks, opaque,
// half transparent, clear and mostly opaque, at its own size over two
// colours, decoded in the page by the desktop's own decoder (libpng).
const pictureFixture = {
  content: "/fixtures/picture", bare: true,
  dir: path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures", "picture"),
};

let browser, site, page, scratch;
before(async () => {
  site = await serve();
  browser = await launch();
  page = await openPage(browser, site.url + "?test");
  await page.evaluate(() => window.course.ready);
  for (const { content, dir } of [fixture, pictureFixture]) {
    for (const name of fs.readdirSync(dir, { recursive: true })) {
      if (!fs.statSync(path.join(dir, name)).isFile()) continue;
      const bytes = fs.readFileSync(path.join(dir, name));
      await page.evaluate((file, data) => window.course.writeFile(file, new Uint8Array(data)), `${content}/${name}`, [...bytes]);
    }
  }
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "course-screens-"));
});
after(async () => {
  await browser?.close();
  await site?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// Both measures above: { loose, flat, flatCount, worst }, the shares of
// pixels that differ, the number of flat pixels outside text compared and
// the first one off. With `clip` ({x, y, width, height}), only that part of
// both pictures; `boxes`: the text fields' boxes on the stage (1280x720, a
// unit a pixel).
function differing(pageImage, nativeImage, boxes, clip = null) {
  return page.evaluate(async (a, b, tolerance, radius, flatTolerance, margin, boxes, clip) => {
    const pixels = async (data) => {
      // (Decoded here: the page's security policy fetches nothing but the site's own files.)
      const png = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([png], { type: "image/png" }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      return clip ? g.getImageData(clip.x, clip.y, clip.width, clip.height)
                  : g.getImageData(0, 0, image.width, image.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height) return { loose: 1, flat: 1, flatCount: 0 };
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
    // Text regions, in the compared part's pixels.
    const text = new Uint8Array(width * height);
    const ox = clip ? clip.x : 0, oy = clip ? clip.y : 0;
    for (const [bx, by, bw, bh] of boxes) {
      const x0 = Math.max(0, Math.floor(bx - margin - ox)), y0 = Math.max(0, Math.floor(by - margin - oy));
      const x1 = Math.min(width, Math.ceil(bx + bw + margin - ox)), y1 = Math.min(height, Math.ceil(by + bh + margin - oy));
      for (let r = y0; r < y1; ++r) text.fill(1, r * width + x0, r * width + Math.max(x0, x1));
    }
    const page = x.data, native = y.data;
    let flatCount = 0, off = 0, worst = null;
    for (let row = 1; row < height - 1; ++row) {
      for (let col = 1; col < width - 1; ++col) {
        if (text[row * width + col]) continue;
        const i = (row * width + col) * 4;
        let flat = true;
        for (let dy = -1; dy <= 1 && flat; ++dy)
          for (let dx = -1; dx <= 1 && flat; ++dx) {
            const j = ((row + dy) * width + col + dx) * 4;
            for (let ch = 0; ch < 3; ++ch) if (Math.abs(native[i + ch] - native[j + ch]) > flatTolerance) flat = false;
          }
        if (!flat) continue;
        ++flatCount;
        if (Math.abs(page[i] - native[i]) > flatTolerance || Math.abs(page[i + 1] - native[i + 1]) > flatTolerance ||
            Math.abs(page[i + 2] - native[i + 2]) > flatTolerance) {
          ++off;
          worst ??= { at: [col + ox, row + oy], page: [...page.slice(i, i + 3)], native: [...native.slice(i, i + 3)] };
        }
      }
    }
    return { loose: Math.max(unmatched(x.data, y.data), unmatched(y.data, x.data)),
             flat: flatCount ? off / flatCount : 0, flatCount, worst };
  }, pageImage, nativeImage, kChannelTolerance, kRadius, kFlatTolerance, kTextMargin, boxes, clip);
}

// The page's picture after `script`, and course-sim's after `nativeScript`
// at `nativeTick` (default: the tick the page reached); both measures.
// `on`: a package of its own ({content, bare, dir}).
async function compare(name, script, { nativeScript = script, clip = null, on = null, nativeTick = null } = {}) {
    const options = on ? { content: on.content, bare: on.bare } : {};
    const got = await page.evaluate((s, o) => window.course.run(s + "\nstatus", o), script, options);
    assert.equal(got.exit_code, 0, got.err.join("\n"));
    const tick = JSON.parse(got.out[got.out.length - 1]).tick;
    const boxes = await page.evaluate(() => window.course.textBoxes());
    const scriptFile = path.join(scratch, "screen.sim");
    fs.writeFileSync(scriptFile, nativeScript + "\n");
    const shot = path.join(scratch, name.replace(/ /g, "_") + ".png");
    const native = nativeSim([...(on ? ["--content", on.dir, ...(on.bare ? ["--bare"] : [])]
                                     : ["--content", path.join(buildDir, "package")]),
                              "--screenshot", shot, "--after-ticks", String(nativeTick ?? tick), scriptFile]);
    assert.equal(native.exit_code, 0, native.err.join("\n"));
    const inPage = await page.screenshot({ encoding: "base64" });
    if (process.env.COURSE_WEB_SCREENS) {
      fs.mkdirSync(process.env.COURSE_WEB_SCREENS, { recursive: true });
      fs.writeFileSync(path.join(process.env.COURSE_WEB_SCREENS, path.basename(shot, ".png") + "-page.png"), inPage, "base64");
      fs.copyFileSync(shot, path.join(process.env.COURSE_WEB_SCREENS, path.basename(shot)));
    }
    const share = await differing(inPage, fs.readFileSync(shot).toString("base64"), boxes, clip);
    console.log(`# ${name}: ${(share.loose * 100).toFixed(2)}% of the pixels differ; outside text ` +
                `${(share.flat * 100).toFixed(3)}% of ${share.flatCount} flat pixels are off by more than 1%` +
                (share.worst ? ` (first at ${share.worst.at}: ${share.worst.page} against ${share.worst.native})` : ""));
    return share;
}

function holds(name, share) {
  assert.ok(share.loose <= kThreshold,
            `${name}: ${(share.loose * 100).toFixed(2)}% of the pixels differ (at most ${kThreshold * 100}%)`);
  assert.ok(share.flatCount > 0, `${name}: no flat pixel outside text to compare`);
  assert.ok(share.flat <= kFlatThreshold,
            `${name}: outside text ${(share.flat * 100).toFixed(3)}% of the flat pixels are off by more than 1% ` +
            `(at most ${kFlatThreshold * 100}%), the first at ${share.worst?.at}: ${share.worst?.page} against ${share.worst?.native}`);
}

for (const [name, script] of Object.entries(screens)) {
  test(name, async () => holds(name, await compare(name, script)));
}

test("mid-fade: overlapping children of a half-transparent clip", async () => {
  holds("mid-fade", await compare("mid-fade", "tick 9", { on: fixture }));
});

test("a picture with clear and half-transparent parts", async () => {
  holds("picture", await compare("picture", "tick 1", { on: pictureFixture }));
});

// The controls: the measures do see a fault. The lesson text hidden on one
// side only (the loose measure); the fade one frame apart (the one outside
// text: every square a twentieth of its way off).
test("a hidden lesson text is over the threshold", async () => {
  const share = await compare("control", "tick 202\nclick s1a\ntick 1", { nativeScript: "tick 202\ntick 1" });
  assert.ok(share.loose > kThreshold, `only ${(share.loose * 100).toFixed(2)}% of the pixels differ`);
});

test("a fade one frame apart is off outside text", async () => {
  const share = await compare("fade control", "tick 9", { on: fixture, nativeTick: 10 });
  assert.ok(share.flat > kFlatThreshold * 10, `only ${(share.flat * 100).toFixed(3)}% of the flat pixels are off`);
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
  const share = await compare("long answer", script, { clip: field });
  assert.ok(share.loose <= kFieldThreshold, `${(share.loose * 100).toFixed(2)}% of the field's pixels differ`);
});
