// Under node, the program's .wasm file beside its .js, read before the
// runtime looks for it: node's own fetch takes no file paths.
if (typeof Module["wasmBinary"] === "undefined" && typeof __filename === "string") {
  Module["wasmBinary"] = require("fs").readFileSync(__filename.replace(/\.js$/, ".wasm"));
}
