// The web page in headless Chromium against the replay runner: each case plays a script of the runner's
// form into the page as real key and mouse events, and into viewer-replay; every shot of the canvas,
// scaled back by its whole factor (text mode by its 4:3 mapping), must equal the runner's shot pixel for
// pixel. Also: frames of a held scroll, the stored sound set-up, SAVE and PRINT, the end screens and the
// first seconds of audio, the page as assistive tools read it (accessibility.mjs), and published issues
// (publish_cases.mjs). Prints "N passed, N failed"; exits 1 when one failed.
//   node web_test.mjs SITE_DIR VIEWER_REPLAY TUNES_DIR WORK_DIR DATA_DIR DISKMAG
import {spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

import {accessibility} from './accessibility.mjs';
import {publishCases} from './publish_cases.mjs';
import {parseScript, puppeteerKey} from './script.mjs';
import {samePicture, screenPixels} from './pictures.mjs';
import {serveSite} from './serve.mjs';
import {touchCases} from './touch.mjs';

const [siteDir, replayPath, tunesDir, workRoot, dataDir, diskmagPath] =
  process.argv.slice(2).map(p => path.resolve(p));
const scriptsDir = path.join(path.dirname(fileURLToPath(import.meta.url)), 'scripts');
const Viewport = {width: 1400, height: 1100, deviceScaleFactor: 1};
const TuneNames = ['derelch!.s3m', 'i!hate!u.mod', 'tilbury2.mod'];
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !detail ? '' : ': ' + detail}`);
}

// A folder for the runner: the tunes, and "midas.cfg" when given.
function replayFolder(name, config) {
  const dir = path.join(workRoot, name);
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(path.join(dir, 'shots'), {recursive: true});
  for (const tune of TuneNames) fs.copyFileSync(path.join(tunesDir, tune), path.join(dir, tune));
  if (config) fs.writeFileSync(path.join(dir, 'midas.cfg'), config);
  return dir;
}

function replay(dir, scriptName, extra = []) {
  const result = spawnSync(replayPath, [...extra, path.resolve(scriptsDir, scriptName), 'shots'],
                           {cwd: dir, encoding: 'latin1', env: {...process.env, CUPS_SERVER: '127.0.0.1:1'}});
  return {exitCode: result.status, stdout: result.stdout.replace(/\r/g, '').trim()};
}

// Every page keeps what went wrong on it: uncaught errors, console warnings and errors, failed requests.
async function openPage(context, url, config, viewport = Viewport) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.troubles = [];
  page.on('pageerror', error => page.troubles.push(`uncaught: ${error.message}`));
  page.on('console', message => {
    if (message.type() === 'warning' || message.type() === 'error') page.troubles.push(`console: ${message.text()}`);
  });
  page.on('response', response => {
    if (response.status() >= 400) page.troubles.push(`${response.status()}: ${response.url()}`);
  });
  page.on('requestfailed', request => page.troubles.push(`failed: ${request.url()}`));
  if (config !== undefined) {
    await page.evaluateOnNewDocument(text => localStorage.setItem('diskmag/midas.cfg', text),
                                     Buffer.from(config).toString('base64'));
  }
  await page.goto(url);
  return page;
}

async function waitRunning(page) {
  await page.waitForFunction(() => document.getElementById('status').textContent === 'running', {timeout: 30000});
  return Date.now();
}

async function waitEnded(page, timeout = 15000) {
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('ended'), {timeout});
  return page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    message: document.getElementById('message').textContent,
    canvasShown: getComputedStyle(document.getElementById('screen')).display !== 'none',
    messageShown: !document.getElementById('message').hidden,
    button: document.getElementById('again').textContent,
  }));
}

async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
}

async function capture(page) {
  const box = await canvasBox(page);
  return screenPixels(await page.screenshot({clip: box, type: 'png'}));
}

// The canvas as painted in display pixels: the whole view taken and the canvas's box cut out of it, its
// edges rounded to the display's pixels as the browser paints them.
async function captureInDisplayPixels(page, ratio) {
  const box = await canvasBox(page);
  const view = PNG.sync.read(await page.screenshot({type: 'png'}));
  const [x, y, width, height] = [box.x, box.y, box.width, box.height].map(v => Math.round(v * ratio));
  const cut = new PNG({width, height});
  PNG.bitblt(view, cut, x, y, width, height, 0, 0);
  return cut;
}

// Plays the script into the page from t0; shots are captured and kept by name, and between the sample
// span's ends the canvas is captured as often as it can be.
async function play(page, events, t0, sampleSpan) {
  const shots = new Map(), samples = [];
  let sampling = Promise.resolve();
  if (sampleSpan) {
    sampling = (async () => {
      await sleep(t0 + sampleSpan[0] - Date.now());
      while (Date.now() < t0 + sampleSpan[1]) samples.push(await capture(page));
    })();
  }
  for (const event of events) {
    await sleep(t0 + event.atMs - Date.now());
    if (event.kind === 'press') await page.keyboard.down(puppeteerKey(event.key));
    else if (event.kind === 'release') await page.keyboard.up(puppeteerKey(event.key));
    else if (event.kind === 'move') {
      const box = await canvasBox(page);
      await page.mouse.move(box.x + (event.x + 0.5) * box.width / 640, box.y + (event.y + 0.5) * box.height / 480);
    } else if (event.kind === 'button') {
      await (event.down ? page.mouse.down({button: event.button}) : page.mouse.up({button: event.button}));
    } else if (event.kind === 'shot') shots.set(event.name, await capture(page));
  }
  await sampling;
  return {shots, samples};
}

function checkShots(caseName, shots, dir) {
  for (const [name, picture] of shots) {
    fs.writeFileSync(path.join(dir, 'page-' + name), PNG.sync.write(picture));
    const expected = path.join(dir, 'shots', name);
    const verdict = fs.existsSync(expected) ? samePicture(picture, fs.readFileSync(expected)) : 'no replay shot';
    check(`${caseName}: ${name}`, verdict === true, verdict);
  }
}

function recordedFrames(dir) {
  const names = fs.readdirSync(path.join(dir, 'shots')).filter(n => n.startsWith('frame-'));
  return names.map(n => fs.readFileSync(path.join(dir, 'shots', n)));
}

async function firstAndSecondVisit(browser, url) {
  const context = await browser.createBrowserContext();
  const first = replayFolder('first-visit');
  const firstRun = replay(first, 'first-visit.txt');
  const storedByReplay = fs.readFileSync(path.join(first, 'midas.cfg'));
  let page = await openPage(context, url);
  let t0 = await waitRunning(page);
  const firstVisit = await play(page, parseScript(fs.readFileSync(path.join(scriptsDir, 'first-visit.txt'), 'utf8')), t0);
  checkShots('first visit', firstVisit.shots, first);
  await sleep(400);
  const stored = await page.evaluate(() => localStorage.getItem('diskmag/midas.cfg'));
  check('first visit: the set-up is kept as the replay writes "midas.cfg"',
        stored === storedByReplay.toString('base64'), `${stored} against ${storedByReplay.toString('base64')}`);
  check('first visit: the replay ran to its end', firstRun.exitCode === 124, `exit ${firstRun.exitCode}`);
  await page.close();

  const second = replayFolder('second-visit', storedByReplay);
  const secondRun = replay(second, 'second-visit.txt', ['--record', '3400', '4500']);
  page = await openPage(context, url);
  t0 = await waitRunning(page);
  const secondVisit = await play(page, parseScript(fs.readFileSync(path.join(scriptsDir, 'second-visit.txt'), 'utf8')),
                                 t0, [3550, 4300]);
  checkShots('second visit', secondVisit.shots, second);
  const frames = recordedFrames(second).map(screenPixels);
  const matches = secondVisit.samples.map(sample => frames.findIndex(frame => samePicture(sample, frame) === true));
  const strays = matches.filter(index => index < 0).length;
  check(`second visit: ${matches.length} frames of the held scroll are refreshes of the replay`,
        new Set(matches).size >= 3 && strays === 0, `${strays} are not, ${new Set(matches).size} differ`);

  const end = await waitEnded(page);
  check('a normal visit: no uncaught error, console warning or error, or failed request',
        page.troubles.length === 0, page.troubles.join('; '));
  check('QUIT: the end screen with "read again" and the exit code',
        !end.canvasShown && end.button === 'read again' && end.status === `ended, exit code ${secondRun.exitCode}` &&
          secondRun.exitCode === 0, JSON.stringify(end));
  await page.click('#again');
  t0 = await waitRunning(page);
  const again = await play(page, [{atMs: 800, kind: 'shot', name: 'menu.png'}], t0);
  checkShots('read again', again.shots, second);
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter');
  await page.keyboard.up('AltLeft');
  await sleep(500);
  const fullScreen = await page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
  const afterAltEnter = await play(page, [{atMs: 0, kind: 'shot', name: 'menu.png'}], Date.now());
  checkShots('Alt+Enter goes to the page, not the viewer', afterAltEnter.shots, second);
  check('Alt+Enter: the screen full screen', fullScreen === 'stage', `full screen: ${fullScreen}`);
  await context.close();
  return storedByReplay;
}

async function saveAndPrint(browser, url, config) {
  const context = await browser.createBrowserContext();
  const dir = replayFolder('save-print', config);
  const before = new Set(fs.readdirSync(dir));
  replay(dir, 'save-print.txt');
  const saved = fs.readdirSync(dir).filter(n => !before.has(n) && n !== 'shots');
  const downloads = path.join(workRoot, 'downloads');
  fs.rmSync(downloads, {recursive: true, force: true});
  fs.mkdirSync(downloads);
  const page = await openPage(context, url, config);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior',
                     {behavior: 'allow', downloadPath: downloads, browserContextId: context.id});
  const t0 = await waitRunning(page);
  const run = await play(page, parseScript(fs.readFileSync(path.join(scriptsDir, 'save-print.txt'), 'utf8')), t0);
  checkShots('SAVE and PRINT', run.shots, dir);
  const printed = await page.evaluate(() => {
    const frame = document.getElementById('print-page');
    return frame ? frame.contentDocument.querySelector('pre').textContent : null;
  });
  await waitEnded(page);
  await sleep(500);
  const name = saved[0];
  const ok = saved.length === 1 && fs.existsSync(path.join(downloads, name)) &&
             fs.readFileSync(path.join(downloads, name)).equals(fs.readFileSync(path.join(dir, name)));
  check('SAVE: the download has the name and the bytes the replay saves', ok,
        `replay saved [${saved}], page downloaded [${fs.readdirSync(downloads)}]`);
  const text = saved.length === 1 ? cp437Text(fs.readFileSync(path.join(dir, name))) : '';
  check('PRINT: the print page shows the article as code page 437 text', printed !== null && printed === text,
        printed === null ? 'no print page' : 'text differs');
  await context.close();
}

// The article's bytes as the print page should show them. The articles use these letters and
// blocks of code page 437 beyond ASCII.
const Cp437High = {0x84: 'ä', 0x86: 'å', 0x94: 'ö', 0xb0: '░', 0xb1: '▒', 0xb2: '▓', 0xdb: '█', 0xdc: '▄', 0xdf: '▀'};
function cp437Text(bytes) {
  const text = Array.from(bytes, b => (b < 0x80 ? String.fromCharCode(b) : Cp437High[b] ?? `<0x${b.toString(16)}>`));
  return text.join('').replace(/\r\n?/g, '\n');
}

function wavData(file) {
  const bytes = fs.readFileSync(file);
  let at = 12;
  const chunks = {};
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('latin1', at, at + 4), size = bytes.readUInt32LE(at + 4);
    chunks[id] = bytes.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  const fmt = chunks['fmt '];
  return {rate: fmt.readUInt32LE(4), frameBytes: fmt.readUInt16LE(12), data: chunks.data};
}

async function audio(browser, url, config) {
  const dir = replayFolder('audio', config);
  replay(dir, 'audio.txt', ['--wav', 'audio.wav']);
  const wav = wavData(path.join(dir, 'audio.wav'));
  const wanted = 2 * wav.rate * wav.frameBytes;
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `${url}?tap=${wanted}`, config);
  const t0 = await waitRunning(page);
  await play(page, parseScript(fs.readFileSync(path.join(scriptsDir, 'audio.txt'), 'utf8')), t0);
  await waitEnded(page);
  const tapped = await page.evaluate(() => window.diskmagTap.base64 || null);
  const hash = bytes => createHash('sha256').update(bytes).digest('hex');
  const pageHash = tapped ? hash(Buffer.from(tapped, 'base64')) : 'nothing pulled';
  check(`audio: the first 2 s the page pulls (${wanted} bytes) hash as the replay's --wav`,
        wav.data.length >= wanted && pageHash === hash(wav.data.subarray(0, wanted)), pageHash);
  await context.close();
}

