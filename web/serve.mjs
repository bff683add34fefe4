// Serves a folder (the web edition's build/web/) over HTTP, for trying the
// course and for the browser tests. Only files inside the folder are served.
//
//   node web/serve.mjs [DIR] [--port N] [--host ADDRESS]    (defaults: build/web, 8080, 127.0.0.1)

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const kTypes = {
  ".html": "text/html; charset=utf-8",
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

// Resolves to { url, close } once listening; port 0 picks a free one.
export function serve(dir, port = 0, host = "127.0.0.1") {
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
    response.writeHead(200, {
      "content-type": kTypes[path.extname(file)] || "application/octet-stream",
      "cache-control": "no-cache",
    });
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
  let port = 8080, host = "127.0.0.1";
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--port") port = Number(args[++i]);
    else if (args[i] === "--host") host = args[++i];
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
  serve(dir, port, host).then(({ url }) => {
    console.log(`The course is at ${url}  (Ctrl-C stops the server)`);
  }, (error) => {
    console.error(`serve: cannot listen on ${host}:${port}: ${error.message}`);
    process.exit(1);
  });
}
