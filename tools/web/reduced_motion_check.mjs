// Checks the page's reduced-motion preference against a hurt in the battle: with the system
// asking for less motion the view does not shake and the edges do not glow; without, they do.
//   node tools/web/reduced_motion_check.mjs PAGE_DIR      (a page built by scripts/build-web.sh)
import { servePage, openPhone, waitForGame, consoleLine } from './page_tools.mjs';

const [pageDir] = process.argv.slice(2);
const server = await servePage(pageDir);
const { browser, page } = await openPhone();
let failed = false;
try {
  await page.goto(server.origin + '/');
  await waitForGame(page);
  const run = async (line) => {
    const a = await consoleLine(page, line);
    if (!a.ok) throw new Error(`"${line}" answered ${JSON.stringify(a)}`);
    return a.value;
  };
  await run('setstate primeraPartida false');
  await run('setstate livesState 4');
  await run('load GameScene');
  await run('wait 1');
  await run('tap Canvas/PanelInicio/Marco/Char1');
  await run('tap Canvas/PanelInicio/Marco/Jugar');
  // A first hurt makes its sounds and effects (a long frame on the page), then the checks.
  await run('call GameCtrl GameCtrl DisparoZombie');
  for (const [preference, felt] of [['no-preference', true], ['reduce', false], ['no-preference', true]]) {
    await page.emulateMedia({ reducedMotion: preference });
    await run('wait 1.2');
    await run('set GameCtrl GameCtrl vidasActuales 4');  // never the last life
    await run('call GameCtrl GameCtrl DisparoZombie');
    // Each console line takes a frame or more on the page: read at once, the glow first.
    const glow = await run('get Canvas/BordeHerida GameObject active');
    const positions = [];
    for (let k = 0; k < 3; ++k) positions.push(await run('get "Main Camera" GameObject pos'));
    const camera = positions.find((p) => p[0] !== 0 || p[1] !== 0) || [0, 0];
    const shaken = camera[0] !== 0 || camera[1] !== 0;
    const ok = glow === felt && shaken === felt;
    console.log(`${preference}: glow ${glow}, camera ${JSON.stringify(camera)} -> ${ok ? 'as expected' : 'WRONG'}`);
    if (!ok) failed = true;
  }
} catch (e) {
  console.error('FAIL: ' + e.message);
  failed = true;
}
await browser.close();
server.close();
process.exit(failed ? 1 : 0);