// Each run of presses and releases at most 100 ms apart in the script reaches the page as one burst,
// dispatched in one task so that it arrives within one wait of the viewer: every key must count, as in
// the runner's slower script.
async function quickKeys(browser, url, config) {
  const dir = replayFolder('quick-keys', config);
  const run = replay(dir, 'quick-keys.txt');
  const events = parseScript(fs.readFileSync(path.join(scriptsDir, 'quick-keys.txt'), 'utf8'));
  const context = await browser.createBrowserContext();
  const page = await openPage(context, url, config);
  const t0 = await waitRunning(page);
  const shots = new Map();
  for (let i = 0; i < events.length;) {
    await sleep(t0 + events[i].atMs - Date.now());
    if (events[i].kind === 'shot') {
      shots.set(events[i].name, await capture(page));
      ++i;
      continue;
    }
    const burst = [];
    for (let last = events[i].atMs; i < events.length && events[i].kind !== 'shot' && events[i].atMs - last <= 100;
         last = events[i++].atMs) {
      burst.push([events[i].kind === 'press' ? 'keydown' : 'keyup', puppeteerKey(events[i].key)]);
    }
    await page.evaluate(keys => {
      for (const [type, code] of keys) window.dispatchEvent(new KeyboardEvent(type, {code, key: code, bubbles: true}));
    }, burst);
  }
  checkShots('keys typed again at once', shots, dir);
  const end = await waitEnded(page);
  check('keys typed again at once: Esc twice in an article quits', end.status === 'ended, exit code 0' && run.exitCode === 0,
        `${end.status}, the replay ${run.exitCode}`);
  await context.close();
}

