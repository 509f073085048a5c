// The web build played in Debian's headless Chromium as a phone would: a landscape screen of
// 2400 x 1080 pixels with touch. Serves the page on loopback (with its own settings.json,
// whose time service is our time server on loopback, allowed by CORS), taps through the title
// and the how-to-play panel to a battle with touch events, touches two zones with two fingers at
// once, shoots a zombie, loses the game so its coins are saved, takes a screenshot, reloads the
// page and reads the same coins back, and presses the browser's back button. Then the page as an
// app: its files compressed and loaded in parallel, quitting returns to the title, a start with
// the network off, two tabs (one plays, a purchase survives the other), a refused save told, a
// new version taken at the next start, and the shipped page starting without a warning.
//   node page_test.mjs PAGE_DIR OUT_DIR TIME_SERVER_URL
import fs from 'node:fs';
import path from 'node:path';
import { servePage, openPhone, waitForGame, consoleLine } from '../../../tools/web/page_tools.mjs';

const [pageDir, outDir, timeUrl] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const fail = (why) => {
  console.error('FAIL: ' + why);
  process.exit(1);
};
const step = (what) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${what}`);
const started = Date.now();

// The page's files; settings.json is this test's own.
const settings = JSON.parse(fs.readFileSync(path.join(pageDir, 'settings.json'), 'utf8'));
settings.timeServiceUrl = timeUrl;
const served = { 'settings.json': JSON.stringify(settings) };  // (the test changes sw.js later)
const server = await servePage(pageDir, served);
const { browser, page } = await openPhone();
const log = [], levels = [];
const listen = (p, tab) => {
  p.on('console', (m) => {
    log.push(m.text());
    levels.push({ tab, type: m.type(), text: m.text() });
  });
  p.on('pageerror', (e) => log.push('PAGE ERROR: ' + e.message));
};
listen(page, 'A');
const finish = async (ok, why) => {
  fs.writeFileSync(path.join(outDir, 'page-log.txt'), log.join('\n') + '\n');
  await browser.close();
  server.close();
  if (!ok) fail(why + ' (page log: ' + path.join(outDir, 'page-log.txt') + ')');
};
process.on('unhandledRejection', async (e) => finish(false, String(e && e.stack || e)));

const open = async () => {
  await page.goto(server.origin + '/');
  await waitForGame(page);
};
const run = (line) => consoleLine(page, line);
const value = async (line) => {
  const a = await run(line);
  if (!a.ok) await finish(false, `"${line}" answered ${JSON.stringify(a)}`);
  return a.value;
};
// A finger on the centre of an object's screen rectangle (reference pixels of the view,
// 1080 high): through the page's letterbox to CSS pixels, as a real touch arrives.
const centre = async (objectPath) => {
  const info = await value('info ' + objectPath);
  if (!info.active || !info.screen) await finish(false, `${objectPath} is not on the screen: ${JSON.stringify(info)}`);
  const [x, y, w, h] = info.screen;
  const css = await page.evaluate(() => [innerWidth, innerHeight]);
  const viewW = Math.min(Math.max(1080 * css[0] / css[1], 1920), 2520);
  const scale = Math.min(css[0] / viewW, css[1] / 1080);
  const left = (css[0] - viewW * scale) / 2, top = (css[1] - 1080 * scale) / 2;
  return [left + (x + w / 2) * scale, top + (y + h / 2) * scale];
};
const touch = async (objectPath) => {
  const [x, y] = await centre(objectPath);
  await page.touchscreen.tap(x, y);
};
const waitFor = async (what, check, seconds) => {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    if (await check()) return;
    await page.waitForTimeout(100);
  }
  await finish(false, `${what} did not happen within ${seconds} s`);
};

await open();
step('the page started');
const firstCoins = (await value('state')).coinsState;
await waitFor('the title menu', async () => (await value('info Canvas/Play')).active, 20);
// The fullscreen button: on the title, at least 48 CSS pixels; never over the battle.
const fullscreenBox = async () => page.evaluate(() => {
  const b = document.getElementById('fullscreen');
  const r = b.getBoundingClientRect();
  return { shown: getComputedStyle(b).display !== 'none', w: r.width, h: r.height };
});
const onTitle = await fullscreenBox();
if (!onTitle.shown || onTitle.w < 48 || onTitle.h < 48) await finish(false, 'the fullscreen button on the title: ' + JSON.stringify(onTitle));
await page.waitForTimeout(500);
await touch('Canvas/Play');
await waitFor('the battle scene', async () => (await value('scene')) === 'GameScene', 20);
await waitFor('the how-to-play zombie', async () => (await value('active Canvas/ComoJugar/Practica/zombieHowTo')), 20);
await page.waitForTimeout(500);
await touch('Canvas/ComoJugar/Practica/zombieHowTo');
await waitFor('the character choice', async () => (await value('active Canvas/PanelInicio/Marco/Jugar')), 20);
await page.waitForTimeout(1000);  // the panel has come in
await touch('Canvas/PanelInicio/Marco/Jugar');
await waitFor('the character choice closing', async () => !(await value('active Canvas/PanelInicio')), 10);
if ((await fullscreenBox()).shown) await finish(false, 'the fullscreen button is drawn over the battle');
step(`in the battle (the fullscreen button ${onTitle.w} CSS px on the title, none here)`);

// A finger on the attack zone of every window, the door, the cactus, the bush and the skull,
// again and again, until one of them shoots a zombie that came out there (the score counts it).
const score = async () => value('get GameCtrl GameCtrl puntuacionActual');
const zones = ['ZonaV1', 'ZonaV2', 'ZonaV3', 'ZonaPuerta', 'ZonaCactus', 'ZonaBush', 'ZonaSkull'];
const centres = [];
for (const zone of zones) centres.push(await centre('Zonas/' + zone));

// Two fingers at once, on the top windows' zones: each finger's tap reaches its own zone (the
// console's trace prints the notifications they post).
const cdp = await page.context().newCDPSession(page);
const [v1, v2] = [centres[0], centres[1]];
await value('trace on');
const fingers = [{ x: v1[0], y: v1[1], id: 1 }, { x: v2[0], y: v2[1], id: 2 }];
await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers });
await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
await value('step 2');
await value('trace off');
const posted = log.filter((l) => l.startsWith('{"post"')).map((l) => JSON.parse(l).post);
if (!posted.includes('muerteV1') || !posted.includes('muerteV2'))
  await finish(false, 'two fingers at once did not reach both zones: posted ' + JSON.stringify(posted));
step('two fingers at once reached both zones');

let taps = 0;
await waitFor('a zombie shot by a finger', async () => {
  for (const [x, y] of centres) {
    await page.touchscreen.tap(x, y);
    ++taps;
  }
  return (await score()) > 0;
}, 60);
const points = await score();
step(`a zombie shot (${taps} taps on the zones, score ${points})`);

await page.waitForTimeout(300);
await page.screenshot({ path: path.join(outDir, 'web-battle.png') });

// Four shots take more lives than the first game has: the game-over panel stores the coins.
await value('autoplay off');
for (let i = 0; i < 4; ++i) {
  await value('post DisparoZombie');
  await value('wait 0.2');
}
await waitFor('the game-over panel', async () => (await value('active Canvas/panelGameOver')), 20);
const saved = (await value('state')).coinsState;
if (saved !== firstCoins + points) await finish(false, `the game over stored ${saved} coins, expected ${firstCoins} + ${points}`);
await page.waitForFunction(() => window.westernDefense.savesSynced(), null, { timeout: 10000 });
step(`game over, ${saved} coins saved`);

// Sound: the page makes its clips a slice a frame, all of them in time; the touches started Web
// Audio, and what the game handed it is not silence.
const clips = await value('clips');
if (clips.making !== 'sliced') await finish(false, `the page's clips are made "${clips.making}", not in slices`);
await waitFor('every sound clip made', async () => {
  const c = await value('clips');
  return c.made === c.known;
}, 120);
const loudest = await page.evaluate(() => (westernDefense.module.wdAudio || { loudest: -1 }).loudest);
if (!(loudest > 0.05)) await finish(false, `Web Audio was handed only silence (the loudest sample ${loudest})`);
step(`${clips.known} clips made, Web Audio handed sound (the loudest sample ${loudest.toFixed(2)})`);

