// Typing as a phone's keyboard types: a word composed letter by letter
// (each longer version sent as the composition, as Android's keyboards do,
// through CDP's Input.imeSetComposition), a composed word replaced by a
// suggestion, an autocorrection of a word already in the field, deletions
// and a paste. Each leaves the quiz field, and the hidden input that mirrors
// it, holding exactly the text the learner sees.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { inspect, launch, serve, startCourse, tap, waitFor } from "./harness.mjs";

const kField = "quizehome.levelqiz.input_txt1";

let browser, site, page, cdp;
before(async () => {
  site = await serve();
  browser = await launch();
  page = await startCourse(browser, site);
  cdp = await page.target().createCDPSession();
  await tap(page, "quizee");
  await waitFor(page, "quizehome", "frame", 15);
  await tap(page, kField);
  await page.waitForFunction(() => document.activeElement === document.getElementById("typing"));
});
after(async () => {
  await browser?.close();
  await site?.close();
});

const settle = () => new Promise((r) => setTimeout(r, 30));

// A word as a composing keyboard sends it: every longer prefix as the
// composition, then the word committed.
async function compose(word) {
  for (let i = 1; i <= word.length; ++i) {
    await cdp.send("Input.imeSetComposition", { text: word.slice(0, i), selectionStart: i, selectionEnd: i });
  }
  await cdp.send("Input.insertText", { text: word });
}
const composition = (text) => cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
const commit = (text) => cdp.send("Input.insertText", { text });
// The hidden input's selection, as a keyboard moves it (its cursor keys, or
// the span it is about to correct).
const select = (from, to) => page.evaluate((f, t) => document.getElementById("typing").setSelectionRange(f, t), from, to)
  .then(settle);
// A paste at the input's caret, as the browser makes it.
const paste = (text) => page.evaluate((t) => {
  const input = document.getElementById("typing");
  input.setRangeText(t, input.selectionStart, input.selectionEnd, "end");
  input.dispatchEvent(new InputEvent("input", { inputType: "insertFromPaste", data: t, bubbles: true }));
}, text);

// [what, the steps from an empty field, the field's text after them]
const cases = [
  ["a sentence composed word by word", async () => {
    await compose("where"); await commit(" "); await compose("I"); await commit(" "); await compose("lived");
  }, "where I lived"],
  ["a composed word replaced by the keyboard's suggestion", async () => {
    await commit("where I ");
    await composition("l"); await composition("li"); await composition("lib"); await composition("libe");
    await composition("lived");
    await commit("lived");
  }, "where I lived"],
  ["a letter taken back while composing", async () => {
    await commit("where I ");
    await composition("l"); await composition("li"); await composition("liv"); await composition("livx");
    await composition("liv"); await composition("live"); await composition("lived");
    await commit("lived");
  }, "where I lived"],
  ["an autocorrection of a word already typed", async () => {
    await compose("where"); await commit(" "); await compose("I"); await commit(" "); await compose("lives");
    await select(8, 13);
    await commit("lived");
  }, "where I lived"],
  ["a word deleted whole, then typed again", async () => {
    await commit("where I lived there");
    await select(13, 19);
    await page.keyboard.press("Backspace");
    await settle();
  }, "where I lived"],
  ["a word deleted in the middle, the caret where the keyboard put it", async () => {
    await commit("where we I lived");
    await select(5, 8);
    await page.keyboard.press("Backspace");
    await settle();
  }, "where I lived"],
  ["a paste between typed words", async () => {
    await compose("where"); await commit(" ");
    await paste("I lived");
  }, "where I lived"],
  ["letters beyond ASCII", async () => {
    await compose("café"); await commit(" "); await compose("naïve");
  }, "café naïve"],
];

describe("typing with a composing keyboard", () => {
  for (const [what, steps, expected] of cases) {
    test(what, async () => {
      // An empty field to start from, through the page as a learner would.
      await page.keyboard.down("Control");
      await page.keyboard.press("a");
      await page.keyboard.up("Control");
      await page.keyboard.press("Backspace");
      await waitFor(page, kField, "text", "", 5000);
      await steps();
      await waitFor(page, kField, "text", expected, 5000).catch(async () => {
        throw new Error(`${what}: the field holds ${JSON.stringify((await inspect(page, kField)).text)}, ` +
                        `not ${JSON.stringify(expected)}`);
      });
      await settle();
      assert.equal(await page.$eval("#typing", (e) => e.value), expected, "the input shows the field's text");
    });
  }

  test("the answer typed on a composing keyboard is the answer checked", async () => {
    await page.keyboard.down("Control");
    await page.keyboard.press("a");
    await page.keyboard.up("Control");
    await page.keyboard.press("Backspace");
    await compose("where"); await commit(" "); await compose("I"); await commit(" "); await compose("lived");
    await tap(page, "quizehome.levelqiz.s1");
    await waitFor(page, "quizehome.levelqiz.ansewer", "label", "c");
  });
});