async function fatal(browser, url) {
  const config = Buffer.alloc(13, 0xff);
  const dir = replayFolder('fatal', config);
  const run = replay(dir, 'fatal.txt');
  const context = await browser.createBrowserContext();
  const page = await openPage(context, url, config);
  const end = await waitEnded(page);
  check('a fatal sound-kit error: its message on the end screen and exit code 1',
        end.message === run.stdout && end.message.startsWith('MIDAS Error: ') && end.status === 'ended, exit code 1' &&
          run.exitCode === 1, `${JSON.stringify(end)} against ${JSON.stringify(run)}`);
  await context.close();
}

// Pacing and rest: every picture put is counted against the animation frame that shows it (the page's
// requestAnimationFrame hooked): the frame it was put in, or the next one for a picture put between
// frames, which only the run's first may be; from the start, and while Down is held in an article.
// Then, at rest on the menu, the page asks for no animation frame at all.
async function pacingAndRest(browser, url, config) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(Viewport);
  await page.evaluateOnNewDocument(() => {
    const pacing = window.pacing = {frameTime: null, putsInFrame: new Map(), between: 0, outside: 0, asked: 0};
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = callback => {
      ++pacing.asked;
      return ask(time => {
        // The frame's first callback: the pictures put since the last frame are this frame's too. A task
        // after the frame's callbacks ends it.
        if (pacing.frameTime !== time) {
          pacing.frameTime = time;
          if (pacing.between) pacing.putsInFrame.set(time, pacing.between);
          pacing.between = 0;
          setTimeout(() => { if (pacing.frameTime === time) pacing.frameTime = null; });
        }
        callback(time);
      });
    };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      const frames = pacing.putsInFrame, time = pacing.frameTime;
      if (time === null) ++pacing.between, ++pacing.outside;
      else frames.set(time, (frames.get(time) || 0) + 1);
      return put.apply(this, args);
    };
  });
  await page.evaluateOnNewDocument(text => localStorage.setItem('diskmag/midas.cfg', text),
                                   Buffer.from(config).toString('base64'));
  await page.goto(url);
  await waitRunning(page);
  await sleep(1000);
  await page.keyboard.press('ArrowDown');
  await sleep(400);
  await page.keyboard.press('Enter');
  await sleep(600);
  await page.keyboard.down('ArrowDown');
  await sleep(2000);
  await page.keyboard.up('ArrowDown');
  const held = await page.evaluate(() => {
    const counts = [...window.pacing.putsInFrame.values()];
    return {frames: counts.length, doubled: counts.filter(n => n > 1).length, outside: window.pacing.outside};
  });
  check(`pacing: each of ${held.frames} pictures of the start and a held scroll in an animation frame of its own`,
        held.frames > 60 && held.doubled === 0 && held.outside <= 1,
        `${held.doubled} frames with two or more, ${held.outside} put outside a frame (only the run's first may be)`);
  await page.keyboard.press('Escape');
  await sleep(1000);
  const askedBefore = await page.evaluate(() => window.pacing.asked);
  await sleep(1500);
  const asked = await page.evaluate(() => window.pacing.asked) - askedBefore;
  check('rest: on the menu with nothing held the page asks for no animation frame', asked === 0,
        `${asked} asked for in 1.5 s`);
  await page.mouse.move(700, 500);
  await sleep(300);
  check('rest: the pointer moved wakes it', await page.evaluate(() => window.pacing.asked) > askedBefore + asked);
  await context.close();
}

