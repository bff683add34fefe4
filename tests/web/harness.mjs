// What the browser tests share: a static server for build/web/ on the
// loopback address, and headless Chromium driven by puppeteer-core.
//
// Chromium: $COURSE_CHROMIUM, else the first of chromium, chromium-browser,
// google-chrome on the PATH. The site: $COURSE_WEB_SITE, else build/web/.

import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve as serveFolder } from "../../web/serve.mjs";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const buildDir = process.env.COURSE_BUILD_DIR || path.join(root, "build");
export const siteDir = process.env.COURSE_WEB_SITE || path.join(buildDir, "web");

// The site on 127.0.0.1 at a free port.
export function serve(dir = siteDir, port = 0, host = "127.0.0.1", options = {}) {
  return serveFolder(dir, port, host, options);
}

export function findChromium() {
  if (process.env.COURSE_CHROMIUM) return process.env.COURSE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    const found = spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error("browser tests: no chromium found (set COURSE_CHROMIUM)");
}

// Headless Chromium (puppeteer adds --headless) with a profile of its own,
// thrown away on close.
export async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "course-chromium-"));
  const args = [
    "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    "--autoplay-policy=no-user-gesture-required", ...extraArgs,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page of the site at the stage's own size, messages on the console kept.
export async function openPage(browser, url, { width = 1280, height = 720, ratio = 1 } = {}) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  page.on("pageerror", (error) => page.consoleLines.push("page error: " + error.message));
  // What the page's security policy refuses, on the console too.
  await page.evaluateOnNewDocument(() => document.addEventListener("securitypolicyviolation", (event) =>
    console.warn(`refused by the security policy: ${event.violatedDirective} ${event.blockedURI}`)));
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// The native course-sim, for comparison.
export function nativeSim(args, environment = {}) {
  const sim = path.join(buildDir, "app", "course-sim");
  const env = { ...process.env };
  for (const name of ["COURSE_PACKAGE", "COURSE_SOCIAL_URL", "COURSE_WEBSITE_URL"]) delete env[name];
  Object.assign(env, environment);
  const run = spawnSync(sim, args, { encoding: "utf8", env });
  return { exit_code: run.status, out: lines(run.stdout), err: lines(run.stderr) };
}

export const lines = (text) => (text === "" ? [] : text.replace(/\n$/, "").split("\n"));

export function haveSite() {
  return fs.existsSync(path.join(siteDir, "course.wasm"));
}

// Every file of a package folder, for window.course.writeFile.
export function packageFiles(dir) {
  const files = [];
  const walk = (sub) => {
    for (const entry of fs.readdirSync(path.join(dir, sub), { withFileTypes: true })) {
      const rel = path.join(sub, entry.name);
      if (entry.isDirectory()) walk(rel);
      else files.push([rel, fs.readFileSync(path.join(dir, rel)).toString("base64")]);
    }
  };
  walk("");
  return files;
}

// --- the course worked as a learner works it (live pages) --------------------

export const kHomeFrame = 203;

export const inspect = (page, path) => page.evaluate((p) => window.course.inspect(p), path);

export async function waitFor(page, path, field, value, timeout = 15000) {
  await page.waitForFunction((p, f, v) => {
    const shown = window.course.inspect(p);
    return shown && shown.exists && shown[f] === v;
  }, { timeout, polling: 50 }, path, field, value);
}

// A stage point in the page's coordinates.
export const pagePoint = (page, x, y) => page.evaluate((x, y) => window.course.pagePoint(x, y), x, y);

// A real tap (mouse press and release) on the middle of the instance's box.
export async function tap(page, path) {
  const shown = await inspect(page, path);
  assert.ok(shown.exists, `${path} is not on stage`);
  const [x, y, w, h] = shown.box;
  const [px, py] = await pagePoint(page, x + w / 2, y + h / 2);
  await page.mouse.click(px, py);
}

// The loudest the page's output gets within `ms`.
export async function loudness(page, ms) {
  let loudest = 0;
  for (const end = Date.now() + ms; Date.now() < end; ) {
    loudest = Math.max(loudest, await page.evaluate(() => window.course.page.audio.level()));
    await new Promise((r) => setTimeout(r, 50));
  }
  return loudest;
}

// A page of the site whose start screen has been tapped, on the home frame.
export async function startCourse(browser, site) {
  const page = await openPage(browser, site.url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
  assert.equal(await page.$eval("#start", (e) => e.hidden), false, "the start screen shows first");
  assert.equal(await inspect(page, "root").then((r) => r?.exists ?? false), false, "no course before the tap");
  // Live once the package is in and checked.
  await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 20000 });
  await page.click("#start-button");
  await waitFor(page, "root", "frame", kHomeFrame);
  return page;
}

export { execFileSync };
