// The page around the viewer: the canvas's whole-multiple scaling, the start of sound on the first
// gesture, the viewer's folder (its "midas.cfg" kept between visits, every other file it writes, as SAVE
// does, handed to the user as a download), the print page for PRINT, and the end screen with its
// "read again". The viewer (diskmag.js) and the issue loader call in through Module.page; everything else
// stays inside this function, since the viewer's script declares its own globals.
(() => {
'use strict';

const Folder = '/issue';
const ConfigPath = Folder + '/midas.cfg';
const ConfigKey = 'diskmag/midas.cfg';

const element = id => document.getElementById(id);
// The lines beside the screen need this much of a margin (CSS pixels).
const AsideWidth = 160;

let runOutput = [];
let gestured = false;
let running = false;
let viewerReady = false;
let pausedWhileHidden = false;

// Tests ask for the first bytes the audio source gives with ?tap=BYTES.
const tapWanted = Number(new URLSearchParams(location.search).get('tap') || 0);
window.diskmagTap = {wanted: tapWanted, chunks: [], length: 0};

function bytesToBase64(bytes) {
  return btoa(Array.from(bytes, b => String.fromCharCode(b)).join(''));
}

function base64ToBytes(text) {
  return Uint8Array.from(atob(text), c => c.charCodeAt(0));
}

// A browser that keeps no storage for the page (it may refuse it) shows the set-up screen every visit.
function restoreConfig() {
  try {
    const text = localStorage.getItem(ConfigKey);
    if (text !== null) Module.FS.writeFile(ConfigPath, base64ToBytes(text));
  } catch (error) {
    console.warn('no stored sound set-up:', error.message);
  }
}

function keepConfig(bytes) {
  try {
    localStorage.setItem(ConfigKey, bytesToBase64(bytes));
  } catch (error) {
    console.warn('the sound set-up cannot be kept:', error.message);
  }
}

// The viewer replaces a file whole by renaming a finished temporary file over its name.
function watchFolder() {
  const rename = Module.FS.rename;
  Module.FS.rename = (from, to) => {
    rename(from, to);
    const path = to.startsWith('/') ? to : Module.FS.cwd() + '/' + to;
    if (path === ConfigPath) keepConfig(Module.FS.readFile(path));
    else if (path.startsWith(Folder + '/')) download(path.slice(Folder.length + 1), Module.FS.readFile(path));
  };
}

// The screen's place on a stage of w x h CSS pixels, as the window fits it (hosts/screen_geometry.h,
// through the viewer), in the display's own pixels, so that every screen pixel is the same whole number
// of them at any display scaling: {x, y, width, height, whole} for a picture `rows` high.
function fit(w, h, rows, ratio) {
  const at = Module._diskmagFit(Math.round(w * ratio), Math.round(h * ratio), rows) >> 2;
  const [x, y, width, height, whole] = Module.HEAP32.subarray(at, at + 5);
  return {x, y, width, height, whole: whole === 1};
}

// The screen at the largest whole multiple of 640 x 480 that fits; text mode (640 x 400) stands in the
// same 4:3 area with rows of equal height. The lines under the screen move beside it when the margins
// have room for them, so that they take no height from the screen.
function layout() {
  const stage = element('stage');
  const canvas = element('screen');
  // A touch device's layout (touch.js, which runs after this script and asks for a layout itself).
  const touch = window.diskmagTouch;
  if (touch && touch.layout(stage, canvas)) {
    document.body.classList.remove('aside');
    element('lines').style.width = '';
    return;
  }
  if (!viewerReady) return;  // the fit is the viewer's, and the canvas shows nothing before it runs
  const ratio = window.devicePixelRatio || 1;
  const page = fit(document.documentElement.clientWidth, window.innerHeight, 480, ratio);
  const margin = page.x / ratio;
  const aside = page.whole && margin >= AsideWidth;
  document.body.classList.toggle('aside', aside);
  element('lines').style.width = aside ? Math.floor(margin) - 16 + 'px' : '';
  const area = fit(stage.clientWidth, stage.clientHeight, canvas.height, ratio);
  canvas.style.width = layoutLength(area.width, ratio);
  canvas.style.height = layoutLength(area.height, ratio);
  canvas.style.left = layoutLength(onLayoutGrid(area.x, ratio), ratio);
  canvas.style.top = layoutLength(onLayoutGrid(area.y, ratio), ratio);
}

// The browser lays a page out in 1/64 of a CSS pixel, and paints an edge between display pixels as a
// blend of both. A length of whole display pixels is set as the grid's length just above it (a hair
// over, never short of, the last pixel), and a position is moved to the nearest whole display pixel
// that lies on the grid, when one is near.
function layoutLength(displayPixels, ratio) {
  return Math.ceil(displayPixels * 64 / ratio - 1e-6) / 64 + 'px';
}

function onLayoutGrid(displayPixels, ratio) {
  const start = Math.round(displayPixels);
  for (let away = 0; away <= 64; ++away) {
    for (const at of [start - away, start + away]) {
      const grid = at * 64 / ratio;
      if (Math.abs(grid - Math.round(grid)) < 1e-6) return at;
    }
  }
  return start;
}

function say(id, text) {
  element(id).textContent = text;
}

// The sound's worklet (web_audio.cpp): beside the page, or carried inside the single-file page.
function workletModule() {
  const carried = document.querySelector('script[data-file="audio_worklet.js"]');
  if (!carried) return 'audio_worklet.js';
  return URL.createObjectURL(new Blob([atob(carried.textContent.trim())], {type: 'text/javascript'}));
}

// Sound starts in the reader's first gesture, as browsers want it. Only the user's own events count: a
// browser starts sound on those alone, not on the on-screen keys'.
function unlockSound(event) {
  if (gestured || !event.isTrusted) return;
  gestured = true;
  say('sound-hint', '');
  if (Module.diskmagAudio) Module.diskmagAudio.start();
}

// A hidden page pauses the music (its viewer draws nothing, the browser giving it no frames) and the
// music goes on from the same place when the page is seen again.
function hiddenOrShown() {
  const audio = Module.diskmagAudio;
  const context = audio && audio.context;
  if (document.hidden) {
    if (context && context.state === 'running') {
      pausedWhileHidden = true;
      context.suspend();
    }
    say('status', 'paused, the page is hidden');
  } else if (running) {
    say('status', 'running');
    if (pausedWhileHidden) {
      pausedWhileHidden = false;
      context.resume().catch(() => {});
      say('sound-hint', 'the music paused while the page was hidden and goes on from where it stopped');
    }
  }
}

function tapAudio(stream) {
  const tap = window.diskmagTap;
  if (tap.length >= tap.wanted) return;
  const part = stream.slice(0, tap.wanted - tap.length);
  tap.chunks.push(part);
  tap.length += part.length;
  if (tap.length >= tap.wanted) {
    const all = new Uint8Array(tap.length);
    let at = 0;
    for (const chunk of tap.chunks) {
      all.set(chunk, at);
      at += chunk.length;
    }
    tap.base64 = bytesToBase64(all);
  }
}

function download(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The article (its text in Unicode) in a frame of its own; the dialog opens once the viewer has gone on.
function printText(article) {
  const text = article.replace(/\r\n?/g, '\n');
  const old = element('print-page');
  if (old) old.remove();
  const frame = document.createElement('iframe');
  frame.id = 'print-page';
  frame.style.cssText = 'position: absolute; width: 0; height: 0; border: 0; visibility: hidden';
  document.body.appendChild(frame);
  const page = frame.contentDocument;
  page.open();
  page.write('<!DOCTYPE html><html><head><meta charset="utf-8"><title>Driftwood</title>' +
             '<style>pre { font: 10pt/1.25 monospace; tab-size: 8; white-space: pre; }</style></head>' +
             '<body><pre></pre></body></html>');
  page.close();
  page.querySelector('pre').textContent = text;
  setTimeout(() => frame.contentWindow.print(), 0);
}

// Alt+Enter belongs to the page, as it belongs to the window on the desktop: full screen and back.
function fullScreenKey(event) {
  if (!event.altKey || (event.code !== 'Enter' && event.code !== 'NumpadEnter')) return;
  event.stopImmediatePropagation();
  event.preventDefault();
  if (event.type !== 'keydown' || event.repeat) return;
  if (document.fullscreenElement) document.exitFullscreen();
  else element('stage').requestFullscreen();
}

// The end screen: the issue's name, the viewer's last words when it had any, and "read again".
function showEnd(exitCode) {
  running = false;
  element('screen').style.display = 'none';
  element('issue-name').textContent = document.title;
  const message = runOutput.join('\n');
  element('message').textContent = message;
  element('message').hidden = message === '';
  element('end').style.display = 'flex';
  say('status', `ended, exit code ${exitCode}`);
  element('again').focus();
}

// Each run first has its issue put into the viewer's file system (issue_loader.js); one that cannot be
// had ends the run as an issue folder that breaks a rule does. The first run goes to the place the
// address names; "read again" starts at the menu.
function run(event) {
  runOutput = [];
  say('status', 'loading');
  diskmagIssue.prepare().then(folder => {
    running = true;
    shownAddress = '';
    wasTravelling = false;
    element('end').style.display = 'none';
    element('screen').style.display = 'block';
    say('status', 'running');
    layout();
    // Asked before the run starts: its first picture is shown at once and its address must not replace
    // the one the reader brought.
    if (!event) goTo(location.hash);
    return Module.ccall('diskmagRun', 'number', ['string'], [folder], {async: true});
  }, lines => {
    runOutput.push(...lines);
    return 2;
  }).then(exitCode => (diskmagIssue.ended() ? run() : showEnd(exitCode)));
}

// The address follows the reader: an article opened is a new entry of the history (so Back returns to
// the menu and Forward opens it again); scrolling and the menu's moves replace the entry. An address
// the reader brings (a shared link, a reload, Back, Forward) is handed to the viewer, which gets there
// by its own keys; meanwhile the address is left as it is.
let shownAddress = '';
let wasTravelling = false;
let backToMenu = false;  // the viewer left an opened article: the history goes back with it

function goTo(hash) {
  const address = decodeURIComponent(hash.replace(/^#/, ''));
  if (!address) return;
  Module.page.wanted = address;
  Module._diskmagGoTo();
}

function isMenu(address) {
  return address.startsWith('menu:');
}

function followReader(address, travelling) {
  const was = shownAddress, arrived = wasTravelling;
  shownAddress = address;
  wasTravelling = travelling;
  element('stage').dataset.address = travelling ? '' : address;
  if (travelling || !running) return;
  const hash = '#' + address;
  if (arrived) {
    if (location.hash !== hash) history.replaceState(history.state, '', hash);
  } else if (was && isMenu(was) && !isMenu(address)) {
    history.pushState({opened: true}, '', hash);
  } else if (was && !isMenu(was) && isMenu(address) && history.state && history.state.opened) {
    backToMenu = true;
    history.back();
  } else if (location.hash !== hash) {
    history.replaceState(history.state, '', hash);
  }
}

function historyMoved() {
  if (!running) return;
  if (backToMenu) {
    backToMenu = false;
    if (location.hash !== '#' + shownAddress) history.replaceState(history.state, '', '#' + shownAddress);
    return;
  }
  goTo(location.hash);
}

// The viewer's code as compiled from the page's start (index.html), for the viewer's script to run.
function fromCompiled(compiled) {
  return (imports, receive) => {
    compiled.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
      .catch(error => console.error('the viewer cannot start:', error.message));
    return {};
  };
}

window.Module = {
  print: line => runOutput.push(line.replace(/\r$/, '')),
  printErr: line => {  // the problems of an issue folder, for the end screen
    console.error(line);
    runOutput.push(diskmagIssue.shownLine(line));
  },
  onRuntimeInitialized: () => {
    viewerReady = true;
    // The viewer's folder, and the umask a login gives (emscripten's own, 0777, makes new files unreadable).
    Module.FS.mkdir(Folder);
    Module.FS.chdir(Folder);
    Module._umask(0o022);
    restoreConfig();
    watchFolder();
    run();
  },
  page: {
    layout,
    run,
    print: printText,
    address: followReader,
    soundReady: audio => { if (gestured) audio.start(); },
    workletModule,
    audioPulled: tapWanted > 0 ? tapAudio : null,
  },
};

// Opened from the disk, the page's files cannot be fetched (unless it is the single file that carries
// them all): say so, and how to serve them, and keep the viewer's script from asking for them.
if (location.protocol === 'file:' && !document.querySelector('script[data-file]')) {
  element('screen').style.display = 'none';
  element('served').hidden = false;
  say('sound-hint', '');
  say('status', 'not started: the page must be served');
  window.Module = {getPreloadedPackage: (name, size) => new ArrayBuffer(size), instantiateWasm: () => ({})};
  return;
}

// The viewer's code is fetched and compiled while the page's scripts load and run, not after them; a
// page that carries the code inside hands it over as bytes instead (issue_loader.js).
if (window.diskmagCode) Module.instantiateWasm = fromCompiled(window.diskmagCode);

// The stage's size changes with the window's, with full screen and with the lines moving beside it;
// touch.js asks for a new layout with a resize event of its own.
new ResizeObserver(layout).observe(element('stage'));
window.addEventListener('resize', layout);
window.addEventListener('keydown', unlockSound, true);
window.addEventListener('mousedown', unlockSound, true);
window.addEventListener('pointerup', unlockSound, true);
window.addEventListener('keydown', fullScreenKey, true);
window.addEventListener('keyup', fullScreenKey, true);
window.addEventListener('popstate', historyMoved);
document.addEventListener('visibilitychange', hiddenOrShown);
element('screen').addEventListener('contextmenu', event => event.preventDefault());
element('again').addEventListener('click', run);
})();
