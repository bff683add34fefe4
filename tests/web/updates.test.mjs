// The service worker's versions: a new build reaches a learner who has the
// old one offline, even from a host that sends only Last-Modified (whose
// files the browser's HTTP cache would otherwise go on answering with), and
// two courses on one host keep their offline copies side by side.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { buildDir, kHomeFrame, launch, openPage, root, serve, siteDir, waitFor } from "./harness.mjs";

let browser, scratch;
before(async () => {
  browser = await launch();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "course-updates-"));
});
after(async () => {
  await browser?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const kDay = 86400;
// Sets the modification time of every file in `dir` to `seconds` ago.
function age(dir, seconds, names = fs.readdirSync(dir)) {
  const when = Date.now() / 1000 - seconds;
  for (const name of names) fs.utimesSync(path.join(dir, name), when, when);
}

// The page, controlled by its service worker (whose cache is then whole).
async function offlineReady(url) {
  const started = Date.now();
  const page = await openPage(browser, url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: 20000 });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  console.log(`${url}: kept for offline use after ${Date.now() - started} ms`);
  return page;
}

describe("updates and offline copies", () => {
  test("an update from a host sending Last-Modified and no Cache-Control reaches the learner", async () => {
    const dir = path.join(scratch, "course");
    fs.cpSync(siteDir, dir, { recursive: true });
    age(dir, 365 * kDay);
    const host = await serve(scratch, 0, "127.0.0.1", { caching: "last-modified" });
    try {
      const url = host.url + "course/";
      const page = await offlineReady(url);
      assert.equal(await page.evaluate(() => window.courseVersion), undefined);

      // The next build: a changed page script, put together as the build does.
      const source = path.join(scratch, "source");
      fs.cpSync(path.join(root, "web", "site"), source, { recursive: true });
      fs.appendFileSync(path.join(source, "page.js"), "\nwindow.courseVersion = 2;\n");
      const built = path.join(buildDir, "web-build", "web");
      execFileSync("cmake", [`-DSITE_SOURCE=${source}`, `-DBUILT=${built}`, `-DPACKAGE=${path.join(buildDir, "package")}`,
                             `-DLICENCES=${path.join(built, "licences")}`, `-DOUT=${dir}`, "-DTEST_MODE=ON",
                             "-P", path.join(root, "web", "stage_site.cmake")]);
      age(dir, 3600, ["page.js", "sw.js"]);

      // The learner comes back: the old version starts, says a new one is
      // ready, and its button brings it.
      await page.reload({ waitUntil: "load" });
      await page.waitForFunction(() => !document.getElementById("update").hidden, { timeout: 30000 });
      await page.click("#update-button");
      await page.waitForFunction(() => window.courseVersion === 2, { timeout: 20000 });
      const caches = await page.evaluate(() => caches.keys());
      assert.equal(caches.length, 1, `one cache for the course: ${caches}`);
      // And it stays: offline, the new version starts.
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: "load" });
      await page.waitForFunction(() => window.courseVersion === 2 && document.documentElement.dataset.ready === "1",
                                 { timeout: 20000 });
      await page.setOfflineMode(false);
      await page.close();
    } finally {
      await host.close();
    }
  });

  test("two courses on one host both work offline", async () => {
    const top = path.join(scratch, "host");
    for (const level of ["level4", "level5"]) fs.cpSync(siteDir, path.join(top, level), { recursive: true });
    const host = await serve(top);
    try {
      const pages = [];
      for (const level of ["level4", "level5"]) pages.push(await offlineReady(host.url + level + "/"));
      const names = await pages[1].evaluate(() => caches.keys());
      assert.equal(names.filter((n) => n.includes("/level4/")).length, 1, String(names));
      assert.equal(names.filter((n) => n.includes("/level5/")).length, 1, String(names));
      for (const page of pages) {
        await page.bringToFront();
        await page.setOfflineMode(true);
        await page.reload({ waitUntil: "load" });
        await page.waitForFunction(() => document.documentElement.dataset.ready === "1" &&
                                   !document.getElementById("start-button").disabled, { timeout: 20000, polling: 100 });
        await page.click("#start-button");
        await waitFor(page, "root", "frame", kHomeFrame);
        await page.setOfflineMode(false);
        await page.close();
      }
    } finally {
      await host.close();
    }
  });
});
