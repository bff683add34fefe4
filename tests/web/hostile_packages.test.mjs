// The hostile-package table (tests/faults/hostile_package_test.cpp) in the
// page: every package the native table makes, written by the same code (the
// table's WrittenForThePage case), is run through course-sim in the page and
// must give what the native course-sim gives: the same exit code and the
// same one line, or the same bounded run. Nothing may trap on the way.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { buildDir, launch, nativeSim, openPage, serve } from "./harness.mjs";

const writer = path.join(buildDir, "tests", "faults", "faults_tests");
const out = fs.mkdtempSync(path.join(os.tmpdir(), "hostile-packages-"));
const made = spawnSync(writer, ["--gtest_filter=HostilePackages.WrittenForThePage"], {
  encoding: "utf8", env: { ...process.env, COURSE_HOSTILE_PACKAGES_OUT: out },
});
assert.equal(made.status, 0, made.stdout + made.stderr);
const rows = JSON.parse(fs.readFileSync(path.join(out, "rows.json"), "utf8"));

// The page's files live in its memory and come from downloads: a file that
// is not a regular one, or larger than a picture or a manifest may be (the
// table's sparse files of gigabytes), cannot be put there. Such a row is the
// native table's alone.
const kLargest = 64 << 20;
function whyNotInThePage(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    const stat = fs.lstatSync(file);
    if (stat.isDirectory()) continue;
    if (!stat.isFile()) return `${entry.name} is not a regular file: the page's files are downloads`;
    if (stat.size > kLargest) return `${entry.name} is a sparse file of ${stat.size} bytes: the page's files live in its memory`;
  }
  return null;
}

let browser, site, page;
// A page of its own after a row that failed, so that a trap in one row
// shows in that row alone.
async function freshPage() {
  await page?.close();
  page = await openPage(browser, site.url + "?test");
  await page.evaluate(() => window.course.ready);
}
before(async () => {
  site = await serve();
  browser = await launch();
  await freshPage();
});
after(async () => {
  await browser?.close();
  await site?.close();
  fs.rmSync(out, { recursive: true, force: true });
});

const script = path.join(out, "ticks.sim");
fs.writeFileSync(script, "tick 100\n");

rows.forEach((row, index) => {
  const skip = whyNotInThePage(row.package);
  test(row.what, { skip: skip ?? false, timeout: 30000 }, async () => {
    try {
      await runInThePage(row, index);
    } catch (error) {
      await freshPage();
      throw error;
    }
  });
});

async function runInThePage(row, index) {
  const content = `/hostile/${index}`;
  for (const entry of fs.readdirSync(row.package, { recursive: true })) {
    const file = path.join(row.package, entry);
    if (fs.statSync(file).isDirectory()) continue;
    const data = fs.readFileSync(file).toString("base64");
    await page.evaluate((name, data) => window.course.writeFile(name, Uint8Array.from(atob(data), (c) => c.charCodeAt(0))),
                        `${content}/${entry}`, data);
  }
  const expected = nativeSim(["--bare", "--content", row.package, script]);
  assert.equal(expected.exit_code, row.refused ? 3 : 0, expected.err.join("\n"));
  const before = page.consoleLines.length;
  const got = await page.evaluate((text, options) => window.course.run(text, options), "tick 100\n",
                                  { content, bare: true, name: script });
  const said = page.consoleLines.slice(before);
  assert.ok(!said.some((line) => /page error|RuntimeError|out of bounds|Unhandled/i.test(line)), said.join("\n"));
  const native = expected.err.map((line) => line.split(row.package).join(content));
  assert.equal(got.exit_code, expected.exit_code, `in the page:\n${got.err.join("\n")}`);
  assert.deepEqual(got.out, expected.out);
  // A sound the decoders refuse is named as the desktop names it; the fault
  // is in the words of the page's own decoder (libvorbisfile, not libsndfile).
  const decoderFault = /^(.*: sound: file "[^"]*": )(cannot be decoded: |decodes to ).*$/;
  assert.deepEqual(got.err.map((line) => line.replace(decoderFault, "$1…")),
                   native.map((line) => line.replace(decoderFault, "$1…")));
}
