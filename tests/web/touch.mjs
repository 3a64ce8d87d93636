// The page on a phone: Chromium's touch emulation at 390 x 844 and 3 device pixels, with no keyboard or
// mouse. Fingers on the on-screen keys and the screen; the page notes every key and click they sent
// (?inputlog), the replay runner plays those, and each picture read back from the canvas must equal the
// runner's shot at the same moment. Also: the six buttons by taps, portrait and landscape, the end
// screen, sound from the first tap, and the keys hidden and never focused with a mouse and keyboard.
import fs from 'node:fs';
import path from 'node:path';

import {PNG} from 'pngjs';

import {samePicture} from './pictures.mjs';

const Phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const KeyNames = ['Up', 'Down', 'Page up', 'Page down', 'Home', 'End', 'Enter', 'Esc'];
// The six buttons' middles, MAIN to QUIT, in screen pixels.
const Buttons = {main: 83, music: 136, palette: 190, save: 243, print: 295, quit: 348};
const ButtonRow = 460;
const TextWindowLeft = 80;
const RefreshMs = 1000 / 60;
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// One run of the page on the phone: fingers, and the canvas's pictures with their times.
class Finger {
  constructor(page) {
    this.page = page;
    this.shots = new Map();
    this.shotLines = [];
  }

  async begin() {
    this.startMs = await this.page.evaluate(() => performance.now());
  }

  async screenBox() {
    return this.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
  }

  async screenPoint(x, y) {
    const box = await this.screenBox();
    return {x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480};
  }

  async keyCentre(name) {
    const box = await (await this.page.$(`#touch-keys [aria-label="${name}"]`)).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
  }

  async key(name) {
    await this.page.touchscreen.tap(...await this.keyCentre(name));
    await sleep(400);
  }

  // Holds the key for ms, then runs whileHeld, then lets go.
  async hold(name, ms, whileHeld = async () => {}) {
    await this.page.touchscreen.touchStart(...await this.keyCentre(name));
    await sleep(ms);
    await whileHeld();
    await this.page.touchscreen.touchEnd();
    await sleep(800);
  }

  async tap(x, y) {
    const at = await this.screenPoint(x, y);
    await this.page.touchscreen.tap(at.x, at.y);
    await sleep(500);
  }

  // A vertical movement from screen row y over dy screen pixels (up when negative) in steps.
  async stroke(y, dy, steps, stepMs) {
    const from = await this.screenPoint(320, y), to = await this.screenPoint(320, y + dy);
    await this.page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= steps; ++i) {
      await sleep(stepMs);
      await this.page.touchscreen.touchMove(from.x, from.y + (to.y - from.y) * i / steps);
    }
    await this.page.touchscreen.touchEnd();
    await sleep(800);
  }

  flick(dy) {
    return this.stroke(240, dy, 3, 0);
  }

  drag(dy) {
    return this.stroke(300, dy, 16, 30);
  }

  // What the finger sent since the last call.
  async lastSent() {
    const sent = await this.page.evaluate(from => window.diskmagTouch.log.slice(from), this.seen || 0);
    this.seen = (this.seen || 0) + sent.length;
    return sent;
  }

  async shot(name) {
    const {atMs, url} = await this.page.evaluate(() => ({
      atMs: performance.now(), url: document.getElementById('screen').toDataURL('image/png'),
    }));
    this.shots.set(name, PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64')));
    this.shotLines.push({atMs, line: `shot ${name}`});
  }

  async timeline() {
    const sent = await this.page.evaluate(() => window.diskmagTouch.log);
    return [...sent, ...this.shotLines].sort((a, b) => a.atMs - b.atMs)
      .map(({atMs, line}) => ({atMs: atMs - this.startMs, line}));
  }
}

// The releases of keys held longer than a keystroke: drags and held on-screen keys.
function heldReleases(timeline) {
  const pressedAt = new Map(), holds = [];
  timeline.forEach(({atMs, line}, index) => {
    const [verb, key] = line.split(' ');
    if (verb === 'press') pressedAt.set(key, atMs);
    if (verb === 'release' && atMs - pressedAt.get(key) > 100) holds.push(index);
  });
  return holds;
}

