// The JavaScript side of the browser's canvas and text shaper
// (web_canvas.h, web_shaper.h), linked into the module as a library. The
// canvas carries out a frame's command buffer (web_canvas_ops.h) on the
// page's <canvas> (Module.page.canvas) with Canvas 2D; the shaper measures
// with a 2D context of its own, in the same fonts.
//
// Written for emscripten's library processor: plain functions, state made
// on first use.

var LibraryWebCanvas = {
  $WebCanvas: {
    // The command buffer's operation codes (web_canvas_ops.h).
    Op: { Begin: 1, End: 2, Clear: 3, Save: 4, Restore: 5, Transform: 6, Clip: 7, Path: 8, Fill: 9, Stroke: 10,
          Image: 11, Font: 12, Text: 13, Layer: 14, LayerEnd: 15, Move: 0, Line: 1, Cubic: 2, Close: 3 },
    states: null, // canvas id -> { images: Map(image id -> canvas) }
    nextId: 1,
    styles: null, // packed colour -> CSS colour
    decoder: null,
    pools: null, // spare layer canvases: [plain, read back]
    measurer: null,

    init: function () {
      if (WebCanvas.states) return;
      WebCanvas.states = new Map();
      WebCanvas.styles = new Map();
      WebCanvas.decoder = new TextDecoder();
      WebCanvas.pools = [[], []];
    },

    surface: function (width, height) {
      if (typeof OffscreenCanvas === "function") return new OffscreenCanvas(width, height);
      var canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      return canvas;
    },

    // A family of the package as a CSS font list: the package's own name
    // first, then the fonts the desktop falls back on.
    cssFont: function (family, size, bold) {
      var list = (family === "Sans" || !family ? "" : '"' + family.replace(/["\\]/g, "") + '", ') +
        '"DejaVu Sans", Verdana, sans-serif';
      return (bold ? "bold " : "") + Math.max(1, size) + "px " + list;
    },

    style: function (packed) {
      var style = WebCanvas.styles.get(packed);
      if (style === undefined) {
        var c = packed >>> 0;
        style = "rgba(" + (c >>> 24) + "," + ((c >>> 16) & 255) + "," + ((c >>> 8) & 255) + "," +
          (c & 255) / 255 + ")";
        if (WebCanvas.styles.size > 4096) WebCanvas.styles.clear();
        WebCanvas.styles.set(packed, style);
      }
      return style;
    },

    text: function (strings, at, bytes) {
      return WebCanvas.decoder.decode(HEAPU8.subarray(strings + at, strings + at + bytes));
    },

    // drawn = clamp(value * multiplier + offset, 0, 255) on the straight
    // channels; a transparent pixel shows only when the alpha offset lifts it.
    filter: function (pixels, n) {
      var table = function (m, o) {
        var t = new Uint8ClampedArray(256);
        for (var v = 0; v < 256; ++v) {
          var x = v * m + o;
          t[v] = x >= 0 ? (x >= 255 ? 255 : Math.round(x)) : 0;
        }
        return t;
      };
      var red = table(n[0], n[4]), green = table(n[1], n[5]), blue = table(n[2], n[6]), alpha = table(n[3], n[7]);
      var lifted = alpha[0];
      for (var i = 0; i < pixels.length; i += 4) {
        var a = pixels[i + 3];
        if (a === 0 && lifted === 0) continue;
        pixels[i] = red[pixels[i]];
        pixels[i + 1] = green[pixels[i + 1]];
        pixels[i + 2] = blue[pixels[i + 2]];
        pixels[i + 3] = alpha[a];
      }
    },

    // A layer over `box` (user space of `g`), in the pixels of `g`'s
    // surface within `limit` ({x, y, width, height}, those pixels).
    layer: function (g, limit, box, alpha, numbers) {
      var m = g.getTransform();
      var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      var corners = [[box[0], box[1]], [box[0] + box[2], box[1]], [box[0], box[1] + box[3]],
                     [box[0] + box[2], box[1] + box[3]]];
      for (var k = 0; k < 4; ++k) {
        var cx = corners[k][0], cy = corners[k][1];
        var dx = m.a * cx + m.c * cy + m.e, dy = m.b * cx + m.d * cy + m.f;
        x0 = Math.min(x0, dx); y0 = Math.min(y0, dy); x1 = Math.max(x1, dx); y1 = Math.max(y1, dy);
      }
      var ix0 = Math.max(limit.x, Math.floor(x0)), iy0 = Math.max(limit.y, Math.floor(y0));
      var ix1 = Math.min(limit.x + limit.width, Math.ceil(x1)), iy1 = Math.min(limit.y + limit.height, Math.ceil(y1));
      var identity = numbers[0] === 1 && numbers[1] === 1 && numbers[2] === 1 && numbers[3] === 1 &&
        numbers[4] === 0 && numbers[5] === 0 && numbers[6] === 0 && numbers[7] === 0;
      var layer = { outer: g, x: ix0, y: iy0, width: ix1 - ix0, height: iy1 - iy0, alpha: alpha,
                    numbers: identity ? null : numbers, canvas: null, g: null, pool: identity ? 0 : 1 };
      if (layer.width <= 0 || layer.height <= 0 || !(alpha > 0)) {
        // Nothing of it shows: what is drawn into it goes nowhere.
        layer.width = layer.height = 0;
        layer.canvas = WebCanvas.surface(1, 1);
        layer.g = layer.canvas.getContext("2d");
        layer.g.beginPath();
        layer.g.rect(0, 0, 0, 0);
        layer.g.clip();
        return layer;
      }
      var pool = WebCanvas.pools[layer.pool];
      layer.canvas = pool.pop() || WebCanvas.surface(1, 1);
      // A new size clears the surface and its context's state.
      layer.canvas.width = layer.width;
      layer.canvas.height = layer.height;
      layer.g = layer.canvas.getContext("2d", layer.pool ? { willReadFrequently: true } : undefined);
      layer.g.setTransform(m.a, m.b, m.c, m.d, m.e - ix0, m.f - iy0);
      layer.g.imageSmoothingQuality = "medium";
      return layer;
    },

    endLayer: function (layer) {
      if (layer.width > 0) {
        if (layer.numbers) {
          var image = layer.g.getImageData(0, 0, layer.width, layer.height);
          WebCanvas.filter(image.data, layer.numbers);
          layer.g.putImageData(image, 0, 0);
        }
        var outer = layer.outer;
        outer.save();
        outer.setTransform(1, 0, 0, 1, 0, 0);
        outer.globalAlpha = layer.alpha;
        outer.drawImage(layer.canvas, layer.x, layer.y);
        outer.restore();
        WebCanvas.pools[layer.pool].push(layer.canvas);
      }
    },

    draw: function (state, ops, count, strings) {
      var target = Module.page && Module.page.canvas;
      if (!target) return;
      var base = target.getContext("2d");
      var Op = WebCanvas.Op;
      var f = HEAPF64.subarray(ops >> 3, (ops >> 3) + count);
      var g = base, layers = [], limit = null, font = "";
      var i = 0, open = false;
      while (i < count) {
        var code = f[i++];
        if (code === Op.Begin) {
          limit = { x: f[i], y: f[i + 1], width: f[i + 2], height: f[i + 3] };
          i += 6;
          base.save();
          open = true;
          base.setTransform(1, 0, 0, 1, 0, 0);
          base.globalAlpha = 1;
          base.globalCompositeOperation = "source-over";
          // Bilinear, with mipmaps when shrinking: as Cairo's filter stretches.
          base.imageSmoothingQuality = "medium";
          base.beginPath();
          base.rect(limit.x, limit.y, limit.width, limit.height);
          base.clip();
        } else if (code === Op.End) {
          break;
        } else if (code === Op.Clear) { // the region's pixels, opaque
          var c = f[i++];
          g.save();
          g.setTransform(1, 0, 0, 1, 0, 0);
          g.fillStyle = WebCanvas.style(Math.floor(c / 256) * 256 + 255);
          g.fillRect(0, 0, g.canvas.width, g.canvas.height);
          g.restore();
        } else if (code === Op.Save) {
          g.save();
        } else if (code === Op.Restore) {
          g.restore();
        } else if (code === Op.Transform) {
          g.transform(f[i], f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5]);
          i += 6;
        } else if (code === Op.Clip) {
          g.beginPath();
          g.rect(f[i], f[i + 1], f[i + 2], f[i + 3]);
          g.clip();
          i += 4;
        } else if (code === Op.Path) {
          var n = f[i++];
          g.beginPath();
          for (var s = 0; s < n; ++s) {
            var kind = f[i++];
            if (kind === Op.Move) { g.moveTo(f[i], f[i + 1]); i += 2; }
            else if (kind === Op.Line) { g.lineTo(f[i], f[i + 1]); i += 2; }
            else if (kind === Op.Cubic) { g.bezierCurveTo(f[i], f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5]); i += 6; }
            else g.closePath();
          }
        } else if (code === Op.Fill) {
          g.fillStyle = WebCanvas.style(f[i++]);
          g.fill();
        } else if (code === Op.Stroke) {
          g.strokeStyle = WebCanvas.style(f[i]);
          g.lineWidth = f[i + 1];
          g.lineCap = f[i + 2] ? "round" : "butt";
          g.lineJoin = f[i + 3] ? "round" : "miter";
          g.stroke();
          i += 4;
        } else if (code === Op.Image) {
          var picture = state.images.get(f[i]);
          if (picture) g.drawImage(picture, 0, 0, f[i + 1], f[i + 2]);
          i += 3;
        } else if (code === Op.Font) {
          font = WebCanvas.cssFont(WebCanvas.text(strings, f[i], f[i + 1]), f[i + 2], f[i + 3]);
          i += 4;
        } else if (code === Op.Text) {
          g.font = font;
          g.textBaseline = "alphabetic";
          g.textAlign = "left";
          g.fillStyle = WebCanvas.style(f[i + 4]);
          g.fillText(WebCanvas.text(strings, f[i], f[i + 1]), f[i + 2], f[i + 3]);
          i += 5;
        } else if (code === Op.Layer) {
          var outerLimit = layers.length ? { x: 0, y: 0, width: layers[layers.length - 1].width,
                                             height: layers[layers.length - 1].height } : limit;
          var layer = WebCanvas.layer(g, outerLimit, [f[i], f[i + 1], f[i + 2], f[i + 3]], f[i + 4],
                                      Array.prototype.slice.call(f, i + 5, i + 13));
          i += 13;
          layers.push(layer);
          g = layer.g;
        } else if (code === Op.LayerEnd) {
          if (layers.length) {
            var done = layers.pop();
            WebCanvas.endLayer(done);
            g = done.outer;
          }
        } else {
          console.warn("canvas: an unknown command " + code + "; the rest of the frame is not drawn");
          break;
        }
      }
      while (layers.length) WebCanvas.endLayer(layers.pop());
      if (open) base.restore();
    },

    measuring: function () {
      if (!WebCanvas.measurer) WebCanvas.measurer = WebCanvas.surface(1, 1).getContext("2d");
      return WebCanvas.measurer;
    },
  },

  web_canvas_new__deps: ["$WebCanvas"],
  web_canvas_new: function () {
    WebCanvas.init();
    var id = WebCanvas.nextId++;
    WebCanvas.states.set(id, { images: new Map() });
    return id;
  },

  web_canvas_delete__deps: ["$WebCanvas"],
  web_canvas_delete: function (id) {
    WebCanvas.states.delete(id);
  },

  // A picture, premultiplied ARGB words (image.h), kept as a canvas of its
  // own in straight RGBA.
  web_canvas_image__deps: ["$WebCanvas"],
  web_canvas_image: function (id, image, pixels, width, height) {
    var state = WebCanvas.states.get(id);
    if (!state) return;
    var canvas = WebCanvas.surface(width, height);
    var g = canvas.getContext("2d");
    var data = g.createImageData(width, height);
    var out = data.data, from = HEAPU8.subarray(pixels, pixels + width * height * 4);
    for (var p = 0; p < out.length; p += 4) {
      var a = from[p + 3];
      if (a === 0) continue;
      out[p] = Math.min(255, Math.round((from[p + 2] * 255) / a));
      out[p + 1] = Math.min(255, Math.round((from[p + 1] * 255) / a));
      out[p + 2] = Math.min(255, Math.round((from[p] * 255) / a));
      out[p + 3] = a;
    }
    g.putImageData(data, 0, 0);
    state.images.set(image, canvas);
  },

  web_canvas_draw__deps: ["$WebCanvas"],
  web_canvas_draw: function (id, ops, count, strings) {
    var state = WebCanvas.states.get(id);
    if (state) WebCanvas.draw(state, ops, count, strings);
  },

  // The font's ascent and descent (the line's box, as the canvas sets it).
  web_shaper_metrics__deps: ["$WebCanvas"],
  web_shaper_metrics: function (family, size, bold, out) {
    WebCanvas.init();
    var g = WebCanvas.measuring();
    g.font = WebCanvas.cssFont(UTF8ToString(family), size, bold);
    var m = g.measureText("Ag");
    HEAPF64[out >> 3] = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : size * 0.93;
    HEAPF64[(out >> 3) + 1] = m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : size * 0.24;
  },

  // For each byte of the text the x where its character begins, and the
  // whole width after them. A character's x is measured from the last
  // anchor: the start of its word, or within a long word the character a
  // stretch of kAnchorEvery before it, whose own x was measured the same
  // way. So every character costs one measurement of at most a word (or a
  // stretch) and a paragraph costs time in proportion to its length: a
  // 10,000-character word measured from its start at each character would
  // take seconds. What is lost is the kerning across an anchor, a small
  // fraction of a pixel, and never at a space.
  web_shaper_carets__deps: ["$WebCanvas"],
  web_shaper_carets: function (family, size, bold, text, bytes, out) {
    var kAnchorEvery = 64;
    WebCanvas.init();
    var g = WebCanvas.measuring();
    g.font = WebCanvas.cssFont(UTF8ToString(family), size, bold);
    var s = WebCanvas.text(text, 0, bytes);
    var o = out >> 3, b = 0, u = 0, anchor = 0, anchorX = 0;
    for (var ch of s) {
      if (b >= bytes) break;
      var code = ch.codePointAt(0);
      var n = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
      var x = u === anchor ? anchorX : anchorX + g.measureText(s.slice(anchor, u)).width;
      if (ch === " " || (u > 0 && s[u - 1] === " ") || u - anchor >= kAnchorEvery) {
        anchor = u;
        anchorX = x;
      }
      for (var k = 0; k < n && b < bytes; ++k) HEAPF64[o + b++] = x;
      u += ch.length;
    }
    for (; b < bytes; ++b) HEAPF64[o + b] = b > 0 ? HEAPF64[o + b - 1] : 0;
    HEAPF64[o + bytes] = u === anchor ? anchorX : anchorX + g.measureText(s.slice(anchor, u)).width;
  },
};

mergeInto(LibraryManager.library, LibraryWebCanvas);
