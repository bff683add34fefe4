// Serves a folder (the web edition's build/web/) over HTTP, for trying the
// course and for the browser tests. Only files inside the folder are served.
//
//   node web/serve.mjs [DIR] [--port N] [--host ADDRESS] [--last-modified]
//        (defaults: build/web, 8080, 127.0.0.1)
//
// Files go out with "Cache-Control: no-cache". --last-modified serves them
// as many static hosts do instead: a Last-Modified date and no
// Cache-Control, answering a request that has the file's date with 304, so
// that the browser's HTTP cache keeps them by its own reckoning. Either way
// text and the module go out gzip-compressed to a browser that takes it, as
// static hosts send them (sounds and pictures as they are: they do not
// compress).

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ogg": "audio/ogg",
  ".txt": "text/plain; charset=utf-8",
};

const kCompressed = new Set([".html", ".css", ".js", ".mjs", ".wasm", ".json", ".webmanifest", ".svg", ".txt"]);

// Each file compressed once for as long as it is unchanged.
const compressed = new Map(); // file -> { size, mtimeMs, bytes }
function gzipped(file, status) {
  const known = compressed.get(file);
  if (known && known.size === status.size && known.mtimeMs === status.mtimeMs) return known.bytes;
  const bytes = zlib.gzipSync(fs.readFileSync(file), { level: 6 });
  compressed.set(file, { size: status.size, mtimeMs: status.mtimeMs, bytes });
  return bytes;
}

// Resolves to { url, close } once listening; port 0 picks a free one.
// `caching`: "no-cache" or "last-modified" (above).
export function serve(dir, port = 0, host = "127.0.0.1", { caching = "no-cache" } = {}) {
  const base = path.resolve(dir);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    } catch {
      name = "";
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(base, "." + name);
    if (!name || !file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { "content-type": "text/plain" });
      response.end("not found\n");
      return;
    }
    const headers = { "content-type": kTypes[path.extname(file)] || "application/octet-stream" };
    if (caching === "last-modified") {
      const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
      headers["last-modified"] = modified.toUTCString();
      const since = Date.parse(request.headers["if-modified-since"] || "");
      if (since >= modified.getTime()) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
    } else {
      headers["cache-control"] = "no-cache";
    }
    if (kCompressed.has(path.extname(file)) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      const body = gzipped(file, fs.statSync(file));
      headers["content-encoding"] = "gzip";
      headers["content-length"] = body.length;
      headers["vary"] = "Accept-Encoding";
      response.writeHead(200, headers);
      response.end(body);
      return;
    }
    response.writeHead(200, headers);
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const chosen = server.address().port;
      const shownHost = host.includes(":") ? `[${host}]` : host;
      resolve({ server, url: `http://${shownHost}:${chosen}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "build", "web");
  let port = 8080, host = "127.0.0.1", caching = "no-cache";
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--port") port = Number(args[++i]);
    else if (args[i] === "--host") host = args[++i];
    else if (args[i] === "--last-modified") caching = "last-modified";
    else dir = args[i];
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: --port takes a port number, not "${args[args.indexOf("--port") + 1]}"`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`serve: no web edition in ${dir} (build it with: cmake --build build --target web)`);
    process.exit(1);
  }
  serve(dir, port, host, { caching }).then(({ url }) => {
    console.log(`The course is at ${url}  (Ctrl-C stops the server)`);
  }, (error) => {
    console.error(`serve: cannot listen on ${host}:${port}: ${error.message}`);
    process.exit(1);
  });
}
