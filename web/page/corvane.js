// The page around the engine: it fetches the world, hands the DOM's events
// to the engine's window, steps the engine from each animation frame and
// copies its picture to the canvas. URL parameters run it as corvane-render
// runs: ?frames=N&keys=SCRIPT (or keys=@URL), clock=virtual|real,
// world=URL, plan=URL, threads=N, timedemo=1.
(function () {
  "use strict";
  const params = new URLSearchParams(location.search);
  const scripted = params.has("frames");
  const canvas = document.getElementById("frame");
  const context = canvas.getContext("2d");
  const messageLine = document.getElementById("message");
  // What the engine's programs say on stderr; the last line is the one shown
  // when something fails.
  let said = [];
  let engine = null;

  const api = {
    framesDrawn: 0,
    lastMessage: "",
    timedemo: "",
    ready: false,
    done: false,
    threads: 1,
    frameRGBA() {
      const pointer = engine._corvane_frame_rgba();
      const width = engine._corvane_frame_width();
      const height = engine._corvane_frame_height();
      const data = engine.HEAPU8.slice(pointer, pointer + width * height * 4);
      return { data, width, height };
    },
  };
  window.corvane = api;

  function show(text, isError) {
    api.lastMessage = text;
    messageLine.textContent = text;
    messageLine.className = isError ? "error" : "";
  }

  // The virtual-key codes of src/platform/VirtualKeys.h by DOM key code.
  const virtualKeys = {
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, PageUp: 0x21, PageDown: 0x22,
    End: 0x23, Home: 0x24, Insert: 0x2d, Delete: 0x2e, Escape: 0x1b, Space: 0x20, Enter: 0x0d, Tab: 0x09,
    Backspace: 0x08, ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11,
    AltLeft: 0x12, AltRight: 0x12,
  };
  for (let f = 1; f <= 12; ++f) virtualKeys["F" + f] = 0x6f + f;
  for (let c = 0; c < 26; ++c) virtualKeys["Key" + String.fromCharCode(65 + c)] = 0x41 + c;
  for (let d = 0; d < 10; ++d) virtualKeys["Digit" + d] = 0x30 + d;
  // Message types of platform::MessageType for the buttons.
  const buttons = { 0: [6, 7], 2: [8, 9] };

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => show("the browser refused fullscreen", true));
    }
  }

  function saveFrame() {
    const frame = api.frameRGBA();
    const copy = document.createElement("canvas");
    copy.width = frame.width;
    copy.height = frame.height;
    copy.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(frame.data.buffer), frame.width, frame.height), 0, 0);
    copy.toBlob((blob) => download(blob, "corvane-frame.png"), "image/png");
  }

  function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function listen() {
    addEventListener("keydown", (e) => {
      if (e.code === "F11") {
        toggleFullscreen();
      } else if (e.code === "PrintScreen") {
        saveFrame();
      } else if (e.code in virtualKeys) {
        engine._corvane_key(virtualKeys[e.code], 1, modifiers(e), e.repeat ? 1 : 0);
      } else {
        return;
      }
      e.preventDefault();
    });
    addEventListener("keyup", (e) => {
      if (e.code in virtualKeys) {
        engine._corvane_key(virtualKeys[e.code], 0, modifiers(e), 0);
        e.preventDefault();
      }
    });
    canvas.addEventListener("mousedown", (e) => buttons[e.button] && engine._corvane_button(buttons[e.button][0]));
    addEventListener("mouseup", (e) => buttons[e.button] && engine._corvane_button(buttons[e.button][1]));
    addEventListener("mousemove", (e) => e.movementX && engine._corvane_mouse_move(Math.round(e.movementX)));
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    addEventListener("resize", resized);
    // Releasing every key when the page loses focus: a walk does not go on
    // behind another window.
    addEventListener("blur", () => {
      for (const code of ["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "PageUp", "PageDown"]) {
        engine._corvane_key(virtualKeys[code], 0, 0, 0);
      }
    });
    document.getElementById("fullscreen").onclick = toggleFullscreen;
    document.getElementById("save").onclick = saveFrame;
    const picker = document.getElementById("file");
    document.getElementById("open").onclick = () => picker.click();
    picker.onchange = () => picker.files[0] && openFile(picker.files[0]);
    addEventListener("dragover", (e) => {
      e.preventDefault();
      document.body.classList.add("dropping");
    });
    addEventListener("dragleave", () => document.body.classList.remove("dropping"));
    addEventListener("drop", (e) => {
      e.preventDefault();
      document.body.classList.remove("dropping");
      if (e.dataTransfer.files.length > 0) openFile(e.dataTransfer.files[0]);
    });
    setTimeout(() => document.getElementById("help").classList.add("faded"), 8000);
  }

  function resized() {
    const ratio = window.devicePixelRatio || 1;
    engine._corvane_resize(innerWidth, innerHeight, Math.round(innerWidth * ratio), Math.round(innerHeight * ratio));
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
    const ratio = window.devicePixelRatio || 1;
    const place = [0, 1, 2, 3].map((i) => engine._corvane_placement(i) / ratio);
    canvas.style.left = place[0] + "px";
    canvas.style.top = place[1] + "px";
    canvas.style.width = place[2] + "px";
    canvas.style.height = place[3] + "px";
  }

  function frame(now) {
    if (engine._corvane_step(now)) {
      present();
      api.framesDrawn = engine._corvane_frames_drawn();
    }
    if (scripted && engine._corvane_script_done() && !api.done) {
      api.done = true;
      api.timedemo = engine.UTF8ToString(engine._corvane_timedemo());
    }
    requestAnimationFrame(frame);
  }

  // Runs one of the engine's steps that may fail and shows its last line.
  function attempt(run, success) {
    said = [];
    const ok = run();
    if (ok) {
      show(success, false);
    } else {
      show(said.length > 0 ? said[said.length - 1] : "failed", true);
    }
    return ok;
  }

  function openWorld(path, name) {
    return attempt(() => engine.ccall("corvane_open", "number", ["string"], [path]) === 1, name);
  }

  // corvane-world with these arguments, then the world it wrote.
  function buildAndOpen(command, input, name) {
    const output = "/files/" + name.replace(/\.[^.]*$/, "") + ".dat";
    const built = attempt(() => engine.ccall("corvane_world_tool", "number", ["string"], [[command, input, "-o", output].join("\n")]) === 0, name);
    return built && openWorld(output, name);
  }

  // The browser decodes the picture (as the paint program saved it, no
  // colour management), and the sketch reads it from the file system.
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

  async function openFile(file) {
    return openBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  }
  api.openBytes = openBytes;

  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error("cannot fetch " + url + ": " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  // corvane-render's options from the URL; a key script given as @URL is
  // fetched into the file system and read from there by the same parser.
  async function renderArguments() {
    const args = ["--frames", params.get("frames")];
    let keys = params.get("keys");
    if (keys && keys.startsWith("@")) {
      engine.FS.writeFile("/files/script.keys", await fetchBytes(keys.slice(1)));
      keys = "@/files/script.keys";
    }
    if (keys) args.push("--keys", keys);
    if (params.has("clock")) args.push("--clock", params.get("clock"));
    if (params.get("timedemo") === "1") args.push("--timedemo");
    return args;
  }

  async function main() {
    engine = await createCorvane({
      print: (text) => console.log(text),
      printErr: (text) => {
        said.push(text);
        console.warn(text);
      },
    });
    engine.FS.mkdir("/files");
    const args = scripted ? await renderArguments() : [];
    api.threads = 1;
    if (params.has("threads")) args.push("--threads", params.get("threads"));
    if (!scripted && params.has("scale")) args.push("--scale=" + params.get("scale"));
    engine.ccall("corvane_create", null, ["number", "string"], [scripted ? 1 : 0, args.join("\n")]);
    resized();
    listen();
    if (params.has("plan")) {
      await openBytes(params.get("plan").split("/").pop(), await fetchBytes(params.get("plan")));
    } else {
      const url = params.get("world") || "Map.dat";
      await openBytes(url.split("/").pop().replace(/\?.*/, ""), await fetchBytes(url));
    }
    api.ready = true;
    canvas.focus();
    requestAnimationFrame(frame);
  }

  main().catch((e) => show("corvane: " + (e && e.message ? e.message : e), true));
})();
