// The course itself in the browser, worked as a learner works it: the start
// screen's tap, real taps and keys, Chromium's fake microphone, the back
// navigation, and a reload with the network cut.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { inspect, kHomeFrame, launch, loudness, openPage, serve, startCourse as startIn, tap, waitFor } from "./harness.mjs";

const startCourse = () => startIn(browser, site);

let browser, site;
before(async () => {
  site = await serve();
  browser = await launch(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]);
});
after(async () => {
  await browser?.close();
  await site?.close();
});

describe("the course in the page", () => {
  test("the start tap never reaches the stage, and a tap on lesson3 narrates it aloud", async () => {
    const page = await startCourse();
    assert.equal(await page.$eval("#start", (e) => e.hidden), true);
    assert.equal(await page.evaluate(() => window.course.page.pointerEvents), 0, "the start tap is the page's own");
    await tap(page, "**.lesson3");
    await waitFor(page, "txtcon", "label", "l3");
    assert.equal((await inspect(page, "mysound")).playing, true);
    assert.ok(await loudness(page, 1500) > 0.01, "the narration is heard");
    const refused = page.consoleLines.filter((line) => line.startsWith("refused by the security policy"));
    assert.deepEqual(refused, [], "the page, its module and its sounds keep to the security policy");
    await page.close();
  });

  test("a quiz answer typed on the keyboard is checked", async () => {
    const page = await startCourse();
    await tap(page, "quizee");
    await waitFor(page, "quizehome", "frame", 15);
    await tap(page, "quizehome.levelqiz.input_txt1");
    await page.keyboard.type("where I livex");
    await page.keyboard.press("Backspace");
    await page.keyboard.type("d");
    await waitFor(page, "quizehome.levelqiz.input_txt1", "text", "where I lived");
    await tap(page, "quizehome.levelqiz.s1");
    await waitFor(page, "quizehome.levelqiz.ansewer", "label", "c");
    await page.close();
  });

  test("a page resized at rest is drawn again at once, and a tap lands at the new size", async () => {
    const page = await startCourse();
    await new Promise((r) => setTimeout(r, 500));
    await page.setViewport({ width: 740, height: 360 });
    // A resized canvas is blank (transparent) until it is drawn again.
    await page.waitForFunction(() => {
      const canvas = document.getElementById("stage");
      if (canvas.width !== 740) return false;
      const g = canvas.getContext("2d");
      return [[370, 180], [20, 20], [720, 340]].every(([x, y]) => g.getImageData(x, y, 1, 1).data[3] === 255);
    }, { timeout: 1000, polling: 20 });
    await tap(page, "**.lesson3");
    await waitFor(page, "txtcon", "label", "l3");
    await page.close();
  });

  test("the fake microphone records a take that plays back aloud", async () => {
    const page = await startCourse();
    await tap(page, "record");
    await waitFor(page, "Recordd", "frame", 18);
    // The permission prompt is answered by the fake UI: granted.
    await page.waitForFunction(() => window.course.page.mic.state === 1, { timeout: 5000 });
    await tap(page, "Recordd.rec_btn");
    await waitFor(page, "Recordd.rec_lab", "frame", 2);
    await new Promise((r) => setTimeout(r, 1500));
    await tap(page, "Recordd.rec_btn");
    await waitFor(page, "Recordd.play_btn", "visible", true);
    await tap(page, "Recordd.play_btn");
    await waitFor(page, "Recordd.play_lab", "frame", 2);
    assert.ok(await loudness(page, 1000) > 0.005, "the take is heard");
    // Played to its end, the controls come back (the completion).
    await waitFor(page, "Recordd.play_lab", "frame", 1, 10000);
    assert.ok(page.consoleLines.includes("SOUND_COMPLETE"));

    // Closing the recorder lets the microphone go: every track of the stream
    // is stopped (the browser's recording light goes off). The next opening
    // asks for it again, and records.
    await page.evaluate(() => { window.heldTracks = window.course.page.mic.stream.getTracks(); });
    assert.deepEqual(await page.evaluate(() => window.heldTracks.map((t) => t.readyState)), ["live"]);
    await tap(page, "Recordd.rec_btn");
    await waitFor(page, "Recordd.rec_lab", "frame", 2);
    await tap(page, "Recordd.exitt2");
    await waitFor(page, "Recordd", "frame", 1, 10000);
    assert.deepEqual(await page.evaluate(() => window.heldTracks.map((t) => t.readyState)), ["ended"],
                     "the microphone's track after the recorder closes");
    assert.equal(await page.evaluate(() => window.course.page.mic.stream), null);
    await tap(page, "record");
    await waitFor(page, "Recordd", "frame", 18);
    await page.waitForFunction(() => window.course.page.mic.stream?.getTracks()[0].readyState === "live", { timeout: 5000 });
    await tap(page, "Recordd.rec_btn");
    await waitFor(page, "Recordd.rec_lab", "frame", 2);
    await new Promise((r) => setTimeout(r, 1300));
    await tap(page, "Recordd.rec_btn");
    await waitFor(page, "Recordd.play_btn", "visible", true);
    assert.notEqual((await inspect(page, "Recordd.rec_time")).text, "Take: 0:00", "the second opening records");
    await page.close();
  });

  test("the back navigation is caught as the back key and the page stays", async () => {
    const page = await startCourse();
    const before = page.url();
    for (let i = 0; i < 2; ++i) {
      await page.evaluate(() => new Promise((resolve) => {
        window.addEventListener("popstate", () => setTimeout(resolve, 0), { once: true });
        history.back();
      }));
    }
    assert.equal(page.url(), before);
    assert.equal(await page.evaluate(() => window.course.page.backCount), 2);
    assert.equal((await inspect(page, "root")).frame, kHomeFrame, "the course runs on");
    await page.close();
  });

  test("exit is silent, and the course can start again", async () => {
    const page = await startCourse();
    await tap(page, "**.lesson3");
    await waitFor(page, "mysound", "playing", true);
    assert.ok(await loudness(page, 1000) > 0.01, "the narration is heard before the exit");
    await tap(page, "exitb");
    await page.waitForFunction(() => !document.getElementById("ended").hidden);
    await new Promise((r) => setTimeout(r, 200));
    const level = await loudness(page, 2000);
    assert.ok(level < 0.001, `the output level after the exit is ${level.toFixed(4)}`);
    await page.waitForFunction(() => !document.getElementById("ended").hidden);
    assert.equal(await page.evaluate(() => window.course.page.exitCode), 0);
    await page.click("#again-button");
    await waitFor(page, "root", "frame", kHomeFrame);
    await page.close();
  });

  test("after one visit the course starts with the network cut", async () => {
    const page = await openPage(browser, site.url);
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.ready;
      return !!registration.active && navigator.serviceWorker.controller !== null;
    }, { timeout: 20000 }).catch(async () => {
      // The first visit installs the worker; the page is controlled from the next load.
      await page.reload({ waitUntil: "load" });
    });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
    await page.click("#start-button");
    await waitFor(page, "root", "frame", kHomeFrame);
    await page.setOfflineMode(false);
    await page.close();
  });
});
