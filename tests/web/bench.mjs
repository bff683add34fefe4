// The web edition's benchmarks, in headless Chromium from a local server:
//
//   node tests/web/bench.mjs [--seconds N] [--only size|startup|cpu|memory] [--before SITE] [--threads]
//        (the web edition built first: scripts/run --web builds it)
// --before SITE: the CPU figures of another build of the site (a folder
//   like build/web/, say an older one) measured beside this one's, in the
//   same seconds against the same <audio> element.
// --threads: with the CPU figures, where each browser spent it: its
//   busiest threads, by process type and thread name.
// --settle N: seconds every browser plays before the CPU is counted
//   (default 5: an <audio> element decodes ahead as it starts, and the
//   course has just been tapped).
//
// 1. Download size of the app without the package: every file of build/web/
//    but the package/ and licences/ folders, gzip -9 and brotli compressed (what a static host sends).
// 2. Start-up, beside a static page that fetches the same number of bytes
//    (the floor for a page of that size here), each cold (a browser of its
//    own, nothing cached) and warm (the next visit): navigation to the first
//    stage frame, the start screen's tap given as soon as the button is live,
//    timed by the page's own clock (performance.now(), from the navigation's
//    start); the longest main-thread task from the tap to a second after the
//    first frame (also at 4x CPU throttling); the bytes fetched before the
//    first frame. Medians of --runs N (default 3).
// 3. CPU while narrating, at 1x, 0.85x and 0.7x (the speed key pressed on
//    the home screen): the course narrating line after line, against a page
//    playing the same Ogg file in an <audio> element at the same rate (its
//    pitch kept), each in a browser of its own, side by side in the same N
//    seconds (default 30) once each has played a while (--settle); CPU time
//    of each browser's whole process tree, from /proc. Then the course at
//    0.7x against itself at 1x.
// 4. Late ticks over the same run: ticks that ran more than one frame after
//    they fell due (beyond the quiet ticks the page planned to run together
//    with the next tick that can change anything, one more; see page.js).
// 5. Wasm memory while the course narrates lesson after lesson, sampled
//    every ten seconds for --memory-seconds N (default 60; 600 for the
//    ten-minute figure).

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { buildDir, launch, openPage, serve, siteDir } from "./harness.mjs";

const option = (name, fallback) => Number(process.argv[process.argv.indexOf(name) + 1]) || fallback;
const seconds = option("--seconds", 30);
const runs = option("--runs", 3);
const memorySeconds = option("--memory-seconds", 60);
// One part alone: `--only startup` (the start-up figures), and so on.
const only = process.argv.includes("--only") ? process.argv[process.argv.indexOf("--only") + 1] : null;
const part = (name) => !only || only === name;
const byThread = process.argv.includes("--threads");
const settle = process.argv.includes("--settle") ? Number(process.argv[process.argv.indexOf("--settle") + 1]) : 5;
const beforeDir = process.argv.includes("--before") ? process.argv[process.argv.indexOf("--before") + 1] : null;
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

// CPU seconds of each thread of a process tree, by "process-type thread-name"
// (Chromium names its processes with --type= and its threads).
function threadCpu(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch { /* gone */ }
  }
  const byName = new Map();
  const walk = (p) => {
    let type = "browser";
    try {
      const found = fs.readFileSync(`/proc/${p}/cmdline`, "utf8").match(/--type=([a-z-]+)/);
      if (found) type = found[1];
    } catch { /* gone */ }
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${p}/task`); } catch { /* gone */ }
    for (const task of tasks) {
      try {
        const stat = fs.readFileSync(`/proc/${p}/task/${task}/stat`, "utf8");
        const name = `${type} ${stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"))}`;
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        byName.set(name, (byName.get(name) || 0) + (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
      } catch { /* gone */ }
    }
    for (const child of children.get(p) || []) walk(child);
  };
  walk(pid);
  return byName;
}

function busiestThreads(before, after, seconds, count = 5) {
  return [...after].map(([name, cpu]) => [name, (cpu - (before.get(name) || 0)) / seconds])
    .sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([name, share]) => `${name} ${(share * 100).toFixed(1)}%`).join(", ");
}

// The page's whole download as one file beside a plain page that fetches
// it: the floor that no page of that size can beat on this machine.
function staticPeer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "course-static-peer-"));
  let bytes = 0;
  const walk = (sub) => {
    for (const entry of fs.readdirSync(path.join(siteDir, sub), { withFileTypes: true })) {
      const rel = path.join(sub, entry.name);
      if (entry.isDirectory()) walk(rel);
      else bytes += fs.statSync(path.join(siteDir, rel)).size;
    }
  };
  walk("");
  fs.writeFileSync(path.join(dir, "payload.bin"), Buffer.alloc(bytes, 7));
  fs.writeFileSync(path.join(dir, "index.html"),
                   "<!doctype html><script>fetch('payload.bin').then((r) => r.arrayBuffer()).then(() => " +
                   "{ document.documentElement.dataset.firstFrame = String(performance.now()); });</script>");
  return { dir, bytes };
}

