// A published issue's load to its first menu frame against the built-in page's, in headless Chromium:
// the site's issue page served on loopback, the built page, and the single file from file://; medians
// of loads taken in turns, so that the machine's other work weighs on all alike.
//   node publish_load.mjs BUILT_SITE PUBLISHED_SITE ISSUE_NAME SINGLE_FILE
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const {serveSite} = await import('../tests/web/serve.mjs');

const Loads = 11;
// A stored "midas.cfg" (every set-up question taken by Enter): the viewer goes straight to the menu.
const Config = Buffer.from([3, 0, 5, 0, 0x10, 2, 2, 0, 0, 0, 0x44, 0xac, 10, 0]).toString('base64');

// From navigation to the animation frame after the canvas first took the 640 x 480 mode.
async function menuFrameMs(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(config => {
    localStorage.setItem('diskmag/midas.cfg', config);
    const poll = () => {
      const canvas = document.getElementById('screen');
      if (canvas && canvas.height === 480) requestAnimationFrame(() => { window.menuFrameMs = performance.now(); });
      else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  }, Config);
  await page.goto(url);
  await page.waitForFunction(() => window.menuFrameMs !== undefined, {timeout: 30000});
  const ms = await page.evaluate(() => window.menuFrameMs);
  await context.close();
  return ms;
}

const [builtSite, publishedSite, issue, singleFile] = process.argv.slice(2);
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        headless: true, args: ['--no-sandbox']});
const servers = await Promise.all([builtSite, publishedSite].map(site => serveSite(path.resolve(site))));
const [built, published] = servers.map(server => `http://127.0.0.1:${server.address().port}/`);
const urls = {built: built + 'index.html', published: `${published}${issue}/index.html`,
              single: pathToFileURL(path.resolve(singleFile)).href};
const times = {built: [], published: [], single: []};
for (let i = 0; i < Loads; ++i) {
  for (const kind of Object.keys(urls)) times[kind].push(await menuFrameMs(browser, urls[kind]));
}
servers.forEach(server => server.close());
await browser.close();
const median = list => list.sort((a, b) => a - b)[list.length >> 1];
const [b, p, s] = [times.built, times.published, times.single].map(median);
console.log(`first menu frame: built-in page ${b.toFixed(0)} ms, published issue ${p.toFixed(0)} ms ` +
            `(ratio ${(p / b).toFixed(2)}), single file from file:// ${s.toFixed(0)} ms (ratio ${(s / b).toFixed(2)})`);