// The address: a shared link opens the article at its line and a reload keeps it; Back returns from an
// article the reader opened to the menu at its entry and Forward opens it again. Each picture is the one
// the replay's keys give.
async function address(browser, url, config) {
  const dir = replayFolder('address', config);
  replay(dir, 'address.txt');
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `${url}#edito.doc:20`, config);
  const arrivedAt = async (hash, timeout = 15000) => {
    await page.waitForFunction(h => document.getElementById('stage').dataset.address === h.slice(1) &&
                                    location.hash === h, {timeout}, hash);
    await sleep(200);
    return capture(page);
  };
  const expect = async (name, hash, shot) => checkShots(name, new Map([[shot, await arrivedAt(hash)]]), dir);
  await waitRunning(page);
  await expect('a link to #edito.doc:20', '#edito.doc:20', 'edito-20.png');
  await page.reload();
  await waitRunning(page);
  await expect('a reload', '#edito.doc:20', 'edito-20.png');
  await page.keyboard.press('Escape');
  await expect('Esc in the article', '#menu:2', 'back.png');
  await page.keyboard.press('Enter');
  await expect('Enter', '#edito.doc:1', 'edito-1.png');
  await page.goBack();
  await expect('Back', '#menu:2', 'menu-2.png');
  await page.goForward();
  await expect('Forward', '#edito.doc:1', 'edito-1.png');

  const reached = hash => arrivedAt(hash, 3000).then(() => true, () => false);
  await page.keyboard.press('Escape');
  const left = await reached('#menu:2');
  await page.keyboard.press('ArrowDown');
  const moved = await reached('#menu:3');
  await page.keyboard.press('Enter');
  const opened = await reached('#ideas.doc:1');
  await page.goBack();
  const backAgain = await reached('#menu:3');
  check('the history: the band\'s moves replace the menu\'s entry, an article opened is one of its own',
        left && moved && opened && backAgain, `left ${left}, moved ${moved}, opened ${opened}, back ${backAgain}`);
  check('the address: nothing went wrong on the page', page.troubles.length === 0, page.troubles.join('; '));
  await context.close();
}

