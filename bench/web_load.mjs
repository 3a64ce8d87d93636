// Page load to the first 640 x 480 frame on the canvas (the menu, for the viewer with a stored sound
// set-up), in headless Chromium, for the viewer's site and the minimal page; medians of several loads.
//   node web_load.mjs VIEWER_SITE MINIMAL_SITE
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const {serveSite} = await import('../tests/web/serve.mjs');

const Loads = 7;
// The "midas.cfg" a first visit stores with every question taken by Enter, so the viewer goes straight
// to the menu.
const Config = Buffer.from([3, 0, 5, 0, 0x10, 2, 2, 0, 0, 0, 0x44, 0xac, 10, 0]).toString('base64');

async function firstFrameMs(browser, site) {
  const server = await serveSite(path.resolve(site));
  const times = [];
  for (let i = 0; i < Loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(config => {
      localStorage.setItem('diskmag/midas.cfg', config);
      new MutationObserver((changes, observer) => {
        const canvas = document.getElementById('screen');
        if (!canvas || canvas.height !== 480) return;
        observer.disconnect();
        requestAnimationFrame(() => { window.firstFrameMs = performance.now(); });
      }).observe(document, {subtree: true, childList: true, attributes: true});
    }, Config);
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => window.firstFrameMs !== undefined, {timeout: 30000});
    times.push(await page.evaluate(() => window.firstFrameMs));
    await context.close();
  }
  server.close();
  times.sort((a, b) => a - b);
  return times[Loads >> 1];
}

const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        headless: true, args: ['--no-sandbox']});
const viewer = await firstFrameMs(browser, process.argv[2]);
const minimal = await firstFrameMs(browser, process.argv[3]);
await browser.close();
console.log(`first menu frame ${viewer.toFixed(0)} ms, minimal page ${minimal.toFixed(0)} ms, ratio ${(viewer / minimal).toFixed(2)}`);
