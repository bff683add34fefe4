// Every course-sim scenario of tests/sim/, run in the page through
// window.course.run, gives what the native course-sim gives: the same exit
// code, the same lines on standard output and the same messages.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { buildDir, launch, nativeSim, openPage, packageFiles, root, serve } from "./harness.mjs";

const scenarioDir = path.join(root, "tests", "sim");
const fixtureDir = path.join(root, "tests", "fixtures", "packages");
const defaultPackage = path.join(buildDir, "package");

// The header lines a scenario may carry (tests/sim/sim_test.cpp reads the same).
function header(text) {
  const scenario = { content: "default", args: [], env: {} };
  for (const line of text.split("\n")) {
    const match = /^#\s*(content|args|env):\s*(.*)$/.exec(line);
    if (!match) continue;
    if (match[1] === "content") scenario.content = match[2].trim();
    if (match[1] === "args") scenario.args.push(...match[2].trim().split(/\s+/));
    if (match[1] === "env") {
      const [name, ...value] = match[2].trim().split("=");
      scenario.env[name] = value.join("=");
    }
  }
  return scenario;
}

function packageDir(content) {
  if (content === "default") return defaultPackage;
  const inScenarios = path.join(scenarioDir, content);
  return fs.existsSync(path.join(inScenarios, "manifest.json")) ? inScenarios : path.join(fixtureDir, content);
}

let browser, site, page;
before(async () => {
  site = await serve();
  browser = await launch();
  page = await openPage(browser, site.url + "?test");
  await page.evaluate(() => window.course.ready);
});
after(async () => {
  await browser?.close();
  await site?.close();
});

const scenarios = fs.readdirSync(scenarioDir).filter((name) => name.endsWith(".sim")).sort();
const uploaded = new Set();

for (const name of scenarios) {
  test(name, async () => {
    const file = path.join(scenarioDir, name);
    const script = fs.readFileSync(file, "utf8");
    const scenario = header(script);
    const dir = packageDir(scenario.content);
    let content = "";
    if (scenario.content !== "default") {
      content = "/fixtures/" + scenario.content;
      if (!uploaded.has(content)) {
        const files = packageFiles(dir);
        await page.evaluate(async (base, files) => {
          for (const [rel, data] of files)
            await window.course.writeFile(base + "/" + rel, Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
        }, content, files);
        uploaded.add(content);
      }
    }
    const bare = scenario.args.includes("--bare");
    const expected = nativeSim(["--content", dir, ...scenario.args, file], scenario.env);
    const got = await page.evaluate((script, options) => window.course.run(script, options), script,
                                    { env: scenario.env, content, bare, name: file });
    // The page names its own copy of the package where course-sim names the folder.
    const pagePath = (line) => line.split(dir).join(content || "/package");
    assert.equal(got.exit_code, expected.exit_code, `stderr in the page:\n${got.err.join("\n")}`);
    assert.deepEqual(got.out, expected.out);
    assert.deepEqual(got.err, expected.err.map(pagePath));
  });
}
