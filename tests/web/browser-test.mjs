// The page in headless Chromium, against the desktop programs:
//   node tests/web/browser-test.mjs SITE_DIR NATIVE_BUILD_DIR
// Each case loads the served page and checks what a person would see or a
// script would get; the frames are compared byte for byte with what the
// native corvane-render writes for the same world and keys.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { root, launch, serve, open, scriptDone } from "./browser.mjs";

const require = createRequire(import.meta.url);
const CorvanePng = require(path.join(root, "web/page/png.js"));
const [site, native] = process.argv.slice(2).map((p) => path.resolve(p));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "corvane-web-"));

// corvane-render's frame for a world and key script, as RGBA.
function nativeFrame(world, frames, keys) {
  const png = path.join(scratch, "native.png");
  const args = [world, "--frames", String(frames), "--png", png];
  if (keys) args.push("--keys", keys);
  execFileSync(path.join(native, "corvane-render"), args, { stdio: "ignore" });
  return CorvanePng.decode(fs.readFileSync(png), png, "rgba");
}

async function frameOf(page) {
  const frame = await page.evaluate(async () => {
    const f = await window.corvane.frameRGBA();
    return { width: f.width, height: f.height, data: Array.from(f.data) };
  });
  return { width: frame.width, height: frame.height, pixels: Uint8Array.from(frame.data) };
}

function sameFrame(a, b) {
  return a.width === b.width && a.height === b.height && Buffer.compare(Buffer.from(a.pixels), Buffer.from(b.pixels)) === 0;
}

async function drop(page, name, bytes) {
  return page.evaluate((n, b) => window.corvane.openBytes(n, Uint8Array.from(b)), name, Array.from(bytes));
}

const cases = [];
const test = (name, run) => cases.push({ name, run });

const demo = path.join(native, "Map.dat");
const walk = "0:down:Up,30:up:Up,30:down:Left,45:up:Left,46:down:F1";

// The same frame whatever the build and thread count; a page that is not
// cross-origin isolated runs the single-threaded build, one thread whatever
// it is asked for, without a word. As corvane-render, the page runs no more
// threads than the processors the browser says it has.
const scripts = [
  { name: "a key script", query: `?frames=60&keys=${encodeURIComponent(walk)}`, frames: 60, keys: walk, threads: 4 },
  { name: "the tour read from keys=@URL", query: "?frames=400&keys=@tour.keys&threads=8", frames: 400,
    keys: "@" + path.join(root, "docs/tour.keys"), threads: 8 },
  { name: "a page without cross-origin isolation", query: `?frames=60&keys=${encodeURIComponent(walk)}&threads=4`,
    frames: 60, keys: walk, threads: 1, plain: true },
];
for (const run of scripts) {
  test(`the frame after ${run.name} is corvane-render's, on ${run.threads} thread(s) or the processors`, async (at) => {
    const query = run.plain || /threads=/.test(run.query) ? run.query : `${run.query}&threads=${run.threads}`;
    const { page, errors } = await open(at.browser, run.plain ? at.plainUrl : at.url, query);
    await scriptDone(page);
    const seen = await page.evaluate(() => ({ threads: window.corvane.threads, line: window.corvane.lastMessage,
                                              processors: navigator.hardwareConcurrency }));
    const threads = Math.min(run.threads, seen.processors);
    if (seen.threads !== threads) throw new Error(`${seen.threads} threads, not ${threads}`);
    if (seen.line !== "Map.dat") throw new Error("the page said: " + seen.line);
    if (!sameFrame(await frameOf(page), nativeFrame(demo, run.frames, run.keys))) throw new Error("the frames differ");
    if (errors.length) throw new Error("uncaught: " + errors.join("; "));
    await page.close();
  });
}

test("a dropped plan and rooms file build the native tools' worlds", async ({ browser, url }) => {
  const plan = path.join(root, "docs/examples/plan.png");
  const rooms = path.join(root, "docs/examples/rooms.json");
  for (const [file, command] of [[plan, "sketch"], [rooms, "rooms"]]) {
    if (!fs.existsSync(file)) throw new Error("missing example " + file);
    const { page } = await open(browser, url, "?frames=3");
    await scriptDone(page);
    if (!(await drop(page, path.basename(file), fs.readFileSync(file)))) {
      throw new Error(path.basename(file) + ": " + (await page.evaluate(() => window.corvane.lastMessage)));
    }
    await page.waitForFunction(() => window.corvane.framesDrawn >= 3 && window.corvane.done, { timeout: 60000 });
    const world = path.join(scratch, command + ".dat");
    execFileSync(path.join(native, "corvane-world"), [command, file, "-o", world], { stdio: "ignore" });
    if (!sameFrame(await frameOf(page), nativeFrame(world, 3))) throw new Error(command + ": the frames differ");
    await page.close();
  }
});

// Cells of the painter's grid, by colour (the swatches' order), painted by
// dragging the mouse over them: two rooms joined, a courtyard beside the
// second, and a room that touches nothing, which the sketch warns of.
const painting = [
  { swatch: 1, from: [2, 2], to: [9, 7] },
  { swatch: 2, from: [10, 3], to: [17, 9] },
  { swatch: 7, from: [10, 10], to: [15, 14] },
  { swatch: 4, from: [24, 14], to: [28, 17] },
];

