// The web build played in Debian's headless Chromium as a phone would: a landscape screen of
// 2400 x 1080 pixels with touch. Serves the page on loopback (with its own settings.json,
// whose time service is our time server on loopback, allowed by CORS), taps through the title
// and the how-to-play panel to a battle with touch events, touches two zones with two fingers at
// once, shoots a zombie, loses the game so its coins are saved, takes a screenshot, reloads the
// page and reads the same coins back, and presses the browser's back button.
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
const server = await servePage(pageDir, { 'settings.json': JSON.stringify(settings) });
const { browser, page } = await openPhone();
const log = [];
page.on('console', (m) => log.push(m.text()));
page.on('pageerror', (e) => log.push('PAGE ERROR: ' + e.message));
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
step('in the battle');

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
await page.touchscreen.tap(400, 3);  // the sky above the title board: no button there
await page.waitForTimeout(300);
await page.goBack();
await waitFor('the quit question after the browser\'s back', async () => value('active ' + question), 10);
if (!page.url().startsWith(server.origin)) await finish(false, 'the back button left the page: ' + page.url());
step(`the browser's back opened ${question}`);

if (!log.some((l) => l.includes('time service: ' + timeUrl) && l.includes(' answered '))) await finish(false, 'the time service was never answered through fetch');
for (const needed of ['index.html', 'icon-192.png', 'westerndefense.wasm', 'westerndefense.data'])
  if (!server.served.has(needed)) await finish(false, `the page never asked for ${needed}`);
// What a phone reads to put the game on its home screen: the linked manifest and its icons.
const manifest = await page.evaluate(async () => {
  const link = document.querySelector('link[rel=manifest]');
  const m = await (await fetch(link.href)).json();
  const icons = [];
  for (const icon of m.icons) {
    const r = await fetch(new URL(icon.src, link.href));
    const bitmap = await createImageBitmap(await r.blob());
    icons.push({ sizes: icon.sizes, type: r.headers.get('content-type'), size: `${bitmap.width}x${bitmap.height}` });
  }
  return { name: m.name, display: m.display, orientation: m.orientation, icons };
});
if (manifest.name !== 'Western Defense' || manifest.orientation !== 'landscape' || manifest.icons.length < 2 ||
    manifest.icons.some((i) => i.sizes !== i.size || i.type !== 'image/png'))
  await finish(false, 'the manifest or its icons are not what a phone needs: ' + JSON.stringify(manifest));
const errors = log.filter((l) => l.startsWith('PAGE ERROR'));
if (errors.length) await finish(false, errors.join('; '));
await finish(true);
console.log('PASS: web page played with touch, coins kept over a reload');