// A hidden page pauses the music and says so when it is seen again; meanwhile no block of sound is
// pulled, so the music goes on from the sample it stopped at. (The page is hidden by telling it so.)
async function hiddenPage(browser, url, config) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `${url}?tap=100000000`, config);  // every block pulled is counted
  await page.evaluateOnNewDocument(() => {
    window.hiddenForTest = false;
    Object.defineProperty(document, 'hidden', {get: () => window.hiddenForTest});
  });
  await page.reload();
  await waitRunning(page);
  await page.mouse.click(5, 5);  // the gesture that starts the sound
  await sleep(1500);
  const seen = () => page.evaluate(() => ({
    state: Module.diskmagAudio && Module.diskmagAudio.context && Module.diskmagAudio.context.state,
    hint: document.getElementById('sound-hint').textContent,
    status: document.getElementById('status').textContent,
  }));
  const playing = await seen();
  const setHidden = hidden => page.evaluate(h => {
    window.hiddenForTest = h;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  const pulledBefore = await page.evaluate(() => window.diskmagTap.length);
  const hidden = await seen();
  await sleep(1000);
  const pulledHidden = await page.evaluate(() => window.diskmagTap.length) - pulledBefore;
  await setHidden(false);
  await sleep(500);
  const shown = await seen();
  check('a hidden page: the music paused and resumed, with a line saying so',
        playing.state === 'running' && hidden.state === 'suspended' && hidden.status.includes('hidden') &&
          shown.state === 'running' && shown.status === 'running' && /paused/.test(shown.hint) && pulledHidden === 0,
        JSON.stringify({playing, hidden, shown, pulledHidden}));
  await context.close();
}

// The first gesture ends the viewer: nothing is left uncaught, and the end screen says it ended.
async function escFirst(browser, url, config) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, url, config);
  await waitRunning(page);
  await sleep(800);
  await page.keyboard.press('Escape');
  const end = await waitEnded(page);
  await sleep(500);
  check('Esc as the first gesture: ended, no uncaught error, no empty message box',
        end.status === 'ended, exit code 0' && page.troubles.length === 0 && !end.messageShown,
        `${JSON.stringify(end)} ${page.troubles.join('; ')}`);
  await context.close();
}

