// The page's service worker: keeps this version's files so the game starts with the network
// off, as an installed app does. tools/web/finish_page.py writes in the version and the list.
// A new version is fetched and kept in the background while the old one plays; it takes over
// when no tab of the old one is open any more, i.e. at the next start, never in the middle of a
// game (no skipWaiting, no claim).
'use strict';
const VERSION = '@VERSION@';
const KEPT = /*@KEPT@*/[];
const CACHE = 'westerndefense-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(KEPT)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((n) => n.startsWith('westerndefense-') && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === null) return;
  // The settings file is the host's to change: the network's copy when there is one (kept for
  // the next start without network), else the last one seen.
  if (name === 'settings.json') {
    event.respondWith(caches.open(CACHE).then((cache) => fetch(request).then((response) => {
      if (response.ok) cache.put('settings.json', response.clone());
      return response;
    }).catch(() => cache.match('settings.json').then((kept) => kept || Response.error()))));
    return;
  }
  // The page itself (any query: ?lang=) and its files: this version's copies.
  const key = request.mode === 'navigate' || name === '' || name === 'index.html' ? './' : name;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, {ignoreSearch: true}).then((kept) => kept || fetch(request))));
});
