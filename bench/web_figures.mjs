// The web build's figures in Debian's headless Chromium, the phone of the test (2400 x 1080,
// touch): what the page downloads, how long until its first frame, and what a battle frame
// costs on the page's thread (autoplay plays waves 1 and 2).
//   scripts/build-web.sh && node bench/web_figures.mjs [PAGE_DIR] [--loads N] [--seconds S] [--title S] [--shots DIR] [--phone]
// --phone: a slow phone on a mobile network, as Chromium's mobile preset has it: 150 ms of
// latency, 1.6 Mbit/s down, 0.75 up, and the CPU slowed down 4 times (CDP).
// --title S: game seconds on the title before Play (2.5), while the page makes things ahead.
// --shots DIR also writes the page's loading screen, title and battle as web-*.png there.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { servePage, openPhone, waitForGame, consoleLine } from '../tools/web/page_tools.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? Number(args[args.indexOf(name) + 1]) : fallback);
const pageDir = args[0] && !args[0].startsWith('--') ? args[0] : 'build/web/page';
const loads = option('--loads', 3), seconds = option('--seconds', 20);  // 20 s: the page keeps 1200 frames
const titleSeconds = option('--title', 2.5);
const shots = args.includes('--shots') ? args[args.indexOf('--shots') + 1] : null;
const phone = args.includes('--phone');
const slowDown = async (page) => {
  if (!phone) return;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
};
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const quantile = (v, q) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(v.length * q))];
const kib = (b) => (b / 1024).toFixed(0) + ' KiB';

const server = await servePage(pageDir);
const firstFrames = [], ready = [];
let downloaded = null;
let shotsTaken = false;
for (let i = 0; i < loads; ++i) {
  const { browser, page } = await openPhone();  // a fresh profile: nothing cached, no saves
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  server.served.clear();
  if (shots && !shotsTaken && i === 0) {
    // The loading screen, held for a moment by a slow data package (this load is not timed).
    await page.route('**/westerndefense.data', async (route) => {
      await new Promise((ok) => setTimeout(ok, 1500));
      await route.continue();
    });
    await page.goto(server.origin + '/');
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(shots, 'web-loading.png') });
    await waitForGame(page);
    await browser.close();
    --i;
    shotsTaken = true;
    continue;
  }
  await slowDown(page);
  await page.goto(server.origin + '/');
  await waitForGame(page);
  await page.waitForFunction(() => window.westernDefense.firstFrameAt() !== null, null, { timeout: 120000 });
  firstFrames.push(await page.evaluate(() => window.westernDefense.firstFrameAt()));
  ready.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd));
  if (!downloaded) downloaded = new Map(server.served);
  if (i < loads - 1) {
    await browser.close();
    continue;
  }
  // The title's first seconds, while the sound clips are made a slice a frame (the first frame
  // itself, which makes the sprites it draws, left out).
  await consoleLine(page, `wait ${titleSeconds}`);
  const menu = (await page.evaluate(() => window.westernDefense.frameTimes())).slice(1);
  const clipsThen = (await consoleLine(page, 'clips')).value;
  console.log(`title frames (the first ${menu.length} after the first): page thread per frame: median ` +
    `${median(menu).toFixed(2)} ms, p95 ${quantile(menu, 0.95).toFixed(2)} ms, max ${Math.max(...menu).toFixed(2)} ms, ` +
    `over 50 ms: ${menu.filter((t) => t > 50).length} (${menu.filter((t) => t > 50).map((t) => t.toFixed(0)).join(' ')}); ` +
    `clips made by then: ${clipsThen ? clipsThen.made + ' of ' + clipsThen.known : 'not told'}`);
  const ahead = logs.find((l) => l.includes('made ahead'));
  console.log(ahead ? ahead.replace(/^\[info\] window: /, 'the title ') : 'the title: scene files, controllers and sprites not all made ahead yet');
  if (shots) await page.screenshot({ path: path.join(shots, 'web-title.png') });
  // (each measure keeps only the frames since it began: the page keeps the last 1200)
  const restartFrames = () => page.evaluate(() => { window.westernDefense.module.wdFrameTimes.length = 0; });
  await restartFrames();
  for (const line of ['tap Canvas/Play', 'wait 4']) await consoleLine(page, line);
  const loading = await page.evaluate(() => window.westernDefense.frameTimes());
  console.log(`title to battle (the battle scene's load, then 4 s): ${loading.length} frames, the longest ` +
    `${Math.max(...loading).toFixed(1)} ms, the next longest ${[...loading].sort((a, b) => b - a)[1].toFixed(1)} ms`);
  for (const line of ['tap Canvas/ComoJugar/Practica/zombieHowTo', 'wait 1.5',
    'tap Canvas/PanelInicio/Marco/Jugar', 'autoplay on', 'wait 3'])
    await consoleLine(page, line);
  if (shots) {
    await consoleLine(page, 'waitfor 30 GameCtrl GameCtrl puntuacionActual 2');
    await page.screenshot({ path: path.join(shots, 'web-battle.png') });
  }
  const clipsAtStart = (await consoleLine(page, 'clips')).value;
  if (clipsAtStart) console.log(`clips made by the battle's start: ${clipsAtStart.made} of ${clipsAtStart.known}`);
  await restartFrames();
  const start = await page.evaluate(() => performance.now());
  await page.waitForTimeout(seconds * 1000);
  const [times, end] = await page.evaluate(() => [window.westernDefense.frameTimes(), performance.now()]);
  const state = await consoleLine(page, 'get GameCtrl GameCtrl waveActual');
  const clipsAfter = (await consoleLine(page, 'clips')).value;
  if (clipsAfter) console.log(`clips made by the battle's end: ${clipsAfter.made} of ${clipsAfter.known} (${clipsAfter.making})`);
  const frames = times;
  console.log(`battle frames (autoplay, ${seconds} s, reached wave ${state.value}): ${frames.length} frames, ` +
    `${(frames.length / ((end - start) / 1000)).toFixed(1)} per second; page thread per frame: median ` +
    `${median(frames).toFixed(2)} ms, p95 ${quantile(frames, 0.95).toFixed(2)} ms, p99 ${quantile(frames, 0.99).toFixed(2)} ms, ` +
    `max ${Math.max(...frames).toFixed(2)} ms`);
  await browser.close();
}
server.close();

let total = 0, gzipped = 0;
const rows = [];
for (const [name, { bytes }] of [...downloaded].sort((a, b) => b[1].bytes - a[1].bytes)) {
  const file = path.join(pageDir, name);
  const packed = fs.existsSync(file) ? zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length : bytes;
  total += bytes;
  gzipped += packed;
  rows.push(`  ${name}: ${kib(bytes)} (gzip ${kib(packed)})`);
}
console.log(`download on the first visit: ${kib(total)}, ${kib(gzipped)} with gzip\n` + rows.join('\n'));
console.log(`first frame after navigation start: ${firstFrames.map((t) => t.toFixed(0) + ' ms').join(', ')} ` +
  `(median ${median(firstFrames).toFixed(0)} ms; the page's HTML ready after ${median(ready).toFixed(0)} ms)`);