await page.reload();
await waitForGame(page);
const again = (await value('state')).coinsState;
if (again !== saved) await finish(false, `after the reload the game has ${again} coins, not the ${saved} saved`);
step(`reloaded: ${again} coins`);

// The browser's back button is the game's back: on the title with nothing open it asks before
// quitting. (The page catches it with a history entry made at the first touch.)
const [asker] = await value('which PreguntaSalir');
const question = await value(`get ${asker} PreguntaSalir pregunta`);
await waitFor('the title menu', async () => (await value('info Canvas/Play')).active, 20);
if (await value('active ' + question)) await finish(false, `${question} is open before any back`);
await page.goBack();  // before any touch of this load
await waitFor('the quit question after the browser\'s back', async () => value('active ' + question), 10);
if (!page.url().startsWith(server.origin)) await finish(false, 'the back button left the page: ' + page.url());
step(`the browser's back opened ${question}`);

if (!log.some((l) => l.includes('time service: ' + timeUrl) && l.includes(' answered '))) await finish(false, 'the time service was never answered through fetch');

// Compressed and loaded at once: every file of the game came as its brotli copy, under its
// hashed name, and all four were asked for before the wasm had finished arriving.
const gameFiles = ['js', 'wasm', 'data', 'data.js'].map((ext) => new RegExp(`^westerndefense\\.[0-9a-f]{16}\\.${ext.replace('.', '\\.')}$`));
for (const pattern of gameFiles) {
  const name = [...server.served.keys()].find((n) => pattern.test(n));
  if (!name) await finish(false, `the page never asked for a file named like ${pattern}`);
  if (server.served.get(name).encoding !== 'br') await finish(false, `${name} was not sent as its brotli copy`);
}
const loading = await page.evaluate(() => {
  const entries = performance.getEntriesByType('resource').filter((e) => /westerndefense\.[0-9a-f]{16}\./.test(e.name));
  const wasm = entries.find((e) => e.name.endsWith('.wasm'));
  return { count: entries.length, wasmEnd: wasm.responseEnd, lastStart: Math.max(...entries.map((e) => e.startTime)),
           bar: document.getElementById('fill') ? null : 'gone', counted: westernDefensePage.arrived, total: westernDefensePage.total };
});
if (loading.count !== 4 || !(loading.lastStart < loading.wasmEnd))
  await finish(false, 'the game\'s files were not loaded side by side: ' + JSON.stringify(loading));
