// Headless Chromium and the served page, for the browser tests and the
// browser benchmark (bench/browser.mjs): Debian's chromium (or the one
// CORVANE_CHROMIUM names) driven by puppeteer-core, and scripts/serve-web.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");

export function chromium() {
  if (process.env.CORVANE_CHROMIUM) return process.env.CORVANE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set CORVANE_CHROMIUM)");
}

// Without the background-networking flags Chromium keeps trying hosts that a
// closed network refuses; as root it starts only without its sandbox.
export function launch() {
  return puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "corvane-chromium-")),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync",
           ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
}

// scripts/serve-web on a free port: { server, url }.
export function serve(site, isolated) {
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

// A new tab on the page, once the engine is ready; uncaught errors collected.
export async function open(browser, url, query, size) {
  const page = await browser.newPage();
  if (size) await page.setViewport(size);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url + query);
  await page.waitForFunction(() => window.corvane && window.corvane.ready, { timeout: 30000 });
  return { page, errors };
}

export async function scriptDone(page, timeout = 120000) {
  await page.waitForFunction(() => window.corvane.done, { timeout });
}
