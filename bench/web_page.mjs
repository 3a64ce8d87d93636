// The page at work and at rest, in headless Chromium, each printed as "ratio NAME VALUE goal GOAL":
// - pictures lost while Down is held in an article, over Loads loads: every picture put in an animation
//   frame that already had one was overwritten before it was seen (goal 0);
// - key-to-frame latency: from a key's event to the first picture put after it, the median over the
//   loads, in 60 Hz refreshes (goal at most 2: the refresh the key arrives in and the next);
// - page task time at rest on the menu over 10 s, in % of a core, without sound and with the music
//   playing (the browser's own count of the page's main-thread tasks; goal at most 1 %).
//   node web_page.mjs VIEWER_SITE
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const {serveSite} = await import('../tests/web/serve.mjs');

const Loads = 20;
const RestSeconds = 10;
const Config = Buffer.from([3, 0, 5, 0, 0x10, 2, 2, 0, 0, 0, 0x44, 0xac, 10, 0]).toString('base64');
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const median = values => values.sort((a, b) => a - b)[values.length >> 1];
const ratio = (name, value, goal) => console.log(`ratio ${name} ${value} goal ${goal}`);

// Counts the pictures put in each animation frame, and the time of the first put after each key.
function hooks(config) {
  localStorage.setItem('diskmag/midas.cfg', config);
  const watch = window.watch = {frameTime: null, puts: new Map(), keyAt: null, latencies: []};
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = callback => ask(time => {
    watch.frameTime = time;
    callback(time);
  });
  window.addEventListener('keydown', event => { if (!event.repeat) watch.keyAt = event.timeStamp; }, true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    watch.puts.set(watch.frameTime, (watch.puts.get(watch.frameTime) || 0) + 1);
    if (watch.keyAt !== null) {
      watch.latencies.push(performance.now() - watch.keyAt);
      watch.keyAt = null;
    }
    return put.apply(this, args);
  };
}

async function openViewer(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1400, height: 1100});
  await page.evaluateOnNewDocument(hooks, Config);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').textContent === 'running', {timeout: 30000});
  await sleep(1000);
  return {context, page};
}

// One load: the second entry opened, Down held for 1.5 s; the pictures lost and the key's latency.
async function heldScroll(browser, url) {
  const {context, page} = await openViewer(browser, url);
  await page.keyboard.press('ArrowDown');
  await sleep(400);
  await page.keyboard.press('Enter');
  await sleep(600);
  await page.evaluate(() => window.watch.puts.clear());
  await page.keyboard.down('ArrowDown');
  await sleep(1500);
  await page.keyboard.up('ArrowDown');
  const result = await page.evaluate(() => ({
    lost: [...window.watch.puts.values()].reduce((sum, n) => sum + n - 1, 0),
    latency: window.watch.latencies[window.watch.latencies.length - 1],
  }));
  await context.close();
  return result;
}

// The page's main-thread task time over RestSeconds on the menu, in % of a core.
async function restCpu(browser, url, withSound) {
  const {context, page} = await openViewer(browser, url);
  if (withSound) {
    await page.mouse.click(5, 5);
    await sleep(1000);
  }
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const taskSeconds = async () =>
    (await session.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  const before = await taskSeconds();
  await sleep(RestSeconds * 1000);
  const spent = await taskSeconds() - before;
  await context.close();
  return 100 * spent / RestSeconds;
}

const server = await serveSite(path.resolve(process.argv[2]));
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        headless: true, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required']});
const runs = [];
for (let i = 0; i < Loads; ++i) runs.push(await heldScroll(browser, url));
ratio('web_pictures_lost_per_held_scroll', (runs.reduce((sum, run) => sum + run.lost, 0) / Loads).toFixed(2), '0');
ratio('web_key_to_frame/refresh', (median(runs.map(run => run.latency)) * 60 / 1000).toFixed(2), '<=2');
ratio('web_rest_task_percent_of_core', (await restCpu(browser, url, false)).toFixed(2), '<=1');
ratio('web_rest_task_percent_of_core_with_music', (await restCpu(browser, url, true)).toFixed(2), '<=1');
await browser.close();
server.close();
