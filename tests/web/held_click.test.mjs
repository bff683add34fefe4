// Clicks as a learner makes them with a mouse, in the page: the real mouse
// comes onto the control (its roll-over plays), is pressed, held while the
// course runs 1, 5 or 20 ticks, and let go. Every kind of control takes it.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { inspect, launch, pagePoint, serve, startCourse, tap, waitFor } from "./harness.mjs";

let browser, site;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

const tickOf = (page) => page.evaluate(() => window.course.inspect("root").tick);

// Until the course has run `n` ticks more; the page is woken meanwhile, as
// it lets ticks that change nothing pass unseen.
async function ticksPass(page, n) {
  const start = await tickOf(page);
  await page.waitForFunction((s, n) => {
    window.course.page.wake();
    return window.course.inspect("root").tick >= s + n;
  }, { polling: 10, timeout: 10000 }, start, n);
}

async function heldClick(page, path, ticks) {
  const shown = await inspect(page, path);
  assert.ok(shown.exists, `${path} is not on stage`);
  const [x, y, w, h] = shown.box;
  const [px, py] = await pagePoint(page, x + w / 2, y + h / 2);
  await page.mouse.move(px, py);
  await ticksPass(page, 1);
  await page.mouse.down();
  await ticksPass(page, ticks);
  await page.mouse.up();
}

// A panel opened by its launcher, standing on its open frame.
const panel = (launcher, path, openFrame) => async (page) => {
  await tap(page, launcher);
  await waitFor(page, path, "frame", openFrame);
  await waitFor(page, path, "playing", false);
};
// A panel back on its rest frame.
const closed = (path, restFrame) => async (page) => {
  await waitFor(page, path, "frame", restFrame);
  await waitFor(page, path, "playing", false);
};

// [what, path, opens it, its click's effect, brings the home screen back
// (null: a fresh page)]
const controls = [
  ["a button with looks (the about launcher)", "about", null,
    (p) => waitFor(p, "aboutt", "frame", 17), async (p) => { await tap(p, "aboutt.exitt3"); await closed("aboutt", 1)(p); }],
  ["a clip taking clicks with a hover animation (the grammar tile)", "a1", null,
    (p) => p.waitForFunction(() => window.course.inspect("grammar.grammer").frame > 1, { timeout: 5000 }), null],
  ["the about panel's exit", "aboutt.exitt3", panel("about", "aboutt", 17),
    (p) => waitFor(p, "aboutt", "playing", true), closed("aboutt", 1)],
  ["the vocabulary panel's exit", "voc.exitt", panel("vocabulary", "voc", 15),
    (p) => waitFor(p, "voc", "playing", true), closed("voc", 1)],
  ["the quiz panel's exit", "quizehome.exitt3", panel("quizee", "quizehome", 15),
    (p) => waitFor(p, "quizehome", "playing", true), closed("quizehome", 2)],
  ["the recorder panel's exit", "Recordd.exitt2", panel("record", "Recordd", 18),
    (p) => waitFor(p, "Recordd", "playing", true), closed("Recordd", 1)],
  ["a lesson button", "lessonmenu.lesson3", null,
    (p) => waitFor(p, "txtcon", "label", "l3"),
    async (p) => { await tap(p, "lessonmenu.lesson1"); await waitFor(p, "txtcon", "frame", 1); }],
  ["the exit button", "exitb", null,
    (p) => p.waitForFunction(() => window.course.page.exitCode === 0, { timeout: 5000 }),
    async (p) => {
      await p.evaluate(() => { window.course.page.exitCode = undefined; });
      await p.click("#again-button");
      await waitFor(p, "root", "frame", 203);
    }],
];

describe("clicks held with a real mouse", () => {
  for (const [what, path, open, took, restore] of controls) {
    test(what, async () => {
      let page = null;
      for (const ticks of [1, 5, 20]) {
        page ??= await startCourse(browser, site);
        if (open) await open(page);
        await heldClick(page, path, ticks);
        await took(page).catch(() => {
          throw new Error(`${what}: a press held ${ticks} ticks was no click`);
        });
        if (restore) {
          await restore(page);
        } else {
          await page.close();
          page = null;
        }
      }
      await page?.close();
    });
  }
});
