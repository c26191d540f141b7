// The plan painter: a grid of cells, each one pixel of a plan as
// corvane-world sketch reads it (a 4-connected area of one colour is a room,
// pure blue a courtyard open to the sky, white solid rock). "Walk" builds the
// plan with the sketch itself, in the engine's worker, and walks it; the plan
// and the built world can be downloaded, and the sketch's warnings are shown
// beside the grid.
//   CorvanePainter({ sketch, download, walked })
// sketch(plan, walk): a promise of { ok, warnings, error, world } for the
// plan { width, height, pixels } (RGBA), built and walked when walk is set.
window.CorvanePainter = function (page) {
  "use strict";
  const columns = 32;
  const rows = 20;
  const colours = [
    ["Room", [192, 80, 77]], ["Room", [155, 187, 89]], ["Room", [247, 150, 70]], ["Room", [128, 100, 162]],
    ["Room", [75, 172, 198]], ["Room", [255, 217, 102]], ["Courtyard (open to the sky)", [0, 0, 255]],
    ["Erase", [255, 255, 255]],
  ];
  const panel = document.getElementById("painter");
  const grid = document.getElementById("grid");
  const paint = grid.getContext("2d");
  const warnings = document.getElementById("warnings");
  const pixels = new Uint8ClampedArray(columns * rows * 4).fill(255);
  let colour = colours[0][1];
  let painting = false;
  // The world built from the plan as it was last built, until it changes.
  let built = null;

  grid.width = columns;
  grid.height = rows;

  function draw() {
    paint.putImageData(new ImageData(pixels, columns, rows), 0, 0);
  }

  function plan() {
    return { width: columns, height: rows, pixels: new Uint8Array(pixels) };
  }

  function paintAt(e) {
    const box = grid.getBoundingClientRect();
    const x = Math.floor(((e.clientX - box.left) / box.width) * columns);
    const y = Math.floor(((e.clientY - box.top) / box.height) * rows);
    if (x < 0 || y < 0 || x >= columns || y >= rows) return;
    pixels.set([...colour, 255], (y * columns + x) * 4);
    built = null;
    draw();
  }

  function showLines(result) {
    warnings.replaceChildren();
    const lines = result.ok ? result.warnings : [result.error];
    if (result.ok && lines.length === 0) lines.push("No warnings.");
    for (const text of lines) {
      const line = document.createElement("li");
      line.textContent = text;
      if (!result.ok) line.className = "error";
      warnings.append(line);
    }
  }

  async function build(walk) {
    const result = await page.sketch(plan(), walk);
    showLines(result);
    built = result.ok ? result.world : null;
    return result.ok;
  }

  function swatches() {
    const box = document.getElementById("swatches");
    for (const [name, rgb] of colours) {
      const swatch = document.createElement("button");
      swatch.className = "swatch";
      swatch.title = name;
      swatch.style.background = `rgb(${rgb.join(",")})`;
      swatch.onclick = () => {
        colour = rgb;
        for (const other of box.children) other.classList.toggle("chosen", other === swatch);
      };
      box.append(swatch);
    }
    box.firstChild.classList.add("chosen");
  }

  function downloadPlan() {
    const copy = document.createElement("canvas");
    copy.width = columns;
    copy.height = rows;
    copy.getContext("2d").putImageData(new ImageData(pixels, columns, rows), 0, 0);
    copy.toBlob((blob) => page.download(blob, "plan.png"), "image/png");
  }

  async function downloadWorld() {
    if (built || (await build(false))) page.download(new Blob([built]), "plan.dat");
  }

  grid.addEventListener("pointerdown", (e) => {
    painting = true;
    grid.setPointerCapture(e.pointerId);
    paintAt(e);
  });
  grid.addEventListener("pointermove", (e) => painting && paintAt(e));
  grid.addEventListener("pointerup", () => (painting = false));
  document.getElementById("paint").onclick = () => panel.classList.toggle("open");
  document.getElementById("walk").onclick = async () => (await build(true)) && page.walked();
  document.getElementById("clear").onclick = () => {
    pixels.fill(255);
    built = null;
    draw();
  };
  document.getElementById("save-plan").onclick = downloadPlan;
  document.getElementById("save-world").onclick = downloadWorld;
  swatches();
  draw();
};