async function paintCells(page) {
  await page.click("#paint");
  const box = await (await page.$("#grid")).boundingBox();
  const at = (x, y) => [box.x + ((x + 0.5) * box.width) / 32, box.y + ((y + 0.5) * box.height) / 20];
  for (const { swatch, from, to } of painting) {
    await page.click(`#swatches .swatch:nth-child(${swatch})`);
    await page.mouse.move(...at(...from));
    await page.mouse.down();
    for (let y = from[1]; y <= to[1]; ++y) {
      for (let x = from[0]; x <= to[0]; ++x) await page.mouse.move(...at(x, y));
    }
    await page.mouse.up();
  }
}

async function downloaded(page, button, file) {
  await page.click(button);
  for (let waited = 0; !fs.existsSync(file); waited += 50) {
    if (waited > 10000) throw new Error("nothing downloaded as " + file);
    await new Promise((r) => setTimeout(r, 50));
  }
  await new Promise((r) => setTimeout(r, 200));
  return fs.readFileSync(file);
}

test("a painted plan walks as corvane-world sketch builds it, with its warnings", async ({ browser, url }) => {
  const { page, errors } = await open(browser, url, "?frames=3");
  const folder = fs.mkdtempSync(path.join(scratch, "downloads-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  await scriptDone(page);
  await paintCells(page);
  await page.click("#walk");
  await page.waitForFunction(() => document.querySelector("#warnings li"));
  await scriptDone(page);
  const shown = await page.evaluate(() => [...document.querySelectorAll("#warnings li")].map((li) => li.textContent));
  const plan = path.join(folder, "plan.png");
  await downloaded(page, "#save-plan", plan);
  const world = await downloaded(page, "#save-world", path.join(folder, "plan.dat"));
  const nativeWorld = path.join(scratch, "painted.dat");
  const sketch = spawnSync(path.join(native, "corvane-world"), ["sketch", plan, "-o", nativeWorld]);
  if (sketch.status !== 0) throw new Error("corvane-world sketch: " + sketch.stderr);
  if (Buffer.compare(world, fs.readFileSync(nativeWorld)) !== 0) throw new Error("the downloaded world is not sketch's");
  const warned = sketch.stderr.toString().split("\n").filter((l) => l.includes(": warning: "))
    .map((l) => l.replace(/^corvane-world sketch: warning: /, ""));
  if (warned.length === 0 || JSON.stringify(warned) !== JSON.stringify(shown)) {
    throw new Error(`the page showed ${JSON.stringify(shown)}, sketch warned ${JSON.stringify(warned)}`);
  }
  if (!sameFrame(await frameOf(page), nativeFrame(nativeWorld, 3))) throw new Error("the frames differ");
  if (errors.length) throw new Error("uncaught: " + errors.join("; "));
  await page.close();
});

test("a bad world file shows its line and the old world keeps drawing", async ({ browser, url }) => {
  const { page, errors } = await open(browser, url, "");
  await page.waitForFunction(() => window.corvane.framesDrawn > 5);
  const ok = await drop(page, "broken.dat", Buffer.from("not a world at all"));
  const line = await page.evaluate(() => window.corvane.lastMessage);
  if (ok || !/broken\.dat/.test(line)) throw new Error("no line naming the file: " + line);
  const before = await page.evaluate(() => window.corvane.framesDrawn);
  await page.waitForFunction((n) => window.corvane.framesDrawn > n + 5, {}, before);
  if (errors.length) throw new Error("uncaught: " + errors.join("; "));
});

test("keys pressed in the page move the camera", async ({ browser, url }) => {
  const { page } = await open(browser, url, "");
  await page.waitForFunction(() => window.corvane.framesDrawn > 3);
  const before = await frameOf(page);
  await page.keyboard.down("ArrowUp");
  await new Promise((r) => setTimeout(r, 600));
  await page.keyboard.up("ArrowUp");
  await new Promise((r) => setTimeout(r, 100));
  if (sameFrame(before, await frameOf(page))) throw new Error("the frame did not change");
});

// The host's own fullscreen keys, as the window program binds them.
test("the host's fullscreen keys take the page fullscreen and back", async ({ browser, url }) => {
  const { page } = await open(browser, url, "");
  await page.waitForFunction(() => window.corvane.framesDrawn > 3);
  for (const [keys, on] of [[["F11"], true], [["F11"], false], [["Alt", "Enter"], true], [["Alt", "Enter"], false]]) {
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
    await page.waitForFunction((wanted) => !!document.fullscreenElement === wanted, { timeout: 5000 }, on)
      .catch(() => { throw new Error(`${keys.join("+")} left fullscreen ${on ? "off" : "on"}`); });
  }
  await page.close();
});

async function main() {
  const failures = [];
  const browser = await launch();
  const isolated = await serve(site, true);
  const plain = await serve(site, false);
  try {
    for (const c of cases) {
      try {
        await c.run({ browser, url: isolated.url, plainUrl: plain.url });
        console.log("ok   " + c.name);
      } catch (e) {
        failures.push(c.name);
        console.log("FAIL " + c.name + ": " + e.message);
      }
    }
  } finally {
    await browser.close();
    isolated.server.kill();
    plain.server.kill();
  }
  process.exit(failures.length ? 1 : 0);
}

main();
