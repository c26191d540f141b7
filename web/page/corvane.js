// The page around the engine. The engine runs in its own worker
// (web/page/engine.js) and draws on the canvas there; this side hands it the
// DOM's events, places the canvas where the engine says, carries out
// fullscreen and downloads, and keeps window.corvane for scripts and tests.
// URL parameters run it as corvane-render runs: ?frames=N&keys=SCRIPT (or
// keys=@URL), clock=virtual|real, world=URL, plan=URL, threads=N,
// timedemo=1, resolution=WxH.
(function () {
  "use strict";
  const canvas = document.getElementById("frame");
  const messageLine = document.getElementById("message");
  const engine = new Worker("engine.js");
  // Answers the worker owes, by the id of the question.
  const waiting = new Map();
  let asked = 0;

  const api = {
    framesDrawn: 0,
    lastMessage: "",
    timedemo: "",
    ready: false,
    done: false,
    threads: 1,
    // A promise of the frame buffer: { width, height, data } with data the
    // RGBA bytes, rows top first.
    frameRGBA: () => ask({ type: "frame" }),
    // Opens a world, plan or rooms file as if dropped on the page; a promise
    // of whether it now runs.
    openBytes: (name, bytes) => ask({ type: "open", name, bytes }),
  };
  window.corvane = api;

  function tell(message, transfer) {
    if (api.ready) engine.postMessage(message, transfer || []);
  }

  function ask(message) {
    const id = ++asked;
    return new Promise((resolve) => {
      waiting.set(id, resolve);
      tell({ ...message, id });
    });
  }

  function show(text, isError) {
    api.lastMessage = text;
    messageLine.textContent = text;
    messageLine.className = isError ? "error" : "";
  }

  // The worker's messages, by type.
  const handlers = {
    // A size change while the engine loaded is passed on now.
    ready: (m) => {
      api.threads = m.threads;
      api.ready = true;
      tell({ type: "resize", ...size() });
    },
    show: (m) => show(m.text, m.isError),
    status: (m) => {
      api.framesDrawn = m.framesDrawn;
      api.done = m.done;
      api.timedemo = m.timedemo;
    },
    place: (m) => place(m.placement),
    fullscreen: (m) => followFullscreen(m.on),
    answer: (m) => {
      waiting.get(m.id)(m.answer);
      waiting.delete(m.id);
    },
  };
  engine.onmessage = (e) => handlers[e.data.type](e.data);
  engine.onerror = (e) => {
    e.preventDefault();
    show("corvane: the engine stopped: " + e.message, true);
  };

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

  // The engine's placement is in the display's pixels; the page's in CSS ones.
  function place(placement) {
    const ratio = window.devicePixelRatio || 1;
    const [left, top, width, height] = placement.map((v) => v / ratio + "px");
    Object.assign(canvas.style, { left, top, width, height });
  }

  // The browser's fullscreen follows what the host asks for (its own keys,
  // F11 and Alt+Enter unless bound otherwise); the button asks the browser
  // directly. Either way the engine hears what the browser did.
  function followFullscreen(on) {
    if (on && !document.fullscreenElement) {
      document.documentElement.requestFullscreen().catch(() => {
        show("the browser refused fullscreen", true);
        tell({ type: "fullscreenChanged", on: false });
      });
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen();
    }
  }

  function toggleFullscreen() {
    followFullscreen(!document.fullscreenElement);
  }

  async function saveFrame() {
    const frame = await api.frameRGBA();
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

  async function openFile(file) {
    return api.openBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  function key(e, down) {
    if (e.target.closest && e.target.closest("#painter")) return;
    if (down && e.code === "PrintScreen") {
      saveFrame();
    } else if (e.code in virtualKeys) {
      tell({ type: "key", virtualKey: virtualKeys[e.code], down, modifiers: modifiers(e), repeat: down && e.repeat });
    } else {
      return;
    }
    e.preventDefault();
  }

  function listen() {
    addEventListener("keydown", (e) => key(e, true));
    addEventListener("keyup", (e) => key(e, false));
    canvas.addEventListener("mousedown", (e) => buttons[e.button] && tell({ type: "button", message: buttons[e.button][0] }));
    addEventListener("mouseup", (e) => buttons[e.button] && tell({ type: "button", message: buttons[e.button][1] }));
    addEventListener("mousemove", (e) => e.movementX && tell({ type: "mouse", motionX: Math.round(e.movementX) }));
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    addEventListener("resize", () => tell({ type: "resize", ...size() }));
    document.addEventListener("fullscreenchange", () => tell({ type: "fullscreenChanged", on: !!document.fullscreenElement }));
    // Releasing every key when the page loses focus: a walk does not go on
    // behind another window.
    addEventListener("blur", () => {
      for (const code of ["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "PageUp", "PageDown"]) {
        tell({ type: "key", virtualKey: virtualKeys[code], down: false, modifiers: 0, repeat: false });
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

  function size() {
    const ratio = window.devicePixelRatio || 1;
    return { width: innerWidth, height: innerHeight,
             drawableWidth: Math.round(innerWidth * ratio), drawableHeight: Math.round(innerHeight * ratio) };
  }

  listen();
  CorvanePainter({
    sketch: (plan, walk) => ask({ type: "sketch", plan, walk }),
    download,
    walked: () => canvas.focus(),
  });
  const offscreen = canvas.transferControlToOffscreen();
  engine.postMessage({ type: "start", search: location.search, size: size(), canvas: offscreen }, [offscreen]);
  canvas.focus();
})();
