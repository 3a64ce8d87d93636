// Page load to the first 640 x 480 frame on the canvas (the menu, for the viewer with a stored sound
// set-up), in headless Chromium, for the viewer's site and the minimal page; medians of loads taken in
// turns, so that the machine's other work weighs on all alike. A third site, the minimal page drawing its
// frame only once it has compiled the viewer's code, shows how much of the ratio that compiling alone takes.
//   node web_load.mjs VIEWER_SITE MINIMAL_SITE [COMPILE_FIRST_SITE]
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const {serveSite} = await import('../tests/web/serve.mjs');

const Loads = 11;
// The "midas.cfg" a first visit stores with every question taken by Enter, so the viewer goes straight
// to the menu.
const Config = Buffer.from([3, 0, 5, 0, 0x10, 2, 2, 0, 0, 0, 0x44, 0xac, 10, 0]).toString('base64');

async function firstFrameMs(browser, url) {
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
  await page.goto(url);
  await page.waitForFunction(() => window.firstFrameMs !== undefined, {timeout: 30000});
  const ms = await page.evaluate(() => window.firstFrameMs);
  await context.close();
  return ms;
}

const median = times => times.sort((a, b) => a - b)[times.length >> 1];

const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        headless: true, args: ['--no-sandbox']});
const servers = await Promise.all(process.argv.slice(2, 5).map(site => serveSite(path.resolve(site))));
const urls = servers.map(server => `http://127.0.0.1:${server.address().port}/index.html`);
const times = urls.map(() => []);
for (let i = 0; i < Loads; ++i)
  for (const [site, url] of urls.entries()) times[site].push(await firstFrameMs(browser, url));
servers.forEach(server => server.close());
const [viewer, minimal, compileFirst] = times.map(median);
await browser.close();
console.log(`first menu frame ${viewer.toFixed(0)} ms, minimal page ${minimal.toFixed(0)} ms`);
if (compileFirst !== undefined)
  console.log(`minimal page after compiling the viewer's code ${compileFirst.toFixed(0)} ms, ` +
              `${(compileFirst / minimal).toFixed(2)} times the minimal page`);
console.log(`ratio web_first_frame/minimal_page ${(viewer / minimal).toFixed(2)} goal <=1.5`);
