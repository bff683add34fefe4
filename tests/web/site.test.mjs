// The site as a phone meets it: the home-screen icons, the browser's note
// that there is no microphone, the hint to turn a phone held upright, and
// the site built for publishing, where `?test` is only an address.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { buildDir, inspect, kHomeFrame, launch, openPage, root, serve, tap, waitFor } from "./harness.mjs";

const publishedDir = process.env.COURSE_WEB_PUBLISHED_SITE || path.join(buildDir, "web-published");

let browser, site;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// Every control of the home frame that a tap can reach.
const kControls = [
  "a1", "quizee", "vocabulary", "record", "about", "playb", "puseb", "stopb", "nextb", "prevb", "clock",
  "pervl", "nextl", "exitb", "facebook", "website", "color", "s1a", "speedb", "replayb", "volumecontrol",
  ...Array.from({ length: 10 }, (_, i) => `**.lesson${i + 1}`),
];

describe("the site on a phone", () => {
  test("PNG icons for the home screen, a maskable one among them, and iOS's touch icon", async () => {
    const page = await openPage(browser, site.url);
    const icons = await page.evaluate(async () => {
      const size = (src) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
        image.onerror = () => resolve(null);
        image.src = src;
      });
      const manifest = await (await fetch("manifest.webmanifest")).json();
      const listed = [];
      for (const icon of manifest.icons.filter((i) => i.type === "image/png"))
        listed.push({ sizes: icon.sizes, purpose: icon.purpose, drawn: await size(icon.src) });
      const touch = document.querySelector('link[rel="apple-touch-icon"]');
      return { listed, touch: await size(touch.href), capable: !!document.querySelector('meta[name="apple-mobile-web-app-capable"]') };
    });
    for (const icon of icons.listed) assert.equal(icon.drawn?.join("x"), icon.sizes, JSON.stringify(icon));
    const sizes = (purpose) => icons.listed.filter((i) => i.purpose === purpose).map((i) => i.sizes).sort();
    assert.deepEqual(sizes("any"), ["192x192", "512x512"]);
    assert.ok(sizes("maskable").includes("512x512"), "a maskable icon");
    assert.deepEqual(icons.touch, [180, 180]);
    assert.ok(icons.capable);
    await page.close();
  });

  test("with no capture device, the recorder says there is no microphone", async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const refuse = () => Promise.reject(new DOMException("Requested device not found", "NotFoundError"));
      Object.defineProperty(navigator, "mediaDevices", {
        value: { enumerateDevices: () => Promise.resolve([]), getUserMedia: refuse, addEventListener() {} },
      });
    });
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(site.url, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1" && !document.getElementById("start-button").disabled);
    await page.click("#start-button");
    await waitFor(page, "root", "frame", kHomeFrame);
    await tap(page, "record");
    await waitFor(page, "Recordd", "frame", 18);
    // The recorder's own note (its one home is practice/recorder.h).
    const header = fs.readFileSync(path.join(root, "practice", "recorder.h"), "utf8");
    const expected = /kNoMicrophoneNote\s*=\s*"([^"]+)"/.exec(header)[1];
    assert.equal((await inspect(page, "Recordd.rec_note")).text, expected);
    await page.close();
  });

  test("held upright: a hint to turn the phone over no control, put away with OK, the course running behind", async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(site.url, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1" && !document.getElementById("start-button").disabled);
    await page.click("#start-button");
    await waitFor(page, "root", "frame", kHomeFrame);
    await page.waitForFunction(() => !document.getElementById("portrait").hidden);
    const hint = await page.$eval("#portrait", (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; });
    for (const name of kControls) {
      const shown = await inspect(page, name);
      if (!shown?.exists || !shown.visible) continue;
      const [x, y, w, h] = shown.box;
      const [left, top] = await page.evaluate((x, y) => window.course.pagePoint(x, y), x, y);
      const [right, bottom] = await page.evaluate((x, y) => window.course.pagePoint(x, y), x + w, y + h);
      const overlaps = left < hint[2] && hint[0] < right && top < hint[3] && hint[1] < bottom;
      assert.ok(!overlaps, `the hint ${hint.map(Math.round)} covers ${name} ${[left, top, right, bottom].map(Math.round)}`);
    }
    const line = (await inspect(page, "txtcon")).frame;
    await page.click("#portrait-button");
    assert.equal(await page.$eval("#portrait", (e) => e.hidden), true);
    await tap(page, "nextb");
    await waitFor(page, "txtcon", "frame", line + 1);
    // Turned sideways, no hint.
    await page.setViewport({ width: 740, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    assert.equal(await page.$eval("#portrait", (e) => e.hidden), true);
    await page.close();
  });
});

describe("the site built for publishing", { skip: !fs.existsSync(path.join(publishedDir, "course.wasm")) }, () => {
  test("a ?test address starts the course as any other, with no course-sim in the page", async () => {
    const published = await serve(publishedDir);
    try {
      const page = await openPage(browser, published.url + "?test");
      await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
      assert.equal(await page.$eval("#start", (e) => e.hidden), false, "the start screen shows");
      assert.equal(await page.evaluate(() => typeof window.course.run), "undefined");
      assert.equal(await page.evaluate(() => typeof window.course.writeFile), "undefined");
      await page.waitForFunction(() => !document.getElementById("start-button").disabled);
      await page.click("#start-button");
      await page.waitForFunction(() => document.documentElement.dataset.firstFrame, { timeout: 15000 });
      assert.equal(await page.$eval("#start", (e) => e.hidden), true);
      await page.close();
    } finally {
      await published.close();
    }
  });
});
