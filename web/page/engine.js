// The engine's own thread (a dedicated worker), so that nothing it does ever
// holds up the page: a threaded build's caller waits for its workers while a
// frame is drawn, which the page's main thread may not do. It draws on the
// page's canvas through an OffscreenCanvas, steps the engine from its own
// animation frames and answers the page's messages (web/page/corvane.js).
// The threaded build runs where the page is cross-origin isolated (shared
// memory is allowed only there), the single-threaded one everywhere else.
"use strict";
importScripts("png.js");

const build = self.crossOriginIsolated && typeof SharedArrayBuffer === "function" ? "threads" : "one";
importScripts(build + "/corvane-web.js");

let engine = null;
let canvas = null;
let context = null;
let scripted = false;
// What the engine's programs say on stderr; the last line is the one shown
// when something fails.
let said = [];
// What the page last heard, so that only changes are posted.
const told = { framesDrawn: -1, done: false, placement: "", fullscreen: false };

function show(text, isError) {
  postMessage({ type: "show", text, isError });
}

// Runs one of the engine's steps that may fail and shows its last line.
function attempt(run, success) {
  said = [];
  const ok = run();
  show(ok ? success : said.length > 0 ? said[said.length - 1] : "failed", !ok);
  return ok;
}

// The page hears of the new world's first frames before the answer.
function openWorld(path, name) {
  const ok = attempt(() => engine.ccall("corvane_open", "number", ["string"], [path]) === 1, name);
  if (ok) report();
  return ok;
}

// corvane-world with these arguments; its exit code and what it said.
function runTool(words) {
  said = [];
  const code = engine.ccall("corvane_world_tool", "number", ["string"], [words.join("\n")]);
  return { code, lines: said.slice() };
}

// corvane-world with these arguments, then the world it wrote.
function buildAndOpen(command, input, name) {
  const output = "/files/" + name.replace(/\.[^.]*$/, "") + ".dat";
  const built = attempt(() => runTool([command, input, "-o", output]).code === 0, name);
  return built && openWorld(output, name);
}

// The browser decodes the picture (as the paint program saved it, no colour
// management), and the sketch reads it from the file system.
async function planPixels(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: "none", colorSpaceConversion: "none" });
  const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
  const paint = scratch.getContext("2d");
  paint.drawImage(bitmap, 0, 0);
  const rgba = paint.getImageData(0, 0, bitmap.width, bitmap.height);
  return CorvanePng.encode({ width: bitmap.width, height: bitmap.height, colorType: 6, pixels: new Uint8Array(rgba.data.buffer) });
}

async function openBytes(name, bytes) {
  const path = "/files/" + name;
  const kind = name.toLowerCase().split(".").pop();
  try {
    if (kind === "dat") {
      engine.FS.writeFile(path, bytes);
      return openWorld(path, name);
    }
    if (kind === "json") {
      engine.FS.writeFile(path, bytes);
      return buildAndOpen("rooms", path, name);
    }
    if (kind === "png") {
      engine.FS.writeFile(path, await planPixels(bytes));
      return buildAndOpen("sketch", path, name);
    }
    show("corvane: " + name + ": not a world (.dat), a plan (.png) or a rooms description (.json)", true);
  } catch (e) {
    show("corvane: " + name + ": " + (e && e.message ? e.message : e), true);
  }
  return false;
}

// A plan from the painter, built by corvane-world sketch (and walked when
// asked): its warnings without the tool's prefix, or the line that refused it,
// and the world's bytes.
const sketchWarning = "corvane-world sketch: warning: ";
function sketchPlan(plan, walk) {
  engine.FS.writeFile("/files/painted.png", CorvanePng.encode({ ...plan, colorType: 6 }));
  const { code, lines } = runTool(["sketch", "/files/painted.png", "-o", "/files/painted.dat"]);
  const warnings = lines.filter((line) => line.startsWith(sketchWarning)).map((line) => line.slice(sketchWarning.length));
  if (code !== 0) return { ok: false, warnings, error: lines[lines.length - 1] || "the plan was refused" };
  const world = engine.FS.readFile("/files/painted.dat");
  if (walk && !openWorld("/files/painted.dat", "painted plan")) {
    return { ok: false, warnings, error: said[said.length - 1] || "the world did not open" };
  }
  return { ok: true, warnings, world };
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error("cannot fetch " + url + ": " + response.status);
  return new Uint8Array(await response.arrayBuffer());
}

// corvane-render's options from the page's URL; a key script given as @URL
// is fetched into the file system and read from there by the same parser.
async function renderArguments(params) {
  const args = ["--frames", params.get("frames")];
  let keys = params.get("keys");
  if (keys && keys.startsWith("@")) {
    engine.FS.writeFile("/files/script.keys", await fetchBytes(keys.slice(1)));
    keys = "@/files/script.keys";
  }
  if (keys) args.push("--keys", keys);
  if (params.has("clock")) args.push("--clock", params.get("clock"));
  if (params.get("timedemo") === "1") args.push("--timedemo");
  if (params.has("resolution")) args.push("--resolution", params.get("resolution"));
  return args;
}

