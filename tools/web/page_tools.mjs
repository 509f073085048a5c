// What the web build's test and its figures share: the page served on loopback, and Debian's
// headless Chromium dressed as a phone held landscape (2400 x 1080 pixels, touch).
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from './node_modules/playwright-core/index.mjs';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream',
};

// Serves `dir` on 127.0.0.1 (a free port) as scripts/serve-web.sh does: a file's .br or .gz copy
// with its Content-Encoding when the browser accepts it, hashed names cached for good, the rest
// asked again each time. `replace` maps file names to other contents (the test's
// settings.json). Counts the requests and the bytes sent of each file (`encoding` is the last
// one sent).
export async function servePage(dir, replace = {}) {
  const served = new Map();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (name.includes('..') || (!(name in replace) && !fs.existsSync(file))) return res.writeHead(404).end();
    const accepted = String(req.headers['accept-encoding'] || '').split(',').map((t) => t.trim().split(';')[0]);
    let body = name in replace ? Buffer.from(replace[name]) : null, encoding = null;
    for (const [token, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (body || !accepted.includes(token) || !fs.existsSync(file + ext)) continue;
      body = fs.readFileSync(file + ext);
      encoding = token;
    }
    body = body || fs.readFileSync(file);
    const headers = {
      'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Vary': 'Accept-Encoding',
      'Cache-Control': /\.[0-9a-f]{16}\./.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    // What is asked again each time is answered "not modified" while it is the same.
    const tag = '"' + crypto.createHash('sha256').update(body).digest('hex').slice(0, 16) + (encoding || '') + '"';
    headers['ETag'] = tag;
    const fresh = req.headers['if-none-match'] === tag;
    const seen = served.get(name) || { requests: 0, bytes: 0 };
    served.set(name, { requests: seen.requests + 1, bytes: seen.bytes + (fresh ? 0 : body.length), encoding });
    if (fresh) return res.writeHead(304, headers).end();
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { origin: `http://127.0.0.1:${server.address().port}`, served, close: () => server.close() };
}

export async function openPhone() {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    // WebGL in software; the time server's certificate is made for loopback and is in no store.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-certificate-errors'],
  });
  const context = await browser.newContext({
    viewport: { width: 800, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  const page = await context.newPage();
  return { browser, context, page };
}

// The page has started the game (its loading screen is gone).
export async function waitForGame(page) {
  await page.waitForFunction(() => window.westernDefenseReady === true, null, { timeout: 60000 });
}

// A console line through the page (docs/automation.md); resolves to the JSON answer.
export function consoleLine(page, line) {
  return page.evaluate((l) => window.westernDefense.console(l), line);
}
