// The view for assistive tools, out of sight beside the canvas (the screen itself stays as it is): the
// menu's entries as a list with the band's entry as the current one, or the article's lines with the
// top line as the reading position and drawn art as a picture; a polite live region saying what changed;
// and the six commands as buttons that press the command's key, F1 to F6, as the drawn buttons answer to.
// The viewer (hosts/web/page_mirror.cpp) calls in through Module.page.mirror.
(() => {
'use strict';

const OutOfSight = 'position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0; border: 0; ' +
                   'overflow: hidden; clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap';
const canvas = document.getElementById('screen');
canvas.setAttribute('role', 'img');
canvas.setAttribute('aria-label', 'The magazine\'s screen; its text follows');

const made = (tag, properties = {}, attributes = {}) => {
  const element = Object.assign(document.createElement(tag), properties);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  return element;
};
const mirror = made('div', {id: 'mirror'});
mirror.style.cssText = OutOfSight;
const view = made('section', {id: 'mirror-view'});
const live = made('div', {id: 'mirror-live'}, {'aria-live': 'polite'});
const commands = made('div', {id: 'mirror-commands'}, {role: 'group', 'aria-label': 'Commands'});
mirror.append(view, live, commands);
canvas.after(mirror);

let menu = true;
let items = [];      // the element of each menu entry, or of each article line (a picture's lines share one)
let current = null;  // the element marked as the band's entry or the reading position

function pressKey(code) {
  for (const type of ['keydown', 'keyup'])
    window.dispatchEvent(new KeyboardEvent(type, {code, key: code, bubbles: true, cancelable: true}));
}

function start(names) {
  commands.replaceChildren(...names.map((name, i) => {
    const button = made('button', {type: 'button', textContent: name});
    button.addEventListener('click', () => pressKey('F' + (i + 1)));
    return button;
  }));
}

function text(isMenu, title, lines, kinds) {
  menu = isMenu;
  current = null;
  items = [];
  const heading = made('h2', {textContent: isMenu ? 'Menu' : title});
  let body;
  if (isMenu) {
    body = made('ul', {}, {'aria-label': 'Entries'});
    for (const line of lines) items.push(body.appendChild(made('li', {textContent: line})));
  } else {
    body = made('div', {}, {role: 'document', 'aria-label': title});
    let picture = null, last = null;
    lines.forEach((line, i) => {
      const kind = kinds[i];
      if (kind === 'p') {
        if (!picture) picture = body.appendChild(made('div', {}, {role: 'img', 'aria-label': 'picture'}));
        items.push(picture);
        return;
      }
      picture = null;
      // A blank line has no element of its own: the reading position goes to the line after it.
      if (kind === 't') last = body.appendChild(made('p', {textContent: line.trim()}));
      items.push(kind === 't' ? last : null);
    });
  }
  view.setAttribute('aria-label', isMenu ? 'Menu' : title);
  view.replaceChildren(heading, body);
}

function place(at, said) {
  let item = at >= 0 ? items[at] : null;
  for (let i = at; !menu && !item && i >= 0 && i < items.length; ++i) item = items[i];
  if (item !== current) {
    if (current) current.removeAttribute('aria-current');
    if (item) item.setAttribute('aria-current', menu ? 'true' : 'location');
    current = item;
  }
  if (said) live.textContent = said;
}

// Tab moves through the buttons and the licence links, and Enter or Space presses the one in focus,
// rather than reaching the viewer, which has no use for Tab.
function pageKey(event) {
  const focused = document.activeElement;
  const onControl = focused && focused !== document.body && ['BUTTON', 'A'].includes(focused.tagName);
  const pressing = ['Enter', 'NumpadEnter', 'Space'].includes(event.code);
  if (event.code === 'Tab' || (onControl && pressing)) event.stopImmediatePropagation();
}
window.addEventListener('keydown', pageKey, true);
window.addEventListener('keyup', pageKey, true);

// The run's first task draws the first picture and builds the mirror: the mirror's calls from the first
// one to the next frame are kept, in order, and made right after that frame, so that building and laying
// out the text does not hold the first picture back.
let held = [];  // null once that frame has been shown
function afterFirstFrame(call) {
  return (...args) => {
    if (!held) return call(...args);
    if (!held.length) {
      requestAnimationFrame(() => setTimeout(() => {
        const calls = held;
        held = null;
        for (const [heldCall, heldArgs] of calls) heldCall(...heldArgs);
      }));
    }
    held.push([call, args]);
  };
}

window.Module.page.mirror = {start: afterFirstFrame(start), text: afterFirstFrame(text), place: afterFirstFrame(place)};
})();
