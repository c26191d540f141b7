// PNG pictures for the WebAssembly programs and the browser tests: the
// chunks, the row filters and the colour types, with node's zlib for the
// compressed stream where there is one.
var CorvanePng = (function () {
  "use strict";
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  // Larger pictures are refused before their pixels are made, as the
  // desktop tools refuse them.
  const maxPixels = 1 << 26;

  // Without node's zlib (in a browser) the stream is written as stored
  // blocks and only such streams are read: the page decodes a person's
  // picture through the browser and hands it over written that way.
  const storedZlib = {
    deflateSync(raw) {
      const blocks = Math.max(1, Math.ceil(raw.length / 65535));
      const out = new Uint8Array(2 + raw.length + 5 * blocks + 4);
      out[0] = 0x78;
      out[1] = 0x01;
      let at = 2;
      for (let b = 0; b < blocks; ++b) {
        const part = raw.subarray(b * 65535, Math.min(raw.length, (b + 1) * 65535));
        out[at] = b === blocks - 1 ? 1 : 0;
        out[at + 1] = part.length & 255;
        out[at + 2] = part.length >> 8;
        out[at + 3] = ~part.length & 255;
        out[at + 4] = (~part.length >> 8) & 255;
        out.set(part, at + 5);
        at += 5 + part.length;
      }
      new DataView(out.buffer).setUint32(at, adler32(raw));
      return out;
    },
    inflateSync(data) {
      const parts = [];
      let total = 0;
      for (let at = 2, last = 0; !last;) {
        if (at + 5 > data.length || (data[at] & 6) !== 0) {
          throw new Error("compressed picture data: open the picture in the page to have the browser decode it");
        }
        last = data[at] & 1;
        const length = data[at + 1] | (data[at + 2] << 8);
        parts.push(data.subarray(at + 5, at + 5 + length));
        total += length;
        at += 5 + length;
      }
      const out = new Uint8Array(total);
      let at = 0;
      for (const part of parts) {
        out.set(part, at);
        at += part.length;
      }
      return out;
    },
  };

  function adler32(bytes) {
    let a = 1, b = 0;
    for (const v of bytes) {
      a = (a + v) % 65521;
      b = (b + a) % 65521;
    }
    return ((b << 16) | a) >>> 0;
  }

  function zlib() {
    return typeof require === "function" ? require("zlib") : storedZlib;
  }

  function concat(list) {
    const out = new Uint8Array(list.reduce((n, part) => n + part.length, 0));
    let at = 0;
    for (const part of list) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  function fail(name, why) {
    throw new Error(name + ": " + why);
  }

  function chunks(bytes, name) {
    if (bytes.length < 8 || signature.some((b, i) => bytes[i] !== b)) {
      fail(name, "not a readable PNG: not a PNG file");
    }
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const found = [];
    for (let at = 8; at + 12 <= bytes.length;) {
      const length = view.getUint32(at);
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      if (at + 12 + length > bytes.length) {
        fail(name, "damaged PNG: chunk " + type + " runs past the end of the file");
      }
      found.push({ type, data: bytes.subarray(at + 8, at + 8 + length) });
      if (type === "IEND") {
        break;
      }
      at += 12 + length;
    }
    return found;
  }

  function header(list, name) {
    const ihdr = list.length > 0 && list[0].type === "IHDR" ? list[0].data : null;
    if (!ihdr || ihdr.length < 13) {
      fail(name, "not a readable PNG: no header");
    }
    const view = new DataView(ihdr.buffer, ihdr.byteOffset, 13);
    return {
      width: view.getUint32(0), height: view.getUint32(4), depth: ihdr[8],
      colorType: ihdr[9], interlace: ihdr[12],
    };
  }

  const channelsOf = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

  // The filtered rows back to plain samples, bytes per row as stored.
  function unfilter(raw, h, name) {
    const bits = channelsOf[h.colorType] * h.depth;
    const stride = Math.ceil((h.width * bits) / 8);
    const step = Math.max(1, bits >> 3);
    if (raw.length < (stride + 1) * h.height) {
      fail(name, "damaged PNG: the picture data is short");
    }
    const out = new Uint8Array(stride * h.height);
    for (let y = 0; y < h.height; ++y) {
      const filter = raw[y * (stride + 1)];
      const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
      const row = y * stride;
      for (let x = 0; x < stride; ++x) {
        const a = x >= step ? out[row + x - step] : 0;
        const b = y > 0 ? out[row - stride + x] : 0;
        const c = x >= step && y > 0 ? out[row - stride + x - step] : 0;
        let value;
        switch (filter) {
          case 0: value = 0; break;
          case 1: value = a; break;
          case 2: value = b; break;
          case 3: value = (a + b) >> 1; break;
          case 4: {
            const p = a + b - c;
            const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            value = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
          }
          default: fail(name, "damaged PNG: unknown row filter " + filter);
        }
        out[row + x] = (line[x] + value) & 255;
      }
    }
    return { out, stride };
  }

  // Sample i of a row packed at the picture's depth, as 8 bits (16-bit
  // samples keep their high byte; low depths of grey are scaled up).
  function sampler(rows, h) {
    if (h.depth === 8) {
      return (row, i) => rows.out[row * rows.stride + i];
    }
    if (h.depth === 16) {
      return (row, i) => rows.out[row * rows.stride + 2 * i];
    }
    const perByte = 8 / h.depth;
    const mask = (1 << h.depth) - 1;
    const scale = h.colorType === 3 ? 1 : 255 / mask;
    return (row, i) => {
      const byte = rows.out[row * rows.stride + Math.floor(i / perByte)];
      return ((byte >> (8 - h.depth * (1 + (i % perByte)))) & mask) * scale;
    };
  }

  // mode: "indexed" keeps an indexed picture's palette and indices
  // (anything else becomes RGBA), "rgba" or "rgb".
  function decode(bytes, name, mode) {
    const list = chunks(bytes, name);
    const h = header(list, name);
    if (!(h.colorType in channelsOf) || h.interlace > 1) {
      fail(name, "not a readable PNG: colour type " + h.colorType + ", interlace " + h.interlace);
    }
    if (h.interlace === 1) {
      fail(name, "interlaced PNG pictures are not read here; save it without interlacing");
    }
    if (h.width * h.height > maxPixels) {
      fail(name, h.width + " x " + h.height + " pixels is too large");
    }
    const palette = list.find((c) => c.type === "PLTE");
    const trns = list.find((c) => c.type === "tRNS");
    const inflater = zlib();
    const data = concat(list.filter((c) => c.type === "IDAT").map((c) => c.data));
    let raw;
    try {
      raw = inflater.inflateSync(data);
    } catch (e) {
      fail(name, "damaged PNG: " + e.message);
    }
    const rows = unfilter(raw, h, name);
    const sample = sampler(rows, h);
    const count = h.width * h.height;
    const channels = channelsOf[h.colorType];
    if (mode === "indexed" && h.colorType === 3) {
      const pixels = new Uint8Array(count);
      for (let p = 0; p < count; ++p) {
        pixels[p] = sample(Math.floor(p / h.width), p % h.width);
      }
      return { width: h.width, height: h.height, indexed: true, palette: palette ? palette.data : new Uint8Array(0), pixels };
    }
    const size = mode === "rgb" ? 3 : 4;
    const pixels = new Uint8Array(count * size);
    const rgba = [0, 0, 0, 255];
    for (let p = 0; p < count; ++p) {
      const y = Math.floor(p / h.width);
      const x = p % h.width;
      if (h.colorType === 3) {
        const index = sample(y, x);
        for (let k = 0; k < 3; ++k) {
          rgba[k] = palette && index * 3 + k < palette.data.length ? palette.data[index * 3 + k] : 0;
        }
        rgba[3] = trns && index < trns.data.length ? trns.data[index] : 255;
      } else {
        const grey = channels < 3;
        for (let k = 0; k < 3; ++k) {
          rgba[k] = sample(y, x * channels + (grey ? 0 : k));
        }
        rgba[3] = channels === 2 || channels === 4 ? sample(y, x * channels + channels - 1) : 255;
      }
      pixels.set(rgba.slice(0, size), p * size);
    }
    return { width: h.width, height: h.height, indexed: false, palette: new Uint8Array(0), pixels };
  }

  function size(bytes, name) {
    const h = header(chunks(bytes, name), name);
    return { width: h.width, height: h.height };
  }

  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) {
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return c >>> 0;
  });

  function crc(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) {
      c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
  }

  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) {
      out[4 + i] = type.charCodeAt(i);
    }
    out.set(data, 8);
    view.setUint32(8 + data.length, crc(out.subarray(4, 8 + data.length)));
    return out;
  }

  // picture: { width, height, colorType (2 RGB, 6 RGBA, 3 indexed), pixels,
  // palette (indexed: 768 bytes), alpha (indexed: opacity per entry, may be short) }
  function encode(picture) {
    const channels = channelsOf[picture.colorType];
    const stride = picture.width * channels;
    const raw = new Uint8Array((stride + 1) * picture.height);
    for (let y = 0; y < picture.height; ++y) {
      raw.set(picture.pixels.subarray(y * stride, (y + 1) * stride), y * (stride + 1) + 1);
    }
    const ihdr = new Uint8Array(13);
    const view = new DataView(ihdr.buffer);
    view.setUint32(0, picture.width);
    view.setUint32(4, picture.height);
    ihdr[8] = 8;
    ihdr[9] = picture.colorType;
    const parts = [Uint8Array.from(signature), chunk("IHDR", ihdr)];
    if (picture.colorType === 3) {
      parts.push(chunk("PLTE", picture.palette));
      if (picture.alpha && picture.alpha.length > 0) {
        parts.push(chunk("tRNS", picture.alpha));
      }
    }
    parts.push(chunk("IDAT", zlib().deflateSync(raw)), chunk("IEND", new Uint8Array(0)));
    return concat(parts);
  }

  return { decode, size, encode };
})();
if (typeof module !== "undefined" && module.exports && typeof Module === "undefined") {
  module.exports = CorvanePng;
}
