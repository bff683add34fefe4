// The page around the browser's contract suites (browser_contracts.cpp):
// what the leaves under test ask of the page (Module.page: the audio
// context, a wake-up), and the results in window.contracts for
// tests/web/contracts.test.mjs. `?filter=` passes a GoogleTest filter.
"use strict";

window.contracts = { results: [], done: null, lines: [] };

const page = {
  audio: {
    ctx: null,
    ensure() {
      if (!this.ctx) this.ctx = new AudioContext({ sampleRate: 44100, latencyHint: "interactive" });
      if (this.ctx.state !== "running") this.ctx.resume();
      return this.ctx;
    },
    output() {
      return this.ensure().destination;
    },
  },
  wake() {},
};

function startContracts() {
  const filter = new URLSearchParams(location.search).get("filter");
  createContracts({
    page,
    print: (line) => window.contracts.lines.push(line),
    printErr: (line) => window.contracts.lines.push(line),
  }).then((module) => {
    module.callMain(filter ? [`--gtest_filter=${filter}`] : []);
  }, (error) => {
    window.contracts.done = { code: -1, error: String(error) };
  });
}
