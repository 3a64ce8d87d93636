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
let runOutput = [];
let gestured = false;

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

// The largest whole multiple of 640 x 480 that fits; text mode (640 x 400) fills the same 4:3 area.
function layout() {
  const stage = element('stage');
  const canvas = element('screen');
  if (window.diskmagTouch.layout(stage, canvas)) return;
  const w = stage.clientWidth, h = stage.clientHeight;
  const scale = Math.floor(Math.min(w / 640, h / 480));
  let areaW = 640 * scale, areaH = 480 * scale;
  if (scale < 1) {
    areaW = Math.min(w, Math.floor(h * 4 / 3));
    areaH = Math.floor(areaW * 3 / 4);
  }
  canvas.style.width = areaW + 'px';
  canvas.style.height = areaH + 'px';
}

// Only the user's own events count: a browser starts sound on those alone, not on the on-screen keys'.
function unlockSound(event) {
  if (gestured || !event.isTrusted) return;
  gestured = true;
  element('sound-hint').textContent = '';
  if (Module.diskmagAudio) Module.diskmagAudio.context.resume();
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

function showEnd(exitCode) {
  element('screen').style.display = 'none';
  element('message').textContent = runOutput.join('\n');
  element('end').style.display = 'flex';
  element('status').textContent = 'exit code ' + exitCode;
  element('again').focus();
}

// Each run first has its issue put into the viewer's file system (issue_loader.js); one that cannot be
// had ends the run as an issue folder that breaks a rule does.
function run() {
  runOutput = [];
  element('status').textContent = 'loading';
  diskmagIssue.prepare().then(folder => {
    element('end').style.display = 'none';
    element('screen').style.display = 'block';
    element('status').textContent = 'running';
    layout();
    return Module.ccall('diskmagRun', 'number', ['string'], [folder], {async: true});
  }, lines => {
    runOutput.push(...lines);
    return 2;
  }).then(exitCode => (diskmagIssue.ended() ? run() : showEnd(exitCode)));
}

window.Module = {
  print: line => runOutput.push(line.replace(/\r$/, '')),
  printErr: line => {  // the problems of an issue folder, for the end screen
    console.error(line);
    runOutput.push(diskmagIssue.shownLine(line));
  },
  onRuntimeInitialized: () => {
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
    soundReady: context => { if (gestured) context.resume(); },
    audioPulled: tapWanted > 0 ? tapAudio : null,
  },
};

window.addEventListener('resize', layout);
window.addEventListener('keydown', unlockSound, true);
window.addEventListener('mousedown', unlockSound, true);
window.addEventListener('pointerup', unlockSound, true);
window.addEventListener('keydown', fullScreenKey, true);
window.addEventListener('keyup', fullScreenKey, true);
element('screen').addEventListener('contextmenu', event => event.preventDefault());
element('again').addEventListener('click', run);
})();