// The runner plays what the finger sent and shoots when the page's canvas was read, every shot must be
// equal. The page's refreshes follow the browser's frames, and it skips those a late frame missed, so a
// key held across many of them may be seen for a few refreshes more or less than the runner's clock
// gives the same milliseconds: before a shot, the last held key's release may move by up to eight
// refreshes, the nearest that makes the shot equal.
async function checkAgainstReplay(harness, caseName, finger, dir) {
  const timeline = await finger.timeline();
  const holds = heldReleases(timeline);
  const shots = timeline.filter(({line}) => line.startsWith('shot '))
    .map(({atMs, line}) => ({atMs, name: line.slice(5)}));
  const initial = new Set(fs.readdirSync(dir));
  // Each run in the folder as it was: no "midas.cfg" or saved article from the run before.
  const verdictsWith = shifts => {
    for (const name of fs.readdirSync(dir)) if (!initial.has(name)) fs.rmSync(path.join(dir, name), {recursive: true});
    const script = timeline.map(({atMs, line}, index) => ({atMs: Math.round(atMs + (shifts.get(index) || 0)), line}))
      .sort((a, b) => a.atMs - b.atMs).map(({atMs, line}) => `${atMs} ${line}`);
    const scriptFile = path.join(dir, 'finger.txt');
    fs.writeFileSync(scriptFile, script.join('\n') + '\n');
    fs.rmSync(path.join(dir, 'shots'), {recursive: true, force: true});
    fs.mkdirSync(path.join(dir, 'shots'));
    harness.replay(dir, scriptFile);
    return shots.map(({name}) => {
      const expected = path.join(dir, 'shots', name);
      if (!fs.existsSync(expected)) return 'no replay shot';
      return samePicture(finger.shots.get(name), fs.readFileSync(expected));
    });
  };
  const shifts = new Map();
  let verdicts = verdictsWith(shifts);
  shots.forEach((shot, index) => {
    const before = holds.filter(hold => timeline[hold].atMs < shot.atMs &&
                                        (index === 0 || timeline[hold].atMs > shots[index - 1].atMs));
    if (verdicts[index] === true || before.length === 0) return;
    for (let refreshes = 1; refreshes <= 8 && verdicts[index] !== true; ++refreshes) {
      for (const sign of [-1, 1]) {
        const tried = new Map(shifts).set(before.at(-1), sign * refreshes * RefreshMs);
        const these = verdictsWith(tried);
        if (these[index] !== true) continue;
        shifts.set(before.at(-1), sign * refreshes * RefreshMs);
        verdicts = these;
        break;
      }
    }
  });
  verdictsWith(shifts);  // the runner's shots beside the page's, as the check saw them
  shots.forEach(({name}, index) => {
    fs.writeFileSync(path.join(dir, 'page-' + name), PNG.sync.write(finger.shots.get(name)));
    harness.check(`${caseName}: ${name}`, verdicts[index] === true, verdicts[index]);
  });
}

function keysState(page) {
  return page.evaluate(() => {
    const keys = Array.from(document.querySelectorAll('#touch-keys button'));
    const panel = document.getElementById('touch-keys');
    return {
      names: keys.map(k => k.getAttribute('aria-label')),
      shown: getComputedStyle(panel).display !== 'none',
      focused: keys.includes(document.activeElement),
      tabbable: keys.filter(k => k.tabIndex >= 0).length,
      smallest: Math.min(...keys.map(k => Math.min(k.offsetWidth, k.offsetHeight))),
    };
  });
}

async function geometry(page) {
  return page.evaluate(() => {
    const box = id => {
      const r = document.getElementById(id).getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
    };
    const canvas = document.getElementById('screen');
    return {
      screen: box('screen'), keys: box('touch-keys'), ratio: devicePixelRatio,
      width: innerWidth, height: innerHeight, scrollWidth: document.scrollingElement.scrollWidth,
      rendering: getComputedStyle(canvas).imageRendering,
      touchAction: [canvas, ...document.querySelectorAll('#touch-keys button')]
        .map(element => getComputedStyle(element).touchAction),
      viewport: document.querySelector('meta[name="viewport"]').content,
    };
  });
}

// Columns stay even: a whole multiple of 640 device pixels drawn sharp, or any width scaled smoothly.
function evenColumns(g) {
  const devices = Math.round(g.screen.width * g.ratio);
  return devices % 640 === 0 || g.rendering === 'auto';
}

function checkLayout(harness, name, g, landscape) {
  const inside = b => b.left >= 0 && b.top >= 0 && b.right <= g.width + 0.5 && b.bottom <= g.height + 0.5;
  const apart = landscape ? g.keys.left >= g.screen.right : g.keys.top >= g.screen.bottom;
  const wide = landscape ? g.screen.height >= 0.6 * g.height : g.screen.width >= 0.9 * g.width;
  const noBrowserGestures = g.touchAction.every(action => action === 'none');
  harness.check(`${name}: the screen ${landscape ? 'tall' : 'at 90 % of the width or more'}, the keys ` +
                `${landscape ? 'beside' : 'below'} it, both in view, columns even, no sideways scroll, ` +
                'no browser zoom or scroll on them', inside(g.screen) && inside(g.keys) && apart && wide &&
                  evenColumns(g) && g.scrollWidth <= g.width && noBrowserGestures, JSON.stringify(g));
}

