// The page in headless Chromium, against the desktop programs:
//   node tests/web/browser-test.mjs SITE_DIR NATIVE_BUILD_DIR
// Each case loads the served page and checks what a person would see or a
// script would get; the frames are compared byte for byte with what the
// native corvane-render writes for the same world and keys.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import puppeteer from "puppeteer-core";

const require = createRequire(import.meta.url);
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, "../..");
const CorvanePng = require(path.join(root, "web/page/png.js"));
const [site, native] = process.argv.slice(2).map((p) => path.resolve(p));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "corvane-web-"));

function chromium() {
  if (process.env.CORVANE_CHROMIUM) return process.env.CORVANE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set CORVANE_CHROMIUM)");
}

function serve(isolated) {
  const args = [path.join(root, "scripts/serve-web"), site, "0"];
  if (!isolated) args.push("--no-isolation");
  const server = spawn("python3", args, { stdio: ["ignore", "ignore", "pipe"] });
  return new Promise((resolve, reject) => {
    server.stderr.on("data", (text) => {
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text.toString());
      if (found) resolve({ server, url: found[0] });
    });
    server.on("exit", () => reject(new Error("serve-web ended")));
  });
}

// corvane-render's frame for a world and key script, as RGBA.
function nativeFrame(world, frames, keys) {
  const png = path.join(scratch, "native.png");
  const args = [world, "--frames", String(frames), "--png", png];
  if (keys) args.push("--keys", keys);
  execFileSync(path.join(native, "corvane-render"), args, { stdio: "ignore" });
  return CorvanePng.decode(fs.readFileSync(png), png, "rgba");
}

async function frameOf(page) {
  const frame = await page.evaluate(() => {
    const f = window.corvane.frameRGBA();
    return { width: f.width, height: f.height, data: Array.from(f.data) };
  });
  return { width: frame.width, height: frame.height, pixels: Uint8Array.from(frame.data) };
}

function sameFrame(a, b) {
  return a.width === b.width && a.height === b.height && Buffer.compare(Buffer.from(a.pixels), Buffer.from(b.pixels)) === 0;
}

async function open(browser, url, query) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url + query);
  await page.waitForFunction(() => window.corvane && window.corvane.ready, { timeout: 30000 });
  return { page, errors };
}

async function scriptDone(page) {
  await page.waitForFunction(() => window.corvane.done, { timeout: 120000 });
}

async function drop(page, name, bytes) {
  return page.evaluate((n, b) => window.corvane.openBytes(n, Uint8Array.from(b)), name, Array.from(bytes));
}

const cases = [];
const test = (name, run) => cases.push({ name, run });

const demo = path.join(native, "Map.dat");
const walk = "0:down:Up,30:up:Up,30:down:Left,45:up:Left,46:down:F1";

test("the frame after a key script is corvane-render's", async ({ browser, url }) => {
  const { page, errors } = await open(browser, url, `?frames=60&keys=${encodeURIComponent(walk)}`);
  await scriptDone(page);
  if (!sameFrame(await frameOf(page), nativeFrame(demo, 60, walk))) throw new Error("the frames differ");
  if (errors.length) throw new Error("uncaught: " + errors.join("; "));
});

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

async function main() {
  const failures = [];
  const browser = await puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "corvane-chromium-")),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync",
           ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
  const { server, url } = await serve(true);
  try {
    for (const c of cases) {
      try {
        await c.run({ browser, url });
        console.log("ok   " + c.name);
      } catch (e) {
        failures.push(c.name);
        console.log("FAIL " + c.name + ": " + e.message);
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
  process.exit(failures.length ? 1 : 0);
}

main();
