// Copy, cut and paste in a field of the course, as the browser fires them
// on the hidden input (a key, the browser's menu, a phone's long press):
// the field is edited through the runtime's one editing path, and its
// clipboard leaf (runtime/web/web_clipboard.h) fills the copy or cut event
// and reads the paste event, while the event is handled.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { inspect, launch, serve, startCourse, tap, waitFor } from "./harness.mjs";

const kField = "quizehome.levelqiz.input_txt1";

let browser, site, page;
before(async () => {
  site = await serve();
  browser = await launch();
  page = await startCourse(browser, site);
  await tap(page, "quizee");
  await waitFor(page, "quizehome", "frame", 15);
  await tap(page, kField);
  await page.waitForFunction(() => document.activeElement === document.getElementById("typing"));
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// The field holding `text`, with the input's selection from..to.
async function fieldWith(text, from, to) {
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await waitFor(page, kField, "text", "", 5000);
  await page.keyboard.type(text);
  await waitFor(page, kField, "text", text, 5000);
  await page.evaluate((f, t) => document.getElementById("typing").setSelectionRange(f, t), from, to);
}

// A clipboard event on the input, as the browser makes it: what the page
// put on the clipboard, and whether the browser's own handling was cancelled.
const clipboardEvent = (type, pasted = "") => page.evaluate((type, pasted) => {
  const data = new DataTransfer();
  if (pasted) data.setData("text/plain", pasted);
  const event = new ClipboardEvent(type, { clipboardData: data, bubbles: true, cancelable: true });
  document.getElementById("typing").dispatchEvent(event);
  return { copied: data.getData("text/plain"), cancelled: event.defaultPrevented };
}, type, pasted);

describe("the system clipboard in a field", () => {
  test("copy puts the selection on the clipboard and leaves the field", async () => {
    await fieldWith("where I lived", 6, 13);
    assert.deepEqual(await clipboardEvent("copy"), { copied: "I lived", cancelled: true });
    assert.equal((await inspect(page, kField)).text, "where I lived");
  });

  test("cut puts the selection on the clipboard and takes it out, the input following", async () => {
    await fieldWith("where I I lived", 6, 8);
    assert.deepEqual(await clipboardEvent("cut"), { copied: "I ", cancelled: true });
    await waitFor(page, kField, "text", "where I lived", 5000);
    assert.equal(await page.$eval("#typing", (e) => e.value), "where I lived");
  });

  test("paste puts the event's text over the selection, a one-line field folding its line breaks", async () => {
    await fieldWith("where lived", 6, 6);
    assert.equal((await clipboardEvent("paste", "I ")).cancelled, true, "the browser pastes nothing itself");
    await waitFor(page, kField, "text", "where I lived", 5000);
    await fieldWith("where I lived", 13, 13);
    await clipboardEvent("paste", " there\r\nthen");
    await waitFor(page, kField, "text", "where I lived there then", 5000).catch(async () => {
      assert.fail(`the field holds ${JSON.stringify((await inspect(page, kField)).text)}`);
    });
    assert.equal(await page.$eval("#typing", (e) => e.value), "where I lived there then");
  });

  test("the answer pasted is the answer checked", async () => {
    await fieldWith("x", 0, 1);
    await clipboardEvent("paste", "where I lived");
    await waitFor(page, kField, "text", "where I lived", 5000);
    await tap(page, "quizehome.levelqiz.s1");
    await waitFor(page, "quizehome.levelqiz.ansewer", "label", "c");
  });
});
