// Input to picture on the page: from a finger on the phone emulation (390 x 844 at 3 device pixels, touch)
// and from a key on the desktop page, to the first picture the page presents after it. Two actions: one
// line down in the menu (the on-screen Down key from the finger's touch, the Down key) and opening an
// article (a tap in the text window from the finger's lift, the Enter key). Prints the median and the
// slowest of each, in milliseconds.
//   node touch_latency.mjs VIEWER_SITE
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const {serveSite} = await import('../tests/web/serve.mjs');

const Config = Buffer.from([3, 0, 5, 0, 0x10, 2, 2, 0, 0, 0, 0x44, 0xac, 10, 0]).toString('base64');
const Phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const Desktop = {width: 1400, height: 1100, deviceScaleFactor: 1};
const Rounds = 8;
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

async function open(browser, url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(config => {
    localStorage.setItem('diskmag/midas.cfg', config);
    window.presentedAt = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      window.presentedAt.push(performance.now());
      return put.apply(this, args);
    };
    window.timedType = null;
    for (const type of ['keydown', 'touchstart', 'touchend']) {
      window.addEventListener(type, event => {
        if (!event.isTrusted || type !== window.timedType) return;
        window.timedType = null;
        window.inputAt = event.timeStamp;
        window.handledAt = performance.now();
      }, true);
    }
  }, Config);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').textContent === 'running');
  await sleep(1200);
  return page;
}

// Runs the action, then the time from its first input event of the type (the event's own time stamp) to
// the first picture after it, and how much of that passed before the browser handed the event to the
// page.
async function latency(page, type, action) {
  await page.evaluate(timed => { window.timedType = timed; }, type);
  await action();
  await sleep(300);
  return page.evaluate(() => ({
    picture: window.presentedAt.find(t => t >= window.inputAt) - window.inputAt,
    delivery: window.handledAt - window.inputAt,
  }));
}

function summary(name, times) {
  const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)].toFixed(1);
  const pictures = times.map(t => t.picture);
  const delivery = median(times.map(t => t.delivery));
  return `${name}: median ${median(pictures)} ms, slowest ${Math.max(...pictures).toFixed(1)} ms ` +
         `(the browser's delivery of the event: median ${delivery} ms; ${times.length} times)`;
}

async function phone(browser, url) {
  const page = await open(browser, url, Phone);
  const keyCentre = async name => {
    const box = await (await page.$(`#touch-keys [aria-label="${name}"]`)).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
  };
  const press = async name => {
    const [x, y] = await keyCentre(name);
    await page.touchscreen.touchStart(x, y);
    await sleep(40);
    await page.touchscreen.touchEnd();
  };
  const screen = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  const lines = [], opens = [];
  for (let i = 0; i < Rounds; ++i) {
    lines.push(await latency(page, 'touchstart', () => press(i % 2 ? 'Up' : 'Down')));
    await sleep(300);
    opens.push(await latency(page, 'touchend', () => page.touchscreen.tap(...screen)));
    await sleep(600);
    await press('Esc');
    await sleep(600);
  }
  await page.close();
  return [summary('phone, on-screen Down key', lines), summary('phone, tap in the text window', opens)];
}

async function desktop(browser, url) {
  const page = await open(browser, url, Desktop);
  const lines = [], opens = [];
  for (let i = 0; i < Rounds; ++i) {
    const key = i % 2 ? 'ArrowUp' : 'ArrowDown';
    lines.push(await latency(page, 'keydown', () => page.keyboard.press(key, {delay: 40})));
    await sleep(300);
    opens.push(await latency(page, 'keydown', () => page.keyboard.press('Enter', {delay: 40})));
    await sleep(600);
    await page.keyboard.press('Escape', {delay: 40});
    await sleep(600);
  }
  await page.close();
  return [summary('desktop, Down key', lines), summary('desktop, Enter key', opens)];
}

const server = await serveSite(path.resolve(process.argv[2]));
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        headless: true, args: ['--no-sandbox']});
try {
  for (const line of [...await phone(browser, url), ...await desktop(browser, url)]) console.log(line);
} finally {
  await browser.close();
  server.close();
}
