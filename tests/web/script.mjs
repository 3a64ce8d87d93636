// Scripts of the replay runner's form, and its key names (SDL's) as the browser's keys.
const Keys = {
  Return: 'Enter', Escape: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
  PageUp: 'PageUp', PageDown: 'PageDown', Home: 'Home', End: 'End', Space: 'Space', Tab: 'Tab',
  'Left Shift': 'ShiftLeft', 'Right Shift': 'ShiftRight',
};

export function puppeteerKey(name) {
  if (Keys[name]) return Keys[name];
  if (/^F([1-9]|1[0-2])$/.test(name)) return name;
  if (/^[A-Z]$/.test(name)) return 'Key' + name;
  if (/^[0-9]$/.test(name)) return 'Digit' + name;
  throw new Error(`no browser key for '${name}'`);
}

export function parseScript(text) {
  const events = [];
  for (const line of text.split('\n')) {
    const trimmed = line.trim();
    if (!trimmed || trimmed.startsWith('#')) continue;
    const [at, verb, ...rest] = trimmed.split(/\s+/);
    const event = {atMs: Number(at), kind: verb};
    if (verb === 'press' || verb === 'release') event.key = rest.join(' ');
    else if (verb === 'move') [event.x, event.y] = rest.map(Number);
    else if (verb === 'button') [event.button, event.down] = [rest[0], rest[1] === 'down'];
    else if (verb === 'shot') event.name = rest[0];
    else throw new Error(`the page cannot play '${trimmed}'`);
    events.push(event);
  }
  return events;
}
