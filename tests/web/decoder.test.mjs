// The wasm's Ogg Vorbis decoder (libvorbisfile from Debian's sources) on the
// fuzz target's seeds: a good file decodes to the frames it declares, a bad
// one is refused with one line on the console, and nothing traps.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { launch, openPage, root, serve } from "./harness.mjs";

const seeds = path.join(root, "tests", "fuzz", "corpus", "vorbis");

let browser, site, page;
before(async () => {
  site = await serve();
  browser = await launch();
  page = await openPage(browser, site.url + "?test");
  await page.evaluate(() => window.course.ready);
  for (const name of fs.readdirSync(seeds)) {
    const bytes = fs.readFileSync(path.join(seeds, name)).toString("base64");
    await page.evaluate((name, data) => window.course.writeFile("/seeds/" + name,
      Uint8Array.from(atob(data), (c) => c.charCodeAt(0))), name, bytes);
  }
});
after(async () => {
  await browser?.close();
  await site?.close();
});

const decode = (name) => page.evaluate((file) => window.course.page.audio.decode(file), "/seeds/" + name);

test("a good file decodes to the frames it declares", async () => {
  assert.deepEqual(await decode("tone.ogg"), { channels: 1, rate: 8000, frames: 12000 });
});

test("each bad seed is refused with its line, and nothing traps", async () => {
  const cases = [
    ["one_end_of_stream_page.ogg", "not an Ogg Vorbis file"],
    ["absurd_length.ogg", "more than a sound may hold"],
    ["longer_than_it_decodes.ogg", "not the 15000 it declares"],
    ["chained.ogg", "chained Vorbis streams"],
  ];
  for (const [name, fault] of cases) {
    const before = page.consoleLines.length;
    assert.equal(await decode(name), null, name);
    const said = page.consoleLines.slice(before);
    assert.deepEqual(said.filter((line) => line.includes(fault)).length, 1, `${name}: ${said.join(" | ")}`);
    assert.ok(!said.some((line) => line.startsWith("page error") || line.includes("RuntimeError")), said.join(" | "));
  }
});