// What each gesture stands for: a key's press and release, or (drag) one or more of a key's.
const FirstVisitSteps = [
  ['a tap in the menu\'s text window', f => f.tap(300, 300), 'tapped-open.png', 'Return'],
  ['a flick up', f => f.flick(-200), 'flicked.png', 'PageDown'],
  ['the Page down key', f => f.key('Page down'), 'paged.png', 'PageDown'],
  ['a flick down', f => f.flick(200), 'flicked-back.png', 'PageUp'],
  ['a drag up', f => f.drag(-60), 'dragged.png', 'Down held'],
  ['the Esc key', f => f.key('Esc'), null, 'Escape'],
  ['the Down key', f => f.key('Down'), null, 'Down'],
  ['the Enter key', f => f.key('Enter'), 'enter-open.png', 'Return'],
  ['the Down key held', f => f.hold('Down', 600), 'held-down.png', 'Down for 600 ms'],
  ['a drag up', f => f.drag(-60), 'dragged-again.png', 'Down held'],
  ['a drag down', f => f.drag(40), 'dragged-back.png', 'Up held'],
];

function sends(sent, stands) {
  const [key, how] = stands.split(' ');
  const pairs = sent.length >= 2 && sent.length % 2 === 0 && sent.every(({line}, i) =>
    line === `${i % 2 ? 'release' : 'press'} ${key}`);
  if (how === 'held') return pairs;
  if (how === 'for') return pairs && sent.length === 2 && sent[1].atMs - sent[0].atMs >= 550;
  return pairs && sent.length === 2;
}

// When the menu shows, the drawn pointer goes to the top-left corner, off the text.
async function checkPointerRests(harness, finger) {
  const moves = (await finger.lastSent()).filter(({line}) => line.startsWith('move '));
  harness.check('phone: the drawn pointer goes off the text when the menu shows',
                moves.length === 1 && Number(moves[0].line.split(' ')[1]) < TextWindowLeft,
                moves.map(({line}) => line).join(', '));
}

async function tapText(harness, finger) {
  await finger.tap(300, 300);
  const sent = await finger.lastSent();
  harness.check('phone: a tap in the text window sends Return', sends(sent, 'Return'),
                sent.map(({line}) => line).join(', '));
}

// A tap on a button is a click there: the pointer moved onto it, the left button down and up.
async function tapButton(harness, finger, name) {
  await finger.tap(Buttons[name], ButtonRow);
  const sent = (await finger.lastSent()).map(({line}) => line);
  const [verb, x, y] = sent.length === 3 ? sent[0].split(' ').map(w => (isNaN(w) ? w : Number(w))) : [];
  harness.check(`phone: a tap on ${name.toUpperCase()} is a click there`,
                verb === 'move' && Math.abs(x - Buttons[name]) <= 2 && Math.abs(y - ButtonRow) <= 2 &&
                  sent[1] === 'button left down' && sent[2] === 'button left up', sent.join(', '));
}

async function firstVisit(harness, browser, url) {
  const context = await browser.createBrowserContext();
  const page = await harness.openPage(context, url + '?inputlog', undefined, Phone);
  await harness.waitRunning(page);
  const finger = new Finger(page);
  await finger.begin();
  await sleep(500);
  const keys = await keysState(page);
  harness.check('phone: eight on-screen keys with their names, large enough for a thumb, outside the tab order',
                keys.shown && keys.names.join() === KeyNames.join() && keys.smallest >= 48 && keys.tabbable === 0,
                JSON.stringify(keys));
  const g = await geometry(page);
  checkLayout(harness, 'phone portrait', g, false);
  harness.check('phone: the viewport meta tag takes the device width at scale 1',
                /width=device-width/.test(g.viewport) && /initial-scale=1\b/.test(g.viewport), g.viewport);
  // Sound waits for the finger's lift: a browser allows it from a touch's end, not from its start.
  const hint = () => page.evaluate(() => document.getElementById('sound-hint').textContent);
  const hints = [await hint()];
  await finger.shot('setup.png');
  await finger.hold('Enter', 50, async () => hints.push(await hint()));
  hints.push(await hint());
  await finger.key('Down');  // the set-up screen's next choice, and back
  await finger.shot('setup-down.png');
  await finger.key('Up');
  for (let i = 1; i < 6; ++i) await finger.key('Enter');
  await sleep(800);
  const state = await page.evaluate(() => (Module.diskmagAudio ? Module.diskmagAudio.context.state : 'no audio'));
  harness.check('phone: sound starts with the first tap, as the finger lifts',
                hints[0] !== '' && hints[1] !== '' && hints[2] === '' && state === 'running',
                `the hint ${JSON.stringify(hints)}; sound ${state}`);
  await checkPointerRests(harness, finger);
  await finger.shot('menu.png');
  for (const [what, action, shot, stands] of FirstVisitSteps) {
    await action(finger);
    if (shot) await finger.shot(shot);
    const sent = await finger.lastSent();
    harness.check(`phone: ${what} sends ${stands}`, sends(sent, stands), sent.map(({line}) => line).join(', '));
  }
  const focus = await keysState(page);
  harness.check('phone: tapped keys never take the focus', !focus.focused, JSON.stringify(focus));
  const dir = harness.replayFolder('phone-first-visit');
  await checkAgainstReplay(harness, 'phone first visit', finger, dir);

  await page.setViewport({...Phone, width: Phone.height, height: Phone.width});
  await sleep(500);
  checkLayout(harness, 'phone landscape', await geometry(page), true);
  await context.close();
}

