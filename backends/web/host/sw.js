// The service worker: keeps every file of the game in a cache named after
// its version, so the page plays offline after its first visit. A new
// version (a new sw.js, which the build writes with the new file list) is
// fetched whole in the background and takes over once no page of the old
// one is open: on the next visit.
const VERSION = "@VERSION@";
const FILES = [/*@FILES@*/];
const CACHE = "tarnwyk-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith("tarnwyk-") && n !== CACHE).map((n) => caches.delete(n)))
      )
      .then(() => self.clients.claim())
  );
});

// The game's files come from the cache; anything else (a test's script, a
// file the list does not hold) from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  let file = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (file === "") file = "index.html";
  if (file === null || !FILES.includes(file)) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(file))
      .then((hit) => hit || fetch(request))
  );
});
