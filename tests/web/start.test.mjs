// The start screen before the course: painted at once, with the package's
// progress on a slow link; a failed download said plainly, with "Try
// again"; a broken package named before any tap, one fault a line, in the
// desktop's words, with no start button; and a package over the size the
// browser edition takes refused before any of it is read.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { kHomeFrame, launch, nativeSim, openPage, serve, siteDir, waitFor } from "./harness.mjs";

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
});
