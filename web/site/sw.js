// Keeps the course for offline use: after one visit every file of the site
// (page, module, package) is in the cache, and the course starts and plays
// with the network off. A new build has a new version, so its files replace
// the old ones at the next visit.
const VERSION = "@COURSE_VERSION@";
const CACHE = "graded-course-" + VERSION;
const FILES = [
  "./",
@COURSE_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("graded-course-") && n !== CACHE).map((n) => caches.delete(n))))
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
