#!/usr/bin/env node
// The tour (docs/tour.keys, 1320 frames) in the page in headless Chromium
// at one thread and at eight, against the native corvane-render on the same
// machine, at 640 x 400 and at 1920 x 1080. A benchmark, not a test: the
// figures depend on the machine and on what else runs on it.
//   node bench/browser.mjs [NATIVE_BUILD_DIR] [SITE_DIR] [ROUNDS]
// (defaults build, build-web/site, 5; puppeteer-core from tests/web, so
// `npm ci` there first). Each round runs every case once, in turn, so that a
// change in the machine's load falls on all of them; the figures are the
// medians over the rounds of each run's whole time (the timedemo line's
// seconds, warm-up excluded, as corvane-render --timedemo counts them), and
// of each round's own ratios [in brackets].
// Goals: one thread in the page at most 2 x native one thread at 640 x 400;
// eight threads in the page at least 3 x its one thread at 1920 x 1080.
import { spawnSync } from "node:child_process";
import path from "node:path";
import { root, launch, serve, open, scriptDone } from "../tests/web/browser.mjs";

const [native, site, rounds] = [
  path.resolve(process.argv[2] || path.join(root, "build")),
  path.resolve(process.argv[3] || path.join(root, "build-web/site")),
  Number(process.argv[4] || 5),
];
const tour = path.join(root, "docs/tour.keys");
const sizes = ["640x400", "1920x1080"];
const threadCounts = [1, 8];

function seconds(line) {
  const found = /^timedemo: \d+ frames ([0-9.]+) seconds/m.exec(line);
  if (!found) throw new Error("no timedemo line in: " + line);
  return Number(found[1]);
}

function nativeRun(size, threads) {
  const args = [path.join(native, "Map.dat"), "--frames", "1320", "--keys", "@" + tour, "--timedemo",
                "--threads", String(threads), "--resolution", size];
  const run = spawnSync(path.join(native, "corvane-render"), args, { stdio: ["ignore", "ignore", "pipe"] });
  return seconds(run.stderr.toString());
}

async function pageRun(browser, url, size, threads) {
  const query = `?frames=1320&keys=@tour.keys&timedemo=1&threads=${threads}&resolution=${size}`;
  const { page } = await open(browser, url, query);
  try {
    await scriptDone(page, 600000);
    const run = await page.evaluate(() => ({ line: window.corvane.timedemo, threads: window.corvane.threads }));
    if (run.threads !== threads) throw new Error(`the page ran ${run.threads} threads, not ${threads}`);
    return seconds(run.line);
  } finally {
    await page.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function main() {
  const browser = await launch();
  const { server, url } = await serve(site, true);
  // Without cross-origin isolation the page runs its single-threaded build.
  const plain = await serve(site, false);
  const times = {};
  const record = (name, value) => (times[name] ||= []).push(value);
  try {
    for (let round = 0; round < rounds; ++round) {
      for (const size of sizes) {
        for (const threads of threadCounts) {
          record(`native ${size} ${threads}`, nativeRun(size, threads));
          record(`page ${size} ${threads}`, await pageRun(browser, url, size, threads));
        }
        record(`unisolated page ${size} 1`, await pageRun(browser, plain.url, size, 1));
      }
      process.stderr.write(`round ${round + 1} of ${rounds} done\n`);
    }
  } finally {
    await browser.close();
    server.kill();
    plain.server.kill();
  }
  const ratio = (a, b) => {
    const perRound = times[a].map((value, k) => value / times[b][k]);
    return `${(median(times[a]) / median(times[b])).toFixed(2)} [${median(perRound).toFixed(2)}]`;
  };
  console.log(`tour, 1320 frames, medians of ${rounds} rounds (seconds)`);
  for (const [name, values] of Object.entries(times)) {
    console.log(`  ${name.padEnd(28)} ${median(values).toFixed(3)}   (${values.map((v) => v.toFixed(3)).join(" ")})`);
  }
  for (const size of sizes) {
    for (const threads of threadCounts) {
      console.log(`${size} ${threads} thread(s): page / native ${ratio(`page ${size} ${threads}`, `native ${size} ${threads}`)}`);
    }
    console.log(`${size} 1 thread, without isolation: page / native ` +
                ratio(`unisolated page ${size} 1`, `native ${size} 1`));
    console.log(`${size}: page 8 threads speed-up over 1 ${ratio(`page ${size} 1`, `page ${size} 8`)}; ` +
                `native ${ratio(`native ${size} 1`, `native ${size} 8`)}`);
  }
}

main().catch((e) => {
  console.error("bench/browser: " + e.message);
  process.exit(1);
});
