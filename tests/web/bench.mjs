// The web edition's benchmarks, in headless Chromium from a local server:
//
//   node tests/web/bench.mjs [--seconds N]      (the web edition built first: scripts/run --web builds it)
//
// 1. Download size of the app without the package: every file of build/web/
//    but course.data (and the licences/ folder), gzip -9 and brotli compressed (what a static host sends).
// 2. Navigation to the first drawn frame: the start screen's tap given as soon
//    as the page takes it, the time is the page's own clock at its first
//    drawn frame (performance.now(), from the navigation's start). Median of 5.
// 3. CPU while narrating, at 1x, 0.85x and 0.7x (the speed key pressed on
//    the home screen): the course narrating line after line, against a page
//    playing the same Ogg file in an <audio> element at the same rate (its
//    pitch kept), each in a browser of its own, side by side in the same N
//    seconds (default 30); CPU time of each browser's whole process tree,
//    from /proc. Then the course at 0.7x against itself at 1x.
// 4. Late ticks over the same run: ticks that ran more than one frame after
//    they fell due (beyond the quiet ticks the page planned to run together
//    with the next tick that can change anything, one more; see page.js).

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { buildDir, launch, openPage, serve, siteDir } from "./harness.mjs";

const seconds = Number(process.argv[process.argv.indexOf("--seconds") + 1]) || 30;
// /proc's CPU times are in clock ticks of USER_HZ, 100 a second on Linux.
const ticksPerSecond = 100;

function downloadSize() {
  let raw = 0, gzip = 0, brotli = 0;
  for (const name of fs.readdirSync(siteDir)) {
    if (name === "course.data" || !fs.statSync(path.join(siteDir, name)).isFile()) continue;
    const bytes = fs.readFileSync(path.join(siteDir, name));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { raw, gzip, brotli };
}

// CPU seconds of a process and all its descendants.
function treeCpu(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      const cpu = (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), cpu });
    } catch { /* gone */ }
  }
  let total = 0;
  const own = (() => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
    } catch {
      return 0;
    }
  })();
  total += own;
  const walk = (p) => {
    for (const child of children.get(p) || []) {
      total += child.cpu;
      walk(child.pid);
    }
  };
  walk(pid);
  return total;
}

async function firstFrame(site) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const browser = await launch();
    const page = await openPage(browser, site.url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1" && !document.getElementById("start-button").disabled);
    await page.click("#start-button");
    await page.waitForFunction(() => document.documentElement.dataset.firstFrame);
    times.push(Number(await page.evaluate(() => document.documentElement.dataset.firstFrame)));
    await browser.close();
  }
  times.sort((a, b) => a - b);
  return { median: times[2], all: times };
}

async function narrationCpu(site, speed) {
  // The peer: the same narration file, played by the browser's own <audio>.
  const peerDir = fs.mkdtempSync(path.join(os.tmpdir(), "course-audio-peer-"));
  const sounds = path.join(buildDir, "package", "sounds");
  const track = fs.readdirSync(sounds).filter((n) => n.endsWith(".ogg"))
    .map((n) => ({ n, size: fs.statSync(path.join(sounds, n)).size })).sort((a, b) => b.size - a.size)[0].n;
  fs.copyFileSync(path.join(sounds, track), path.join(peerDir, "track.ogg"));
  fs.writeFileSync(path.join(peerDir, "index.html"),
                   `<!doctype html><audio id="a" src="track.ogg" loop></audio><script>a.playbackRate = ${speed}; a.play()</script>`);
  const peerSite = await serve(peerDir);

  const course = await launch();
  const peer = await launch();
  const coursePage = await openPage(course, site.url);
  await coursePage.waitForFunction(() => document.documentElement.dataset.ready === "1" && !document.getElementById("start-button").disabled);
  await coursePage.click("#start-button");
  await coursePage.waitForFunction(() => window.course.inspect("root")?.frame === 203, { timeout: 20000 });
  // The speed key goes 1x, 0.85x, 0.7x.
  for (const step of [0.85, 0.7].filter((s) => s >= speed)) {
    await coursePage.keyboard.press("s");
    await coursePage.waitForFunction((s) => window.course.inspect("root").speed === s, {}, step);
  }
  const peerPage = await openPage(peer, peerSite.url);
  await peerPage.waitForFunction(() => !document.getElementById("a").paused);

  const startStats = await coursePage.evaluate(() => ({ ...window.course.page.frameStats }));
  const c0 = treeCpu(course.process().pid), p0 = treeCpu(peer.process().pid);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const c1 = treeCpu(course.process().pid), p1 = treeCpu(peer.process().pid);
  const endStats = await coursePage.evaluate(() => ({ ...window.course.page.frameStats }));
  const narrating = await coursePage.evaluate(() => window.course.inspect("mysound")?.exists);

  await course.close();
  await peer.close();
  await peerSite.close();
  fs.rmSync(peerDir, { recursive: true, force: true });
  return {
    course: (c1 - c0) / seconds,
    peer: (p1 - p0) / seconds,
    narrating,
    frames: endStats.frames - startStats.frames,
    ticks: endStats.ticks - startStats.ticks,
    lateTicks: endStats.lateTicks - startStats.lateTicks,
    mostTicks: endStats.mostTicks,
  };
}

const site = await serve();
try {
  const size = downloadSize();
  console.log(`download without the package: ${(size.gzip / 1048576).toFixed(2)} MiB gzip, ` +
              `${(size.brotli / 1048576).toFixed(2)} MiB brotli (${(size.raw / 1048576).toFixed(2)} MiB as built)`);
  const first = await firstFrame(site);
  console.log(`navigation to the first drawn frame: ${first.median.toFixed(0)} ms median (${first.all.map((t) => t.toFixed(0)).join(", ")})`);
  const course = {};
  for (const speed of [1, 0.85, 0.7]) {
    const cpu = await narrationCpu(site, speed);
    course[speed] = cpu.course;
    console.log(`CPU over ${seconds} s at ${speed}x: course narrating ${(cpu.course * 100).toFixed(1)}% of a core, ` +
                `<audio> playing the same Ogg ${(cpu.peer * 100).toFixed(1)}% (ratio ${(cpu.course / cpu.peer).toFixed(2)})` +
                `${cpu.narrating ? "" : " [the course was not narrating!]"}`);
    console.log(`ticks over ${seconds} s at ${speed}x: ${cpu.ticks} in ${cpu.frames} frames, ${cpu.lateTicks} more than a frame late ` +
                `(most in one frame: ${cpu.mostTicks})`);
  }
  console.log(`course narrating at 0.7x against 1x: ${(course[0.7] / course[1]).toFixed(2)} times the CPU`);
} finally {
  await site.close();
}
