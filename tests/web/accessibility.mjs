// The page as assistive tools read it, in Chromium's accessibility tree: the menu's entries with the
// band's one current, the entry after Down in the live region, the open article's lines after Enter, the
// six commands as buttons by name; and PALETTE CHANGE pressed as a button gives the picture F3 gives.
import fs from 'node:fs';
import path from 'node:path';

import {parseScript} from './script.mjs';

const Commands = ['MAIN', 'MUSIC', 'PALETTE CHANGE', 'SAVE', 'PRINT', 'QUIT'];

// The accessibility tree's nodes, depth first, each with the role and name Chromium gives it and the
// text of the nodes below it.
async function axNodes(page) {
  const nodes = [];
  const walk = node => {
    const below = (node.children ?? []).map(walk).join('');
    nodes.push({role: node.role, name: node.name ?? '', text: (node.role === 'StaticText' ? node.name : '') + below});
    return nodes[nodes.length - 1].text;
  };
  walk(await page.accessibility.snapshot({interestingOnly: false}));
  return nodes;
}

async function currentEntry(page) {
  return page.evaluate(() => document.querySelector('#mirror-view [aria-current]')?.textContent ?? null);
}

// The menu's entries by the issue format's rule: the lines that do not start with a TAB and are not empty,
// their TAB-separated parts joined.
function menuEntries(dataDir) {
  return fs.readFileSync(path.join(dataDir, 'menu.txt'), 'latin1').split('\r\n')
    .filter(line => line !== '' && !line.startsWith('\t'))
    .map(line => line.split('\t').filter(part => part !== '').join(', '));
}

export async function accessibility(browser, url, config, dataDir, h) {
  const dir = h.replayFolder('accessibility', config);
  h.replay(dir, 'accessibility.txt');
  const entries = menuEntries(dataDir);
  const context = await browser.createBrowserContext();
  const page = await h.openPage(context, url, config);
  const t0 = await h.waitRunning(page);
  const events = parseScript(fs.readFileSync(path.join(h.scriptsDir, 'accessibility.txt'), 'utf8'));
  const before = events.filter(e => e.atMs < 1000), down = events.filter(e => e.atMs >= 1000 && e.atMs < 1500);
  const enter = events.filter(e => e.atMs >= 1500 && e.atMs < 2400), after = events.filter(e => e.atMs >= 3000);
  const shots = new Map();

  for (const [name, shot] of (await h.play(page, before, t0)).shots) shots.set(name, shot);
  let nodes = await axNodes(page);
  const items = nodes.filter(n => n.role === 'listitem').map(n => n.text);
  h.check('accessibility: the menu\'s entries are a list', JSON.stringify(items) === JSON.stringify(entries),
          JSON.stringify(items));
  h.check('accessibility: the band\'s entry is the current one', (await currentEntry(page)) === entries[0],
          await currentEntry(page));
  const buttons = nodes.filter(n => n.role === 'button').map(n => n.name);
  h.check('accessibility: the six commands are buttons by name', Commands.every(c => buttons.includes(c)),
          JSON.stringify(buttons));
  const canvas = nodes.find(n => ['img', 'image'].includes(n.role) && n.name.startsWith('The magazine'));
  h.check('accessibility: the canvas has a role and a label', canvas !== undefined,
          JSON.stringify(nodes.filter(n => n.role.startsWith('im'))));

  await h.play(page, down, t0);
  await page.waitForFunction(entry => document.getElementById('mirror-live').textContent.startsWith(entry),
                             {timeout: 2000}, entries[1]).catch(() => {});
  const live = await page.evaluate(() => document.getElementById('mirror-live').textContent);
  h.check('accessibility: the live region says the entry after Down', live === `${entries[1]}, 2 of ${entries.length}`,
          live);
  h.check('accessibility: after Down the second entry is current', (await currentEntry(page)) === entries[1]);

  await h.play(page, enter, t0);
  await h.sleep(300);
  nodes = await axNodes(page);
  const texts = nodes.filter(n => n.role === 'paragraph' || n.role === 'StaticText').map(n => n.name);
  const article = await page.evaluate(() => [...document.querySelectorAll('#mirror-view [role=document] p')]
                                              .map(p => p.textContent));
  h.check('accessibility: the open article\'s lines after Enter', article.length > 20 &&
            texts.includes(article[0]) && texts.includes(article[article.length - 1]) &&
            (await page.evaluate(() => document.querySelector('#mirror-view h2').textContent)) === entries[1],
          `${article.length} lines, first ${JSON.stringify(article[0])}`);

  await h.sleep(t0 + 2400 - Date.now());
  await page.evaluate(() => [...document.querySelectorAll('#mirror-commands button')]
                              .find(b => b.textContent === 'PALETTE CHANGE').click());
  for (const [name, shot] of (await h.play(page, after, t0)).shots) shots.set(name, shot);
  h.checkShots('accessibility: PALETTE CHANGE as a button', shots, dir);

  const focused = [];
  for (let i = 0; i < Commands.length + 4; ++i) {
    await page.keyboard.press('Tab');
    focused.push(await page.evaluate(() => document.activeElement.textContent));
  }
  h.check('accessibility: Tab goes through the six buttons, then the licence links',
          JSON.stringify(focused.slice(0, 6)) === JSON.stringify(Commands) && focused.slice(6).includes('licence'),
          JSON.stringify(focused));
  await context.close();
}
