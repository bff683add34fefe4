// The start screen before the course: painted at once, with the package's
// progress on a slow link; a failed download said plainly, with "Try
// again"; a broken package named before any tap, one fault a line, in the
// desktop's words, with no start button; and a package over the size the
// browser edition takes refused before any of it is read.
//
// The package in pieces: the course starts on the first batch and fetches
// the rest once it shows; a clip whose sound has not arrived waits for it
// on its frame, with a note over the stage, and goes on from there; a later
// file that cannot be fetched is named once, with "Try again"; one that
// arrives damaged stops the course with the desktop's words for it.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { inspect, kHomeFrame, launch, loudness, nativeSim, openPage, serve, siteDir, tap, waitFor }
  from "./harness.mjs";

let browser, scratch;
before(async () => {
  browser = await launch();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "course-start-"));
});
after(async () => {
  await browser?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const startState = (page) => page.evaluate(() => ({
  note: document.getElementById("start-note").textContent,
  button: !document.getElementById("start-button").hidden && !document.getElementById("start-button").disabled,
  buttonShown: !document.getElementById("start-button").hidden,
  retry: !document.getElementById("retry-button").hidden,
  faults: [...document.querySelectorAll("#start-faults li")].map((li) => li.textContent),
}));

// A copy of the site whose package is changed by `change(packageDir)`; its
// list of files is written anew from what is left.
function siteWith(name, change) {
  const dir = path.join(scratch, name);
  fs.cpSync(siteDir, dir, { recursive: true });
  const packageDir = path.join(dir, "package");
  fs.rmSync(path.join(packageDir, "files.json"));
  change(packageDir);
  const files = [];
  const walk = (sub) => {
    for (const entry of fs.readdirSync(path.join(packageDir, sub), { withFileTypes: true })) {
      const rel = path.posix.join(sub, entry.name);
      if (entry.isDirectory()) walk(rel);
      else files.push({ path: rel, size: fs.statSync(path.join(packageDir, rel)).size });
    }
  };
  walk("");
  fs.writeFileSync(path.join(packageDir, "files.json"), JSON.stringify({ files }));
  return dir;
}

describe("the start screen", () => {
  test("on a slow link it shows the package's progress, and starts once the course can", async () => {
    const site = await serve();
    const page = await browser.newPage();
    try {
      const cdp = await page.target().createCDPSession();
      await cdp.send("Network.emulateNetworkConditions",
                     { offline: false, latency: 40, downloadThroughput: 3 * 1048576, uploadThroughput: 1048576 });
      await page.goto(site.url, { waitUntil: "domcontentloaded" });
      const seen = [];
      for (let i = 0; i < 200; ++i) {
        const state = await startState(page);
        seen.push(state);
        if (state.button) break;
        await new Promise((r) => setTimeout(r, 50));
      }
      const progress = seen.filter((s) => /^Loading the course… [\d.]+ of [\d.]+ MB$/.test(s.note));
      assert.ok(progress.length >= 2, `progress shown: ${JSON.stringify(seen.map((s) => s.note))}`);
      assert.ok(progress.every((s) => !s.button), "no live start button while the package comes");
      const counts = progress.map((s) => Number(/… ([\d.]+) of/.exec(s.note)[1]));
      assert.ok(counts[counts.length - 1] > counts[0], `the count grows: ${counts}`);
      assert.equal(seen[seen.length - 1].button, true, "the start button comes alive");
      await cdp.send("Network.emulateNetworkConditions",
                     { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await page.click("#start-button");
      await waitFor(page, "root", "frame", kHomeFrame);
    } finally {
      await page.close();
      await site.close();
    }
  });

  test("a failed download says so and tries again", async () => {
    const site = await serve();
    const page = await browser.newPage();
    try {
      let refuse = true;
      await page.setRequestInterception(true);
      page.on("request", (request) => {
        if (refuse && request.url().endsWith("/package/sounds/mysound.ogg"))
          request.respond({ status: 404, contentType: "text/plain", body: "not found\n" });
        else request.continue();
      });
      await page.goto(site.url, { waitUntil: "load" });
      await page.waitForFunction(() => !document.getElementById("retry-button").hidden, { timeout: 20000 });
      const failed = await startState(page);
      assert.match(failed.note, /could not be downloaded \(package\/sounds\/mysound\.ogg: the server answered 404\)/);
      assert.equal(failed.button, false);
      refuse = false;
      await page.click("#retry-button");
      await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
      await page.click("#start-button");
      await waitFor(page, "root", "frame", kHomeFrame);
    } finally {
      await page.close();
      await site.close();
    }
  });

  test("a broken package is named before any tap, one fault a line, as the desktop names it", async () => {
    const dir = siteWith("broken", (packageDir) => {
      for (const name of ["mysound3.ogg", "grammar_l6.ogg"]) fs.rmSync(path.join(packageDir, "sounds", name));
    });
    const script = path.join(scratch, "empty.sim");
    fs.writeFileSync(script, "");
    const expected = nativeSim(["--content", path.join(dir, "package"), script]).err
      .map((line) => line.replace(/^course-sim: /, "").split(path.join(dir, "package")).join("/package"));
    assert.ok(expected.length >= 2, expected.join("\n"));
    const site = await serve(dir);
    try {
      const page = await openPage(browser, site.url);
      await page.waitForFunction(() => document.querySelectorAll("#start-faults li").length > 0, { timeout: 20000 });
      const state = await startState(page);
      assert.equal(state.buttonShown, false, "no start button");
      assert.equal(state.retry, false);
      assert.deepEqual(state.faults, expected);
      await page.close();
    } finally {
      await site.close();
    }
  });

  test("a package over the size limit is refused before it is read", async () => {
    const dir = siteWith("huge", () => {});
    const list = JSON.parse(fs.readFileSync(path.join(dir, "package", "files.json"), "utf8"));
    list.files.push({ path: "sounds/huge.ogg", size: 411 * 1048576 });
    fs.writeFileSync(path.join(dir, "package", "files.json"), JSON.stringify(list));
    const site = await serve(dir);
    try {
      const page = await browser.newPage();
      const fetched = [];
      page.on("request", (request) => fetched.push(new URL(request.url()).pathname));
      await page.goto(site.url, { waitUntil: "load" });
      await page.waitForFunction(() => document.querySelectorAll("#start-faults li").length > 0, { timeout: 20000 });
      const state = await startState(page);
      const total = list.files.reduce((sum, f) => sum + f.size, 0);
      assert.deepEqual(state.faults,
                       [`the package is ${(total / 1048576).toFixed(1)} MB, more than the 128.0 MB the browser edition takes`]);
      assert.equal(state.buttonShown, false);
      assert.deepEqual(fetched.filter((p) => p.includes("/package/") && !p.endsWith("files.json")), [],
                       "none of the package is fetched");
      await page.close();
    } finally {
      await site.close();
    }
  });

  // Every file of the package in the order the list gives, with its batch.
  const listed = () => JSON.parse(fs.readFileSync(path.join(siteDir, "package", "files.json"), "utf8")).files;
  const checkedAll = (page, count) => page.waitForFunction(
    (n) => window.course.page.checker.checked.size >= n, { timeout: 30000, polling: 50 }, count);
  const loadingNote = (page) => page.$eval("#loading", (e) => (e.hidden ? null : e.textContent.trim()));

  test("the course starts on the first batch and fetches the rest once it shows", async () => {
    const files = listed();
    const batch = new Map(files.map((f) => [f.path, f.batch]));
    assert.deepEqual(files.filter((f) => f.batch === 1).map((f) => f.path).sort(),
                     ["manifest.json", "sounds/home_pad_high.ogg", "sounds/home_pad_low.ogg", "sounds/mysound.ogg"]);
    assert.ok(files.filter((f) => f.batch === 3).every((f) => f.path.startsWith("sounds/grammar_")), "grammar last");
    const site = await serve();
    const page = await browser.newPage();
    try {
      const asked = [];
      page.on("request", (request) => {
        const at = new URL(request.url()).pathname.indexOf("/package/");
        if (at >= 0) asked.push(new URL(request.url()).pathname.slice(at + 9));
      });
      await page.goto(site.url, { waitUntil: "domcontentloaded" });
      await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
      const before = asked.filter((p) => p !== "files.json");
      assert.deepEqual([...before].sort(), files.filter((f) => f.batch === 1).map((f) => f.path).sort(),
                       "only the first batch before the tap");
      await page.click("#start-button");
      await waitFor(page, "root", "frame", kHomeFrame);
      await checkedAll(page, files.length);
      const later = asked.filter((p) => p !== "files.json" && batch.get(p) !== 1);
      assert.deepEqual([...later].sort(), files.filter((f) => f.batch !== 1).map((f) => f.path).sort(),
                       "the rest after it, each once");
      assert.ok(later.findIndex((p) => batch.get(p) === 3) > later.findLastIndex((p) => batch.get(p) === 2) - 4,
                `the narration tracks before the grammar: ${later}`);
      assert.equal(await loadingNote(page), null, "no note while nothing waits");
    } finally {
      await page.close();
      await site.close();
    }
  });

  test("a lesson whose narration has not arrived waits on its frame, then goes on from it", async () => {
    const site = await serve();
    const page = await browser.newPage();
    let heldBack = null;
    try {
      // Straight to the server, not through the offline copy's worker.
      await page.setBypassServiceWorker(true);
      await page.setRequestInterception(true);
      page.on("request", (request) => {
        if (request.url().endsWith("/package/sounds/mysound2.ogg") && !heldBack) heldBack = request;
        else request.continue();
      });
      await page.goto(site.url, { waitUntil: "load" });
      await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
      await page.click("#start-button");
      await waitFor(page, "root", "frame", kHomeFrame);
      await checkedAll(page, listed().length - 1);
      assert.ok(heldBack, "the second track was asked for");
      await tap(page, "**.lesson4");
      await page.waitForFunction(() => !document.getElementById("loading").hidden, { timeout: 10000 });
      assert.match(await loadingNote(page), /^Loading the course… [\d.]+ of [\d.]+ MB/);
      const held = await inspect(page, "mysound2");
      assert.equal(held.playing, true, "the track is playing, on its frame");
      const line = (await inspect(page, "txtcon")).frame;
      await new Promise((r) => setTimeout(r, 1500));
      assert.equal((await inspect(page, "mysound2")).frame, held.frame, "held: no tick ran");
      assert.equal((await inspect(page, "txtcon")).frame, line);

      heldBack.continue();
      await page.waitForFunction(() => document.getElementById("loading").hidden, { timeout: 20000 });
      await page.waitForFunction((f) => window.course.inspect("mysound2").frame > f + 5, { timeout: 10000 }, held.frame);
      assert.equal((await inspect(page, "txtcon")).frame, line, "the same line goes on");
      assert.ok(await loudness(page, 1500) > 0.01, "the narration is heard");
    } finally {
      await heldBack?.continue().catch(() => {});
      await page.close();
      await site.close();
    }
  });

  test("a later file that cannot be fetched is tried again, named once, and fetched on Try again", async () => {
    const site = await serve();
    const page = await browser.newPage();
    try {
      let refuse = true, asked = 0;
      await page.setBypassServiceWorker(true);
      await page.setRequestInterception(true);
      page.on("request", (request) => {
        if (!request.url().endsWith("/package/sounds/grammar_l6.ogg")) return request.continue();
        asked += 1;
        if (refuse) request.respond({ status: 404, contentType: "text/plain", body: "not found\n" });
        else request.continue();
      });
      await page.goto(site.url, { waitUntil: "load" });
      await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
      await page.click("#start-button");
      await page.waitForFunction(() => !document.getElementById("loading-retry").hidden, { timeout: 30000 });
      assert.equal(asked, 3, "fetched three times");
      assert.equal(await loadingNote(page),
                   "Part of the course could not be downloaded (package/sounds/grammar_l6.ogg: the server answered 404). Try again");
      await waitFor(page, "root", "frame", kHomeFrame);
      refuse = false;
      await page.click("#loading-retry");
      await checkedAll(page, listed().length);
      assert.equal(await loadingNote(page), null);
      assert.equal(asked, 4);
    } finally {
      await page.close();
      await site.close();
    }
  });

  test("a sound that arrives damaged stops the course with the desktop's words for it", async () => {
    // The last page claims more than the file holds: the headers pass, the decoding does not.
    const dir = siteWith("damaged-later", (packageDir) => {
      const file = path.join(packageDir, "sounds", "mysound3.ogg");
      const ogg = fs.readFileSync(file);
      const last = ogg.lastIndexOf("OggS");
      ogg.writeBigInt64LE(ogg.readBigInt64LE(last + 6) * 2n, last + 6);
      ogg.writeUInt32LE(0, last + 22);
      const length = 27 + ogg[last + 26] + [...ogg.subarray(last + 27, last + 27 + ogg[last + 26])].reduce((a, b) => a + b, 0);
      ogg.writeUInt32LE(oggCrc(ogg.subarray(last, last + length)), last + 22);
      fs.writeFileSync(file, ogg);
    });
    // files.json anew, with the batches of the site's own list.
    const list = JSON.parse(fs.readFileSync(path.join(dir, "package", "files.json"), "utf8"));
    const batches = new Map(listed().map((f) => [f.path, f.batch]));
    for (const f of list.files) f.batch = batches.get(f.path);
    list.files.sort((a, b) => a.batch - b.batch);
    fs.writeFileSync(path.join(dir, "package", "files.json"), JSON.stringify(list));
    const script = path.join(scratch, "empty.sim");
    fs.writeFileSync(script, "");
    const expected = nativeSim(["--content", path.join(dir, "package"), script]).err
      .map((line) => line.replace(/^course-sim: /, "").split(path.join(dir, "package")).join("/package"));
    assert.equal(expected.length, 1, expected.join("\n"));
    assert.match(expected[0], /mysound3\.ogg/);
    const site = await serve(dir);
    try {
      const page = await openPage(browser, site.url);
      await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
      await page.click("#start-button");
      await page.waitForFunction(() => !document.getElementById("failed").hidden, { timeout: 30000 });
      // Named as the desktop names it, the fault in the words of the page's
      // own decoder (as in hostile_packages.test.mjs).
      const decoderFault = /^(.*: sound: file "[^"]*": )(cannot be decoded: |decodes to ).*$/;
      const said = (await page.$eval("#failed-message", (e) => e.textContent)).split("\n");
      assert.deepEqual(said.map((line) => line.replace(decoderFault, "$1…")),
                       expected.map((line) => line.replace(decoderFault, "$1…")));
      assert.match(said[0], decoderFault);
      assert.equal((await inspect(page, "root"))?.exists ?? false, false, "the course has stopped");
      await new Promise((r) => setTimeout(r, 500));
      assert.ok(await loudness(page, 300) < 0.001, "silent");
      assert.deepEqual(page.consoleLines.filter((l) => /RuntimeError|page error/.test(l)), [], "nothing trapped");
      await page.close();
    } finally {
      await site.close();
    }
  });
});

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, not reflected.
function oggCrc(bytes) {
  let crc = 0;
  for (const byte of bytes) {
    crc ^= byte << 24;
    for (let i = 0; i < 8; ++i) crc = crc & 0x80000000 ? (crc << 1) ^ 0x04c11db7 : crc << 1;
  }
  return crc >>> 0;
}