function frameRgba() {
  const pointer = engine._corvane_frame_rgba();
  const width = engine._corvane_frame_width();
  const height = engine._corvane_frame_height();
  return { width, height, data: engine.HEAPU8.slice(pointer, pointer + width * height * 4) };
}

function present() {
  const width = engine._corvane_picture_width();
  const height = engine._corvane_picture_height();
  if (width <= 0 || height <= 0) return;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const pointer = engine._corvane_picture();
  const pixels = new Uint8ClampedArray(engine.HEAPU8.buffer, pointer, width * height * 4);
  // A shared memory (the threaded build) cannot back an ImageData: copy.
  const data = pixels.buffer instanceof ArrayBuffer ? pixels : new Uint8ClampedArray(pixels);
  context.putImageData(new ImageData(data, width, height), 0, 0);
}

// What changed since the page last heard: frames, the end of a script, where
// the picture lands, the fullscreen the host asked for.
function report() {
  const framesDrawn = engine._corvane_frames_drawn();
  const done = scripted && engine._corvane_script_done() === 1;
  if (framesDrawn !== told.framesDrawn || done !== told.done) {
    const timedemo = done ? engine.UTF8ToString(engine._corvane_timedemo()) : "";
    postMessage({ type: "status", framesDrawn, done, timedemo });
    told.framesDrawn = framesDrawn;
    told.done = done;
  }
  const placement = [0, 1, 2, 3].map((i) => engine._corvane_placement(i));
  if (placement.join() !== told.placement) {
    postMessage({ type: "place", placement });
    told.placement = placement.join();
  }
  const fullscreen = engine._corvane_fullscreen_wanted() === 1;
  if (fullscreen !== told.fullscreen) {
    postMessage({ type: "fullscreen", on: fullscreen });
    told.fullscreen = fullscreen;
  }
}

// Workers draw from their own animation frames where the browser has them.
const nextFrame = self.requestAnimationFrame
  ? (callback) => self.requestAnimationFrame(callback)
  : (callback) => setTimeout(() => callback(performance.now()), 16);

function frame(now) {
  if (engine._corvane_step(now)) present();
  report();
  nextFrame(frame);
}

// The page's messages, by type; those that want an answer carry an id.
const handlers = {
  key: (m) => engine._corvane_key(m.virtualKey, m.down ? 1 : 0, m.modifiers, m.repeat ? 1 : 0),
  button: (m) => engine._corvane_button(m.message),
  mouse: (m) => engine._corvane_mouse_move(m.motionX),
  resize: (m) => engine._corvane_resize(m.width, m.height, m.drawableWidth, m.drawableHeight),
  fullscreenChanged: (m) => engine._corvane_fullscreen_changed(m.on ? 1 : 0),
  open: async (m) => openBytes(m.name, m.bytes),
  sketch: (m) => sketchPlan(m.plan, m.walk),
  frame: () => frameRgba(),
};

// A frame's bytes are handed over, not copied.
async function answer(message) {
  const result = await handlers[message.type](message);
  if (message.id === undefined) return;
  const transfer = result && result.data instanceof Uint8Array ? [result.data.buffer] : [];
  postMessage({ type: "answer", id: message.id, answer: result }, transfer);
}

async function start(message) {
  canvas = message.canvas;
  context = canvas.getContext("2d");
  const params = new URLSearchParams(message.search);
  scripted = params.has("frames");
  const base = new URL(build + "/", self.location.href).href;
  engine = await createCorvane({
    locateFile: (file) => base + file,
    mainScriptUrlOrBlob: base + "corvane-web.js",
    print: (text) => console.log(text),
    printErr: (text) => {
      said.push(text);
      console.warn(text);
    },
  });
  engine.FS.mkdir("/files");
  const args = scripted ? await renderArguments(params) : [];
  if (params.has("threads")) args.push("--threads", params.get("threads"));
  if (!scripted && params.has("scale")) args.push("--scale=" + params.get("scale"));
  engine.ccall("corvane_create", null, ["number", "string"], [scripted ? 1 : 0, args.join("\n")]);
  handlers.resize(message.size);
  const url = params.get("plan") || params.get("world") || "Map.dat";
  await openBytes(url.split("/").pop().replace(/\?.*/, ""), await fetchBytes(url));
  self.onmessage = (e) => answer(e.data).catch((error) => show("corvane: " + error.message, true));
  postMessage({ type: "ready", threads: engine._corvane_threads(), build });
  nextFrame(frame);
}

self.onmessage = (e) => start(e.data).catch((error) => show("corvane: " + (error && error.message ? error.message : error), true));