// One visit: the start tap as soon as it is live, then the page's first
// drawn frame (its own clock, from the navigation's start), the longest
// main-thread task from the tap to a second after that frame, and the bytes
// fetched before it.
async function visit(browser, url, { throttle = 1, course = true } = {}) {
  const page = await browser.newPage();
  const cdp = await page.target().createCDPSession();
  if (throttle > 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  await page.evaluateOnNewDocument(() => {
    window.longestTask = 0;
    window.tappedAt = Infinity;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        if (entry.startTime + entry.duration >= window.tappedAt) window.longestTask = Math.max(window.longestTask, entry.duration);
    }).observe({ type: "longtask", buffered: true });
  });
  await page.goto(url, { waitUntil: "domcontentloaded" });
  if (course) {
    await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 120000, polling: 5 });
    await page.evaluate(() => { window.tappedAt = performance.now(); });
    await page.click("#start-button");
  }
  await page.waitForFunction(() => document.documentElement.dataset.firstFrame, { timeout: 120000 });
  await new Promise((r) => setTimeout(r, 1000));
  const result = await page.evaluate(() => {
    const first = Number(document.documentElement.dataset.firstFrame);
    let bytes = 0, decoded = 0;
    for (const entry of [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")]) {
      if (entry.responseEnd > first) continue;
      bytes += entry.transferSize || entry.encodedBodySize || 0;
      decoded += entry.decodedBodySize || 0;
    }
    return { first, longest: window.longestTask, bytes, decoded };
  });
  await page.close();
  return result;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function startUp(site, runs) {
  const peer = staticPeer();
  const peerSite = await serve(peer.dir);
  const rows = { cold: [], warm: [], peerCold: [], peerWarm: [], throttled: [] };
  try {
    for (let i = 0; i < runs; ++i) {
      // Cold: a browser of its own, nothing cached; warm: the next visit.
      const browser = await launch();
      rows.cold.push(await visit(browser, site.url));
      rows.warm.push(await visit(browser, site.url));
      await browser.close();
      const peerBrowser = await launch();
      rows.peerCold.push(await visit(peerBrowser, peerSite.url, { course: false }));
      rows.peerWarm.push(await visit(peerBrowser, peerSite.url, { course: false }));
      await peerBrowser.close();
    }
    const browser = await launch();
    rows.throttled.push(await visit(browser, site.url, { throttle: 4 }));
    rows.throttled.push(await visit(browser, site.url, { throttle: 4 }));
    await browser.close();
  } finally {
    await peerSite.close();
    fs.rmSync(peer.dir, { recursive: true, force: true });
  }
  const ms = (list, key = "first") => `${median(list.map((r) => r[key])).toFixed(0)} ms`;
  console.log(`navigation to the first stage frame (median of ${runs}): cold ${ms(rows.cold)}, warm ${ms(rows.warm)}; ` +
              `a static page fetching the same ${(peer.bytes / 1048576).toFixed(1)} MiB: cold ${ms(rows.peerCold)}, ` +
              `warm ${ms(rows.peerWarm)}`);
  console.log(`longest main-thread task after the tap: ${ms(rows.cold, "longest")} cold, ${ms(rows.warm, "longest")} warm, ` +
              `${Math.max(...rows.throttled.map((r) => r.longest)).toFixed(0)} ms at 4x CPU throttling`);
  console.log(`bytes fetched before the first frame: ${(median(rows.cold.map((r) => r.bytes)) / 1048576).toFixed(2)} MiB cold ` +
              `(${(median(rows.cold.map((r) => r.decoded)) / 1048576).toFixed(2)} MiB uncompressed)`);
}

// Wasm memory while the course narrates lesson after lesson, sampled every
// ten seconds (the first sample once lesson 1 has played a while).
async function narrationMemory(site, secondsToRun) {
  const browser = await launch();
  const page = await openPage(browser, site.url);
  await page.waitForFunction(() => !document.getElementById("start-button").disabled, { timeout: 60000 });
  await page.click("#start-button");
  await page.waitForFunction(() => window.course.inspect("root")?.frame === 203, { timeout: 20000 });
  // The delay setting that runs on by itself: the clock, then a step.
  const samples = [];
  const start = Date.now();
  while (Date.now() - start < secondsToRun * 1000) {
    await new Promise((r) => setTimeout(r, 10000));
    samples.push(await page.evaluate(() => ({ bytes: window.course.page.memoryBytes?.() ?? 0, line: window.course.inspect("txtcon").frame })));
  }
  await browser.close();
  const mb = (b) => (b / 1048576).toFixed(1);
  console.log(`wasm memory over ${secondsToRun} s of narration: ${samples.map((s) => `${mb(s.bytes)}`).join(", ")} MiB ` +
              `(lines ${samples[0]?.line}..${samples[samples.length - 1]?.line})`);
}

// The course on each of `sites` ({ name, site }) and the peer, each in a
// browser of its own, over the same seconds.
async function narrationCpu(sites, speed) {
  // The peer: the same narration file, played by the browser's own <audio>.
  const peerDir = fs.mkdtempSync(path.join(os.tmpdir(), "course-audio-peer-"));
  const sounds = path.join(buildDir, "package", "sounds");
  const track = fs.readdirSync(sounds).filter((n) => n.endsWith(".ogg"))
    .map((n) => ({ n, size: fs.statSync(path.join(sounds, n)).size })).sort((a, b) => b.size - a.size)[0].n;
  fs.copyFileSync(path.join(sounds, track), path.join(peerDir, "track.ogg"));
  fs.writeFileSync(path.join(peerDir, "index.html"),
                   `<!doctype html><audio id="a" src="track.ogg" loop></audio><script>a.playbackRate = ${speed}; a.play()</script>`);
  const peerSite = await serve(peerDir);

  const courses = [];
  for (const { name, site } of sites) {
    const browser = await launch();
    const page = await openPage(browser, site.url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1" && !document.getElementById("start-button").disabled);
    await page.click("#start-button");
    await page.waitForFunction(() => window.course.inspect("root")?.frame === 203, { timeout: 20000 });
    // The speed key goes 1x, 0.85x, 0.7x.
    for (const step of [0.85, 0.7].filter((s) => s >= speed)) {
      await page.keyboard.press("s");
      await page.waitForFunction((s) => window.course.inspect("root").speed === s, {}, step);
    }
    courses.push({ name, browser, page });
  }
  const peer = await launch();
  const peerPage = await openPage(peer, peerSite.url);
  await peerPage.waitForFunction(() => !document.getElementById("a").paused);
  await new Promise((r) => setTimeout(r, settle * 1000));

  for (const c of courses) {
    c.startStats = await c.page.evaluate(() => ({ ...window.course.page.frameStats }));
    c.cpu0 = treeCpu(c.browser.process().pid);
    c.threads0 = threadCpu(c.browser.process().pid);
  }
  const p0 = treeCpu(peer.process().pid), peerThreads0 = threadCpu(peer.process().pid);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  for (const c of courses) {
    c.cpu1 = treeCpu(c.browser.process().pid);
    c.threads1 = threadCpu(c.browser.process().pid);
  }
  const p1 = treeCpu(peer.process().pid), peerThreads1 = threadCpu(peer.process().pid);

  const results = [];
  for (const c of courses) {
    const endStats = await c.page.evaluate(() => ({ ...window.course.page.frameStats }));
    results.push({
      name: c.name,
      course: (c.cpu1 - c.cpu0) / seconds,
      narrating: await c.page.evaluate(() => window.course.inspect("mysound")?.exists),
      frames: endStats.frames - c.startStats.frames,
      ticks: endStats.ticks - c.startStats.ticks,
      lateTicks: endStats.lateTicks - c.startStats.lateTicks,
      mostTicks: endStats.mostTicks,
      threads: busiestThreads(c.threads0, c.threads1, seconds),
    });
    await c.browser.close();
  }
  await peer.close();
  await peerSite.close();
  fs.rmSync(peerDir, { recursive: true, force: true });
  return { peer: (p1 - p0) / seconds, peerThreads: busiestThreads(peerThreads0, peerThreads1, seconds), courses: results };
}

const site = await serve();
try {
  const size = downloadSize();
  if (part("size"))
    console.log(`download without the package: ${(size.gzip / 1048576).toFixed(2)} MiB gzip, ` +
                `${(size.brotli / 1048576).toFixed(2)} MiB brotli (${(size.raw / 1048576).toFixed(2)} MiB as built)`);
  if (part("startup")) await startUp(site, runs);
  if (part("cpu")) {
    const beforeSite = beforeDir ? await serve(path.resolve(beforeDir)) : null;
    const sites = [{ name: "course", site }];
    if (beforeSite) sites.push({ name: `before (${beforeDir})`, site: beforeSite });
    const atSpeed = {};
    for (const speed of [1, 0.85, 0.7]) {
      const run = await narrationCpu(sites, speed);
      atSpeed[speed] = run;
      for (const cpu of run.courses) {
        console.log(`CPU over ${seconds} s at ${speed}x: ${cpu.name} narrating ${(cpu.course * 100).toFixed(1)}% of a core, ` +
                    `<audio> playing the same Ogg ${(run.peer * 100).toFixed(1)}% (ratio ${(cpu.course / run.peer).toFixed(2)})` +
                    `${cpu.narrating ? "" : " [the course was not narrating!]"}`);
        console.log(`ticks over ${seconds} s at ${speed}x: ${cpu.name} ${cpu.ticks} in ${cpu.frames} frames, ` +
                    `${cpu.lateTicks} more than a frame late (most in one frame: ${cpu.mostTicks})`);
        if (byThread) console.log(`  ${cpu.name}'s busiest threads: ${cpu.threads}`);
      }
      if (byThread) console.log(`  <audio>'s busiest threads: ${run.peerThreads}`);
    }
    sites.forEach((s, i) => console.log(`${s.name} narrating at 0.7x against 1x: ` +
                                        `${(atSpeed[0.7].courses[i].course / atSpeed[1].courses[i].course).toFixed(2)} times the CPU`));
    await beforeSite?.close();
  }
  if (part("memory")) await narrationMemory(site, memorySeconds);
} finally {
  await site.close();
}
