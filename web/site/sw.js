// Keeps the course for offline use: after one visit every file of the site
// (page, module, package, icons) is in the cache, and the course starts and
// plays with the network off.
//
// A new build has a new version. Its cache is filled from the server itself
// (each request revalidated, never answered by the browser's HTTP cache,
// which a host sending only Last-Modified would let answer with old files),
// and every file must have the SHA-256 this version lists: a file of
// another version (a host half way through an upload, a stale proxy) fails
// the install, and the version in use stays until a later visit. Each
// course's caches are named after its own address, so that two courses on
// one host never delete each other's.
const VERSION = "@COURSE_VERSION@";
const FILES = {
@COURSE_FILES@};
const PREFIX = "graded-course:" + new URL(self.registration.scope).pathname + ":";
const CACHE = PREFIX + VERSION;

const hex = (bytes) => [...new Uint8Array(bytes)].map((b) => b.toString(16).padStart(2, "0")).join("");

async function fill() {
  const cache = await caches.open(CACHE);
  for (const [url, hash] of Object.entries(FILES)) {
    const response = await fetch(new Request(url, { cache: "no-cache" }));
    if (!response.ok) throw new Error(`${url}: the server answered ${response.status}`);
    const got = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (got !== hash) throw new Error(`${url}: not the file of version ${VERSION}`);
    await cache.put(url, response);
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting(), async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// Cache first; the page itself is looked up without its query (?test).
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: request.mode === "navigate" }).then((hit) => hit || fetch(request))));
});