async function sixButtons(harness, browser, url, config) {
  const context = await browser.createBrowserContext();
  const downloads = path.join(harness.workRoot, 'phone-downloads');
  fs.rmSync(downloads, {recursive: true, force: true});
  fs.mkdirSync(downloads);
  const page = await harness.openPage(context, url + '?inputlog', config, Phone);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior',
                     {behavior: 'allow', downloadPath: downloads, browserContextId: context.id});
  await harness.waitRunning(page);
  const finger = new Finger(page);
  await finger.begin();
  await sleep(800);
  await checkPointerRests(harness, finger);
  // The first gesture of the visit on an on-screen key: its press comes before the browser allows sound.
  await finger.key('Down');
  await finger.lastSent();
  const state = await page.evaluate(() => Module.diskmagAudio.context.state);
  harness.check('phone: sound starts with the first tap on a key', state === 'running', state);
  for (const [button, shot] of [['text', null], ['main', 'main.png'], ['text', null], ['music', 'music.png'],
                                ['palette', 'palette.png'], ['save', null], ['print', 'print.png']]) {
    await (button === 'text' ? tapText(harness, finger) : tapButton(harness, finger, button));
    if (shot) await finger.shot(shot);
  }
  const printed = await page.evaluate(() => document.getElementById('print-page') !== null);
  await tapButton(harness, finger, 'quit');
  const end = await harness.waitEnded(page);
  const g = await page.evaluate(() => ({
    right: document.getElementById('end').getBoundingClientRect().right, width: innerWidth,
    scrollWidth: document.scrollingElement.scrollWidth,
  }));

  const dir = harness.replayFolder('phone-buttons', config);
  const before = new Set(fs.readdirSync(dir));
  await checkAgainstReplay(harness, 'phone buttons', finger, dir);
  const saved = fs.readdirSync(dir).filter(n => !before.has(n) && n !== 'finger.txt' && !n.startsWith('page-'));
  const same = saved.length === 1 && fs.existsSync(path.join(downloads, saved[0])) &&
               fs.readFileSync(path.join(downloads, saved[0])).equals(fs.readFileSync(path.join(dir, saved[0])));
  harness.check('phone: a tap on SAVE downloads what the replay saves, PRINT opens the print page',
                same && printed, `replay saved [${saved}], page downloaded [${fs.readdirSync(downloads)}]`);
  harness.check('phone: a tap on QUIT ends with exit code 0, the end screen within the width',
                end.status === 'ended, exit code 0' && g.right <= g.width && g.scrollWidth <= g.width,
                JSON.stringify({end, g}));
  await context.close();
}

// With a mouse and keyboard the keys stay out of the way (and so out of reach of the focus).
async function desktop(harness, browser, url, config) {
  const context = await browser.createBrowserContext();
  const page = await harness.openPage(context, url, config);
  await harness.waitRunning(page);
  await page.mouse.click(10, 10);
  await page.keyboard.press('ArrowDown');
  const keys = await keysState(page);
  harness.check('desktop: no on-screen keys with a mouse and keyboard', !keys.shown, JSON.stringify(keys));
  await context.close();
}

export async function touchCases(harness, browser, url, config) {
  await firstVisit(harness, browser, url);
  await sixButtons(harness, browser, url, config);
  await desktop(harness, browser, url, config);
}