// Whole multiples counted in the display's pixels: at 125 % and 150 % display scaling and in a windowed
// 1080p browser, every screen pixel is the same whole number of display pixels (the layout's positions
// are 1/64 of a CSS pixel apart), and the picture is the replay's.
async function deviceScaling(browser, url, config) {
  const menu = path.join(workRoot, 'second-visit', 'shots', 'menu.png');
  const cases = [{width: 1920, height: 940, deviceScaleFactor: 1, scale: 1},
                 {width: 1920, height: 970, deviceScaleFactor: 1, scale: 2},
                 {width: 1536, height: 750, deviceScaleFactor: 1.25, scale: 1},
                 {width: 1280, height: 660, deviceScaleFactor: 1.5, scale: 2}];
  const context = await browser.createBrowserContext();
  for (const viewport of cases) {
    const page = await openPage(context, url, config, viewport);
    await waitRunning(page);
    await sleep(800);
    const box = await canvasBox(page);
    const ratio = viewport.deviceScaleFactor;
    const device = [box.x, box.y, box.width, box.height].map(v => v * ratio);
    const whole = device.every(v => Math.abs(v - Math.round(v)) < ratio / 64);
    const name = `scaling at ${viewport.width} x ${viewport.height}, ${ratio * 100} %`;
    check(`${name}: ${viewport.scale}x on whole display pixels`,
          whole && Math.round(device[2]) === 640 * viewport.scale && Math.round(device[3]) === 480 * viewport.scale,
          `canvas at ${device.join(', ')} display pixels`);
    const verdict = samePicture(await captureInDisplayPixels(page, ratio), fs.readFileSync(menu));
    check(`${name}: the menu as the replay has it`, verdict === true, verdict);
    await page.close();
  }
  await context.close();
}

// Opened from the disk, the page says in words that it must be served, and how.
async function fromDisk(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto('file://' + path.join(siteDir, 'index.html'));
  await sleep(500);
  const text = await page.evaluate(() => document.body.innerText);
  check('index.html from the disk says it must be served and how', /must be served/.test(text) &&
        text.includes('tools/run-web'), text.slice(0, 200));
  await context.close();
}

fs.mkdirSync(workRoot, {recursive: true});
const server = await serveSite(siteDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--force-color-profile=srgb', '--disable-background-timer-throttling',
         '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
});
try {
  const config = await firstAndSecondVisit(browser, url);
  await saveAndPrint(browser, url, config);
  await audio(browser, url, config);
  await quickKeys(browser, url, config);
  await fatal(browser, url);
  await accessibility(browser, url, config, dataDir,
                      {check, checkShots, openPage, play, replay, replayFolder, scriptsDir, sleep, waitRunning});
  await publishCases({
    browser, check, serveSite, siteDir, diskmagPath, workRoot, tunesDir, tuneNames: TuneNames, config, replayFolder,
    replay, openPage, waitRunning, waitEnded, play, checkShots, samePicture, wavData,
    script: name => parseScript(fs.readFileSync(path.join(scriptsDir, name), 'utf8')),
  });
  await touchCases({check, replay, replayFolder, openPage, waitRunning, waitEnded, workRoot}, browser, url, config);
  await pacingAndRest(browser, url, config);
  await address(browser, url, config);
  await escFirst(browser, url, config);
  await hiddenPage(browser, url, config);
  await deviceScaling(browser, url, config);
  await fromDisk(browser);
} catch (error) {
  check('the cases ran to their end', false, error.stack);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