if (loading.counted !== loading.total) await finish(false, 'the loading bar did not count every byte: ' + JSON.stringify(loading));
step(`the four files compressed (br) and asked for at once; the bar counted ${loading.total} bytes`);

for (const needed of ['index.html', 'icon-192.png'])
  if (!server.served.has(needed)) await finish(false, `the page never asked for ${needed}`);
// What a phone reads to put the game on its home screen: the linked manifest and its icons, one
// of them maskable (opaque to its corners, as the phone cuts its own shape out of it).
const manifest = await page.evaluate(async () => {
  const link = document.querySelector('link[rel=manifest]');
  const m = await (await fetch(link.href)).json();
  const icons = [];
  for (const icon of m.icons) {
    const r = await fetch(new URL(icon.src, link.href));
    const bitmap = await createImageBitmap(await r.blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const corner = g.getImageData(0, 0, 1, 1).data[3];
    icons.push({ sizes: icon.sizes, type: r.headers.get('content-type'), size: `${bitmap.width}x${bitmap.height}`,
                 purpose: icon.purpose || 'any', corner });
  }
  return { name: m.name, display: m.display, orientation: m.orientation, icons };
});
if (manifest.name !== 'Western Defense' || manifest.orientation !== 'landscape' || manifest.icons.length < 3 ||
    manifest.icons.some((i) => i.sizes !== i.size || i.type !== 'image/png') ||
    !manifest.icons.some((i) => i.purpose === 'maskable' && i.corner === 255))
  await finish(false, 'the manifest or its icons are not what a phone needs: ' + JSON.stringify(manifest));

// Quitting ("Yes" to the quit question the back opened, then the title's exit door) leaves no
// dead page: each time the game is back on its title and answers touches.
const quits = () => log.filter((l) => l.includes('quit: the window stays open')).length;
const backOnTitle = async (what, count) => waitFor(what, async () => quits() === count &&
    (await value('scene')) === 'MainScene' && (await value('info Canvas/Play')).active, 20);
await touch(`${question}/Board/Yes`);
await backOnTitle('the title after "Yes" to the quit question', 1);
await waitFor('the exit door', async () => (await value('info Canvas/Exit')).active, 10);
await touch('Canvas/Exit');
await backOnTitle('the title after the exit door', 2);
await touch('Canvas/Play');
await waitFor('the battle after quitting and Play', async () => (await value('scene')) === 'GameScene', 20);
step('quit ("Yes", then the exit door): back on the title each time, and Play still plays');

// The game's own log lines come at their level: info is never a warning, and nothing so far
// was an error.
const misleveled = levels.filter((l) => (l.text.startsWith('[info]') && l.type !== 'info') || l.type === 'error');
if (misleveled.length) await finish(false, 'log lines at the wrong level or errors: ' + JSON.stringify(misleveled.slice(0, 5)));

// Offline: the service worker kept the page's files; with the network off a reload reaches the
// title.
await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
await page.context().setOffline(true);
await page.reload();
await waitForGame(page);
await waitFor('the title with the network off', async () => (await value('info Canvas/Play')).active, 30);
await page.context().setOffline(false);
step('reloaded with the network off: the title');

// Two tabs: the second waits with the notice in the game's language, and plays when asked to;
// the first stops saving. A purchase made in the first before that stays after a reload.
const [army] = await value('which CtrlArmy');
await value('setstate coins 5000');
await value(`set ${army} CtrlArmy coinsStateShop 5000`);  // the shop's copy of the balance, as when it opens
const birdBefore = (await value('state')).birdState;
await value(`call ${army} CtrlArmy upgradeBird`);
const bought = await value('state');
if (!(bought.birdState > birdBefore) || !(bought.coinsState < 5000)) await finish(false, 'the bird could not be bought: ' + JSON.stringify(bought));
await page.waitForFunction(() => window.westernDefense.savesSynced(), null, { timeout: 10000 });
const tab = await page.context().newPage();
listen(tab, 'B');
await tab.goto(server.origin + '/');
await tab.waitForSelector('#elsewhere', { state: 'visible', timeout: 60000 });
const notice = await tab.evaluate(() => document.getElementById('elsewhere').innerText);
if (!notice.includes('open in another tab') || !notice.includes('Play here')) await finish(false, 'the second tab says: ' + notice);
await tab.click('#play-here');
await waitForGame(tab);
await page.waitForSelector('#elsewhere', { state: 'visible', timeout: 10000 });
if (await page.evaluate(() => window.westernDefense.playing())) await finish(false, 'the first tab still plays');
const inB = (await consoleLine(tab, 'state')).value;
if (inB.birdState !== bought.birdState || inB.coinsState !== bought.coinsState) await finish(false, 'the second tab did not read the purchase: ' + JSON.stringify(inB));
await consoleLine(page, 'setstate coins 7');  // the first tab's later save: kept in its memory only
await consoleLine(tab, 'setstate muteSfx true');  // the second tab acts and saves
await tab.waitForFunction(() => window.westernDefense.savesSynced(), null, { timeout: 10000 });
await tab.reload();
await waitForGame(tab);
const after = (await consoleLine(tab, 'state')).value;
if (after.birdState !== bought.birdState || after.coinsState !== bought.coinsState)
  await finish(false, `after the reload the purchase is gone: ${JSON.stringify(after)} (bought ${JSON.stringify(bought)})`);
step(`two tabs: the second played on "Play here", the first stopped saving; the bird (${after.birdState}) and ${after.coinsState} coins stayed`);

// A save the browser's storage refuses (quota, site data cleared): savesSynced() says so, the
// game's notice shows, the log says why once; once storage works again, so does the notice.
const [aviso] = await consoleLine(tab, 'which AvisoGuardado').then((a) => a.value);
const failNotice = (await consoleLine(tab, `get ${aviso} AvisoGuardado falloEn`)).value;
const backNotice = (await consoleLine(tab, `get ${aviso} AvisoGuardado recuperadoEn`)).value;
const before = log.length;
await tab.evaluate(() => {
  window.realTransaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function () { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
});
await consoleLine(tab, 'setstate coins 11');
await consoleLine(tab, 'setstate coins 12');
await tab.waitForTimeout(500);
if (await tab.evaluate(() => window.westernDefense.savesSynced())) await finish(false, 'a refused save counts as synced');
if (!(await consoleLine(tab, 'active ' + failNotice)).value) await finish(false, 'no notice of the refused save');
const why = log.slice(before).filter((l) => l.includes("cannot write the browser's storage"));
if (why.length !== 1) await finish(false, 'the refused saves were logged ' + why.length + ' times: ' + JSON.stringify(why));
await tab.evaluate(() => { IDBDatabase.prototype.transaction = window.realTransaction; });
await consoleLine(tab, 'setstate coins 13');
await tab.waitForFunction(() => window.westernDefense.savesSynced(), null, { timeout: 10000 });
if (!(await consoleLine(tab, 'active ' + backNotice)).value) await finish(false, 'no notice that saving works again');
step('a refused save: savesSynced false, the notice, one log line; then saved again and said so');

// A new version is taken at the next start, never in the middle of a game: with a new service
// worker on the server, the open tab finds it and keeps it waiting; once no tab of the old
// version is open, the next start runs the new one (and the old copy is gone).
const workerText = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
const oldVersion = /const VERSION = '([0-9a-f]+)'/.exec(workerText)[1];
served['sw.js'] = workerText.replace(`const VERSION = '${oldVersion}'`, `const VERSION = '${oldVersion}next'`);
const waiting = await tab.evaluate(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  await r.update();  // what the browser does when the page starts
  for (let i = 0; i < 100 && !(r.waiting && r.waiting.state === 'installed'); ++i) await new Promise((ok) => setTimeout(ok, 100));
  return { waiting: !!r.waiting && r.waiting.state, active: r.active && r.active.state, caches: await caches.keys() };
});
if (waiting.waiting !== 'installed' || waiting.active !== 'activated' || !waiting.caches.includes(`westerndefense-${oldVersion}next`))
  await finish(false, 'the new version was not kept waiting beside the old: ' + JSON.stringify(waiting));
if (!(await consoleLine(tab, 'scene')).ok) await finish(false, 'the tab stopped answering when the new version came');
await tab.close();
await page.close();
const next = await page.context().newPage();
listen(next, 'C');
await next.goto(server.origin + '/');
await waitForGame(next);
const afterStart = await next.evaluate(async () => ({ caches: await caches.keys() }));
if (afterStart.caches.length !== 1 || afterStart.caches[0] !== `westerndefense-${oldVersion}next`)
  await finish(false, 'the next start did not take the new version alone: ' + JSON.stringify(afterStart));
step('a new version waited while the game was open and started at the next start');

// The page as shipped (its own settings.json, no time service set up) logs no error at a start.
const shipped = await servePage(pageDir);
const fresh = await page.context().browser().newContext({ viewport: { width: 800, height: 360 }, hasTouch: true, isMobile: true });
const clean = await fresh.newPage();
const cleanLog = [];
clean.on('console', (m) => cleanLog.push({ type: m.type(), text: m.text() }));
clean.on('pageerror', (e) => cleanLog.push({ type: 'error', text: 'PAGE ERROR: ' + e.message }));
await clean.goto(shipped.origin + '/');
await waitForGame(clean);
await consoleLine(clean, 'wait 3');
shipped.close();
const shippedErrors = cleanLog.filter((l) => l.type === 'error' || l.type === 'warning');
if (shippedErrors.length) await finish(false, 'the shipped page logged at its start: ' + JSON.stringify(shippedErrors));
step('the shipped page started without a warning or an error');

const errors = log.filter((l) => l.startsWith('PAGE ERROR'));
if (errors.length) await finish(false, errors.join('; '));
await finish(true);
console.log('PASS: web page played with touch, coins kept over a reload, offline start, one tab plays');
