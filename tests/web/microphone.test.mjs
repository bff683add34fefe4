// The browser's microphone leaves (runtime/web/web_capture.h) where the
// learner says no: the prompt refused, the recorder opens without a note (a
// refusal is not a missing microphone) and records nothing, and once closed
// it asks again on its next opening.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { inspect, kHomeFrame, launch, serve, tap, waitFor } from "./harness.mjs";

let browser, site;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

describe("the microphone refused", () => {
  test("the recorder asks, is refused, records nothing, and asks again on its next opening", async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.evaluateOnNewDocument(() => {
      window.asked = 0;
      const refuse = () => {
        window.asked += 1;
        return Promise.reject(new DOMException("Permission denied", "NotAllowedError"));
      };
      Object.defineProperty(navigator, "mediaDevices", {
        value: {
          enumerateDevices: () => Promise.resolve([{ kind: "audioinput", deviceId: "default", label: "" }]),
          getUserMedia: refuse,
          addEventListener() {},
        },
      });
    });
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(site.url, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1" && !document.getElementById("start-button").disabled);
    await page.click("#start-button");
    await waitFor(page, "root", "frame", kHomeFrame);
    await tap(page, "record");
    await waitFor(page, "Recordd", "frame", 18);
    await page.waitForFunction(() => window.asked === 1 && window.course.page.mic.state === 2, { timeout: 5000 });
    assert.equal((await inspect(page, "Recordd.rec_note")).text, "", "a refusal is not a missing microphone");
    await tap(page, "Recordd.rec_btn");
    await waitFor(page, "Recordd.rec_lab", "frame", 2);
    await new Promise((r) => setTimeout(r, 800));
    await tap(page, "Recordd.rec_btn");
    assert.equal((await inspect(page, "Recordd.rec_time")).text, "Take: 0:00", "nothing was heard");
    await tap(page, "Recordd.exitt2");
    await waitFor(page, "Recordd", "frame", 1, 10000);
    assert.equal(await page.evaluate(() => window.course.page.mic.state), 0, "forgotten once the recorder closed");
    await tap(page, "record");
    await waitFor(page, "Recordd", "frame", 18);
    await page.waitForFunction(() => window.asked === 2, { timeout: 5000 });
    assert.deepEqual(errors, [], "no error on the page");
    await page.close();
  });
});
