// The browser's contract suites: the typed suites of tests/contracts/ on the
// browser's own leaves, compiled to WebAssembly (tests/web/contracts/) and
// run in Chromium, with its fake microphone. Fails on every typed test that
// fails there, by its full name, with its messages.
//
// Adding a row: instantiate the suite in tests/web/contracts/browser_contracts.cpp
// (its top says how) and add the suite's name to kSuites below, so that a
// row that stops being built or run is noticed too.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { buildDir, launch, serve } from "./harness.mjs";

const contractsDir = path.join(buildDir, "web-build", "contracts-site");
const kSuites = [
  "Browser/SoundDriverContract",
  "Browser/CaptureContract",
  "Browser/ClipboardContract",
  "Browser/TimeStretchContract",
  "Browser/SoundFileContract",
  "Browser/KeyContract",
  "Browser/CanvasContract",
  "Browser/ShaperContract",
  "Browser/ImageDecoderContract",
];
// Every suite together, the waits included, well inside this.
const kBound = 180000;

let browser, site;
before(async () => {
  assert.ok(fs.existsSync(path.join(contractsDir, "contracts.wasm")),
            `the browser's contract suites are not built in ${contractsDir} (the native build's web-contracts target)`);
  site = await serve(contractsDir);
  browser = await launch(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]);
});
after(async () => {
  await browser?.close();
  await site?.close();
});

describe("the browser's leaves keep their contracts", () => {
  test("every typed test passes in Chromium", { timeout: kBound + 20000 }, async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(site.url, { waitUntil: "load" });
    await page.waitForFunction(() => window.contracts?.done, { timeout: kBound, polling: 200 }).catch(async () => {
      const ran = await page.evaluate(() => window.contracts.results.map((r) => r.name));
      assert.fail(`the suites did not finish within ${kBound / 1000} s; finished: ${ran.join(", ") || "none"}`);
    });
    const { results, done, lines } = await page.evaluate(() => window.contracts);
    assert.deepEqual(errors, [], "no error on the page");
    assert.notEqual(done.code, -1, `the module did not start: ${done.error}`);
    const failed = results.filter((r) => !r.passed);
    assert.deepEqual(failed.map((r) => `${r.name}\n${r.failure}`), [], "failed typed tests");
    for (const suite of kSuites)
      assert.ok(results.some((r) => r.name.startsWith(suite + "/")), `${suite} ran (${lines.slice(-5).join(" | ")})`);
    assert.equal(done.code, 0, lines.slice(-20).join("\n"));
    await page.close();
  });
});
