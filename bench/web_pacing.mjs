// The page's refresh while Down is held in an article: pictures presented per second, once with the
// browser's animation frames at the display's rate and once with them unthrottled (a monitor far faster
// than 60 Hz); the viewer's own 60 Hz clock should pace both alike.
//   node web_pacing.mjs VIEWER_SITE
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const {serveSite} = await import('../tests/web/serve.mjs');

const Config = Buffer.from([3, 0, 5, 0, 0x10, 2, 2, 0, 0, 0, 0x44, 0xac, 10, 0]).toString('base64');
const HoldMs = 1500;
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

async function presentsPerSecond(url, extraArgs) {
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                          headless: true, args: ['--no-sandbox', ...extraArgs]});
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(config => {
    localStorage.setItem('diskmag/midas.cfg', config);
    window.presents = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      ++window.presents;
      return put.apply(this, args);
    };
    window.rafTicks = 0;
    const tick = () => { ++window.rafTicks; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  }, Config);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').textContent === 'running');
  await sleep(1000);
  await page.keyboard.press('ArrowDown');  // the second entry, the longest article near the top
  await sleep(400);
  await page.keyboard.press('Enter');
  await sleep(800);
  await page.keyboard.down('ArrowDown');
  const before = await page.evaluate(() => [window.presents, window.rafTicks, performance.now()]);
  await sleep(HoldMs);
  const after = await page.evaluate(() => [window.presents, window.rafTicks, performance.now()]);
  await page.keyboard.up('ArrowDown');
  await browser.close();
  const seconds = (after[2] - before[2]) / 1000;
  return {presents: (after[0] - before[0]) / seconds, frames: (after[1] - before[1]) / seconds};
}

const server = await serveSite(path.resolve(process.argv[2]));
const url = `http://127.0.0.1:${server.address().port}/index.html`;
for (const [name, args] of [['display rate', []],
                            ['unthrottled', ['--disable-gpu-vsync', '--disable-frame-rate-limit']]]) {
  const rate = await presentsPerSecond(url, args);
  console.log(`held Down, ${name}: ${rate.presents.toFixed(1)} pictures/s (animation frames ${rate.frames.toFixed(0)}/s)`);
}
server.close();
