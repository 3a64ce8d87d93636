// A finger's way into the viewer, for phones and tablets: on-screen keys, gestures on the screen, and the
// screen's size beside the keys. Everything a finger does reaches the viewer as the keyboard and mouse
// events the page already takes (DOM events the page's host listens to), so the viewer sees only the keys
// and clicks it knows. The page calls window.diskmagTouch.layout from its own layout.
(() => {
'use strict';

// The on-screen keys: accessible name, KeyboardEvent.code, label, the replay runner's name for the key.
const Keys = [
  ['Up', 'ArrowUp', '↑', 'Up'],
  ['Down', 'ArrowDown', '↓', 'Down'],
  ['Page up', 'PageUp', 'PgUp', 'PageUp'],
  ['Page down', 'PageDown', 'PgDn', 'PageDown'],
  ['Home', 'Home', 'Home', 'Home'],
  ['End', 'End', 'End', 'End'],
  ['Enter', 'Enter', 'Enter', 'Return'],
  ['Esc', 'Escape', 'Esc', 'Escape'],
];
const ReplayName = Object.fromEntries(Keys.map(([, code, , name]) => [code, name]));

// The text window of the 640 x 480 screen, where a tap is Enter (it opens the menu's entry in the band,
// and an article ignores it).
const TextWindow = {left: 80, top: 8, right: 639, bottom: 421};

// Gestures, in CSS pixels and milliseconds.
const SlopPx = 10;           // a finger that moves less than this taps
const TapMs = 500;           // a longer touch without movement is no tap
const FlickMs = 250;         // a movement that ends this soon after the touch began can be a flick...
const FlickSpeed = 0.5;      // ...when at least this fast (px/ms) all the way; a slower one drags
const FlickPx = 40;          // and at least this long
const StillMs = 80;          // a dragging finger that stays still this long releases its key
// The shortest a key is down, as with a finger on a real key: a tap and a flick press it and let go
// this much later, and a quick tap on an on-screen key is held this long.
const KeystrokeMs = 50;

const params = new URLSearchParams(location.search);
// Tests read what the finger sent with ?inputlog: the replay runner's script lines and their times.
const log = params.has('inputlog') ? [] : null;

const coarse = matchMedia('(pointer: coarse)');
const landscape = matchMedia('(orientation: landscape)');
let touched = false;
let pointerPlaced = false;  // a tap on the screen has put the drawn pointer where the finger was

const screen = () => document.getElementById('screen');

function record(line) {
  if (log) log.push({atMs: performance.now(), line});
}

function sendKey(code, pressed) {
  record(`${pressed ? 'press' : 'release'} ${ReplayName[code]}`);
  window.dispatchEvent(new KeyboardEvent(pressed ? 'keydown' : 'keyup', {code, key: code, bubbles: true}));
}

function keystroke(code) {
  sendKey(code, true);
  setTimeout(() => sendKey(code, false), KeystrokeMs);
}

// The page's host reads a mouse event's position in whole CSS pixels, as the screen pixel under it.
function screenPoint(clientX, clientY) {
  const r = screen().getBoundingClientRect();
  return {x: Math.floor((clientX - r.left) * 640 / r.width), y: Math.floor((clientY - r.top) * 480 / r.height)};
}

// A mouse event at a whole CSS pixel; the runner's script line names the screen pixel the host takes.
function sendMouse(type, clientX, clientY) {
  const at = screenPoint(clientX, clientY);
  record(type === 'mousemove' ? `move ${at.x} ${at.y}` : `button left ${type === 'mousedown' ? 'down' : 'up'}`);
  const init = {clientX, clientY, button: 0, buttons: type === 'mousedown' ? 1 : 0, bubbles: true};
  screen().dispatchEvent(new MouseEvent(type, init));
}

function graphicsMode() {
  return screen().height === 480;
}

// Keeps the drawn pointer off the text: it rests in the top-left corner, left of the text, until a tap
// puts it elsewhere.
function restPointer() {
  if (pointerPlaced || !graphicsMode()) return;
  const r = screen().getBoundingClientRect();
  sendMouse('mousemove', Math.ceil(r.left), Math.ceil(r.top));
  pointerPlaced = true;
}

// The keys: a key is down while a finger (or the mouse) holds it, and focus never moves to it, so that a
// keyboard's Enter and arrows keep going to the viewer.
function makeKeys() {
  const panel = document.createElement('div');
  panel.id = 'touch-keys';
  panel.setAttribute('role', 'group');
  panel.setAttribute('aria-label', 'Keys');
  for (const [name, code, label] of Keys) {
    const key = document.createElement('button');
    key.type = 'button';
    key.tabIndex = -1;
    key.className = 'touch-key';
    key.dataset.code = code;
    key.setAttribute('aria-label', name);
    key.textContent = label;
    let pointer = null, pressedAt = 0;
    const release = () => {
      if (pointer === null) return;
      pointer = null;
      key.classList.remove('held');
      setTimeout(() => sendKey(code, false), Math.max(0, pressedAt + KeystrokeMs - performance.now()));
    };
    key.addEventListener('pointerdown', event => {
      event.preventDefault();  // no focus, no emulated mouse events
      if (pointer !== null) return;
      pointer = event.pointerId;
      key.setPointerCapture(pointer);
      key.classList.add('held');
      restPointer();
      sendKey(code, true);
      pressedAt = performance.now();
    });
    key.addEventListener('pointerup', release);
    key.addEventListener('pointercancel', release);
    key.addEventListener('lostpointercapture', release);
    // A click with no pointer (a screen reader's, or a switch's) is a press and a release.
    key.addEventListener('click', event => {
      if (event.detail === 0 && pointer === null) keystroke(code);
    });
    key.addEventListener('contextmenu', event => event.preventDefault());
    panel.appendChild(key);
  }
  return panel;
}

// One finger on the screen at a time; a second one is ignored.
let gesture = null;

function holdKey(code) {
  if (gesture.held === code) return;
  if (gesture.held) sendKey(gesture.held, false);
  gesture.held = code;
  if (code) sendKey(code, true);
}

function stillTimer() {
  clearTimeout(gesture.still);
  gesture.still = setTimeout(() => holdKey(null), StillMs);
}

function tap(touch) {
  if (!graphicsMode()) return;
  const clientX = Math.round(touch.clientX), clientY = Math.round(touch.clientY);
  const {x, y} = screenPoint(clientX, clientY);
  if (x >= TextWindow.left && x <= TextWindow.right && y >= TextWindow.top && y <= TextWindow.bottom) {
    restPointer();
    keystroke('Enter');
    return;
  }
  sendMouse('mousemove', clientX, clientY);
  sendMouse('mousedown', clientX, clientY);
  setTimeout(() => sendMouse('mouseup', clientX, clientY), KeystrokeMs);
  pointerPlaced = true;
}

function touchStart(event) {
  event.preventDefault();  // no emulated mouse events, no page scroll or zoom
  if (gesture) return;
  const touch = event.changedTouches[0];
  gesture = {id: touch.identifier, x0: touch.clientX, y0: touch.clientY, t0: event.timeStamp,
             lastY: touch.clientY, lastT: event.timeStamp, moved: false, dragging: false, held: null, still: 0};
}

function ownTouch(event) {
  return gesture && Array.from(event.changedTouches).find(t => t.identifier === gesture.id);
}

function touchMove(event) {
  event.preventDefault();
  const touch = ownTouch(event);
  if (!touch) return;
  const y = touch.clientY, t = event.timeStamp;
  if (!gesture.moved && Math.hypot(touch.clientX - gesture.x0, y - gesture.y0) < SlopPx) return;
  gesture.moved = true;
  const speed = Math.abs(y - gesture.lastY) / Math.max(t - gesture.lastT, 1);
  if (!gesture.dragging && (t - gesture.t0 >= FlickMs || speed < FlickSpeed)) gesture.dragging = true;
  if (gesture.dragging && y !== gesture.lastY) {
    restPointer();
    // The text follows the finger: a finger going up brings in the lines below.
    holdKey(y < gesture.lastY ? 'ArrowDown' : 'ArrowUp');
    stillTimer();
  }
  gesture.lastY = y;
  gesture.lastT = t;
}

function touchEnd(event) {
  event.preventDefault();
  const touch = ownTouch(event);
  if (!touch) return;
  const g = gesture;
  gesture = null;
  clearTimeout(g.still);
  if (g.held) sendKey(g.held, false);
  const dy = touch.clientY - g.y0;
  if (!g.moved) {
    if (event.type === 'touchend' && event.timeStamp - g.t0 < TapMs) tap(touch);
  } else if (!g.dragging && event.type === 'touchend' && Math.abs(dy) >= FlickPx) {
    restPointer();
    keystroke(dy < 0 ? 'PageDown' : 'PageUp');
  }
}

function touchMode() {
  return touched || coarse.matches;
}

function update() {
  const on = touchMode();
  if (document.documentElement.classList.contains('touch') === on) return;
  document.documentElement.classList.toggle('touch', on);
  const hint = document.getElementById('sound-hint');
  if (on && hint.textContent) hint.textContent = 'tap for sound';
  window.dispatchEvent(new Event('resize'));  // the page lays the screen out again
}

// The screen's size on a touch device: the largest 4:3 area beside (landscape) or above (portrait) the
// keys. A whole multiple of 640 x 480 device pixels is drawn sharp when it fills at least 90 % of the
// width; otherwise the browser scales the picture smoothly to the full width, which keeps every column
// as wide as the next (a sharp scale by a fraction would draw some columns one device pixel wider).
// Returns false when the page lays the screen out itself.
function layout(stage, canvas) {
  if (!touchMode()) return false;
  const keys = document.getElementById('touch-keys');
  const beside = landscape.matches;
  const style = getComputedStyle(stage);
  const px = name => parseFloat(style[name]) || 0;
  const w = stage.clientWidth - px('paddingLeft') - px('paddingRight') -
            (beside ? keys.offsetWidth + px('columnGap') : 0);
  const h = stage.clientHeight - px('paddingTop') - px('paddingBottom') -
            (beside ? 0 : keys.offsetHeight + px('rowGap'));
  const ratio = window.devicePixelRatio || 1;
  const devW = Math.floor(Math.min(w, h * 4 / 3) * ratio / 4) * 4;
  const whole = Math.floor(devW / 640) * 640;
  const sharp = whole > 0 && whole >= 0.9 * devW;
  const areaW = sharp ? whole : devW;
  canvas.style.width = areaW / ratio + 'px';
  canvas.style.height = areaW * 3 / 4 / ratio + 'px';
  canvas.classList.toggle('smooth', !sharp);
  return true;
}

window.diskmagTouch = {layout, log};

const stage = document.getElementById('stage');
stage.appendChild(makeKeys());
const canvas = screen();
canvas.addEventListener('touchstart', touchStart, {passive: false});
canvas.addEventListener('touchmove', touchMove, {passive: false});
canvas.addEventListener('touchend', touchEnd, {passive: false});
canvas.addEventListener('touchcancel', touchEnd, {passive: false});
window.addEventListener('touchstart', () => {
  touched = true;
  update();
}, {capture: true, passive: true});
coarse.addEventListener('change', update);
// The viewer puts the pointer in the middle of the screen when it starts: at once in the first picture
// of its graphics mode, at the first touch after a "read again" (its picture is of the same size).
new MutationObserver(() => {
  pointerPlaced = false;
  if (touchMode()) restPointer();
}).observe(canvas, {attributes: true, attributeFilter: ['height']});
document.getElementById('again').addEventListener('click', () => { pointerPlaced = false; });
update();
})();
