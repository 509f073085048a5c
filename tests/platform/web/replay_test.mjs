// Recordings between the web page and the desktop game (docs/replay.md): a game recorded by the
// desktop build plays again in the page to the same final hash, and a game played in the page
// with real touches, which the page keeps as its last recording, plays again on the desktop
// with no frame parting from it. The same seed and inputs give the same game on both.
//   node replay_test.mjs PAGE_DIR OUT_DIR TIME_SERVER_URL GAME_BINARY
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';
import { servePage, openPhone, waitForGame, consoleLine } from '../../../tools/web/page_tools.mjs';

const [pageDir, outDir, timeUrl, game] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const started = Date.now();
const step = (what) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] replay: ${what}`);
const fail = (why) => {
  console.error('FAIL: ' + why);
  process.exit(1);
};

// 1. A desktop game: the autoplay from the title into the battle, 40 s of game time.
const deskData = fs.mkdtempSync(path.join(outDir, 'desk-data-'));
const deskFile = path.join(outDir, 'desktop.wdr');
const recorded = execFileSync(game, ['--headless', '--autoplay', '--seconds', '40', '--seed', '9', '--data-dir', deskData,
                                     '--time-service', 'off', '--record', deskFile], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
const deskHash = /^record: .*hash=([0-9a-f]{16})/m.exec(recorded);
if (!deskHash) fail('the desktop recording printed no hash: ' + recorded);
step(`desktop recorded ${fs.statSync(deskFile).size} bytes, hash ${deskHash[1]}`);

const settings = JSON.parse(fs.readFileSync(path.join(pageDir, 'settings.json'), 'utf8'));
settings.timeServiceUrl = timeUrl;
const server = await servePage(pageDir, { 'settings.json': JSON.stringify(settings), 'desktop.wdr': fs.readFileSync(deskFile) });
const { browser, page } = await openPhone();
const log = [];
page.on('console', (m) => log.push(m.text()));
page.on('pageerror', (e) => log.push('PAGE ERROR: ' + e.message));
const finish = async (ok, why) => {
  fs.writeFileSync(path.join(outDir, 'replay-page-log.txt'), log.join('\n') + '\n');
  await browser.close();
  server.close();
  if (!ok) fail(why + ' (page log: ' + path.join(outDir, 'replay-page-log.txt') + ')');
};
process.on('unhandledRejection', async (e) => finish(false, String(e && e.stack || e)));

// 2. The page plays the desktop's recording.
await page.goto(server.origin + '/?replay=desktop.wdr');
const deadline = Date.now() + 120000;
let line;
while (!(line = log.find((l) => l.startsWith('replay: result='))) && Date.now() < deadline) await page.waitForTimeout(200);
if (!line) await finish(false, 'the page printed no replay result');
step('the page: ' + line);
if (!line.includes('result=same') || !line.includes('hash=' + deskHash[1]))
  await finish(false, `the page's replay of the desktop's recording ends differently: ${line} (desktop hash ${deskHash[1]})`);

// 3. A game played in the page with touches: its recording goes to the desktop.
await page.goto(server.origin + '/');
await waitForGame(page);
step('the page is playing');
const run = (l) => consoleLine(page, l);
const centre = async (objectPath) => {
  const info = (await run('info ' + objectPath)).value;
  if (!info || !info.active || !info.screen) await finish(false, `${objectPath} is not on the screen`);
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
await run('waitfor 20 Canvas/Play GameObject active true');
await touch('Canvas/Play');
await run('waitfor 20 Canvas/ComoJugar/Practica/zombieHowTo GameObject active true');
await run('wait 0.5');
await touch('Canvas/ComoJugar/Practica/zombieHowTo');
await run('waitfor 20 Canvas/PanelInicio/Marco/Jugar GameObject active true');
await run('wait 1');  // the panel has come in
await touch('Canvas/PanelInicio/Marco/Jugar');
if (!(await run('waitfor 10 Canvas/PanelInicio GameObject active false')).ok) await finish(false, 'the touches did not start the battle');
await run('wait 5');
step('touched through to the battle');
const kept = await page.evaluate(() => window.westernDefense.recording());
if (!kept || !kept.text.startsWith('wdreplay ')) await finish(false, 'the page keeps no recording of its game');
if (!/^\d+ d [\d.]+ [\d.]+ /m.test(kept.text) || !/^\d+ u /m.test(kept.text))
  await finish(false, 'the page\'s recording holds no touch: ' + kept.text.slice(0, 400));
const webFile = path.join(outDir, 'web.wdr');
fs.writeFileSync(webFile, kept.text);
step(`the page kept ${kept.name}, ${kept.text.length} bytes`);
await finish(true);

// The page's game has not ended, so its recording has no final hash: every frame up to its
// last record is checked instead.
const replayed = spawnSync(game, ['--headless', '--replay', webFile], { encoding: 'utf8' });
const result = /^replay: .*$/m.exec(replayed.stdout || '');
step('the desktop: ' + (result ? result[0] : '(nothing)'));
if (replayed.status !== 0 || !result || !result[0].includes('result=unchecked'))
  fail(`the desktop's replay of the page's recording parts from it (exit ${replayed.status}): ${replayed.stderr.split('\n').filter((l) => l.includes('replay')).join(' | ')}`);
// The battle has begun: its zombies come out, and every frame that posted was compared.
const posts = Number(/posts=(\d+)/.exec(result[0])[1]);
if (posts < 3) fail(`the desktop's replay of the page's game posted only ${posts} notifications`);
step('ok');
