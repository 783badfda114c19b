// Offline play: every file the game has fetched is kept, and served from the cache when the network is away. The
// network answers first while it is there, so a new build is picked up on the next visit.
'use strict';
const CACHE = 'vrellix-v1';
const CORE = ['./', 'index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'icon.svg', 'icon-192.png',
  'icon-512.png', 'vrellix.js', 'vrellix.wasm', 'vrellix.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
