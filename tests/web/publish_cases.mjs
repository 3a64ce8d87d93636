// Published issues in Chromium against the replay runner of the same folder: an exported issue with an
// edited article and menu published by `diskmag --publish` into a site beside the built-in issue, its
// shelf, its pictures and first seconds of sound, ?issue=URL, the same issue as one HTML file opened
// from file://, and a broken folder, refused by --publish and shown by the page's folder picker and
// when dropped onto the page.
import {spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const sha256 = bytes => createHash('sha256').update(bytes).digest('hex');

// Every file under the folder with a hash of its bytes, to tell that nothing changed.
function snapshot(dir) {
  if (!fs.existsSync(dir)) return 'missing';
  return fs.readdirSync(dir, {recursive: true}).sort().map(name => {
    const file = path.join(dir, name);
    return fs.statSync(file).isFile() ? `${name} ${sha256(fs.readFileSync(file))}` : name;
  }).join('\n');
}

export async function publishCases(h) {
  const {browser, check, serveSite, siteDir, diskmagPath, workRoot, config} = h;
  const root = path.join(workRoot, 'publish');
  fs.rmSync(root, {recursive: true, force: true});
  fs.mkdirSync(root);
  const diskmag = (args, cwd = root) => {
    const result = spawnSync(diskmagPath, args, {cwd, encoding: 'latin1'});
    return {exitCode: result.status, stdout: result.stdout, stderr: result.stderr};
  };

  // The exported issue, with its first article's first line, the menu's first entry and a title of its own;
  // the export takes the tunes from the folder it runs in.
  const mine = path.join(root, 'mine');
  for (const tune of h.tuneNames) fs.copyFileSync(path.join(h.tunesDir, tune), path.join(root, tune));
  const exported = diskmag(['--export', mine]);
  const article = path.join(mine, 'articles', 'help.doc');
  fs.writeFileSync(article, fs.readFileSync(article, 'latin1').replace(/^[^\r]*/, 'EDITED FOR THE WEB'), 'latin1');
  const menu = path.join(mine, 'menu.txt');
  fs.writeFileSync(menu, fs.readFileSync(menu, 'latin1').replace('How to read this issue', 'How to read the web issue'),
                   'latin1');
  fs.writeFileSync(path.join(mine, 'title.txt'), 'An issue <edited> for the web\n');
  const site = path.join(root, 'site');
  const published = [diskmag(['--issue', mine, '--publish', site, '--page', siteDir]),
                     diskmag(['--publish', site, '--page', siteDir])];
  check('publish: the edited folder and the built-in issue go into one site',
        exported.exitCode === 0 && published.every(run => run.exitCode === 0),
        JSON.stringify([exported, ...published]));

  const server = await serveSite(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    const shelf = await (await fetch(`${base}index.html`)).text();
    check('publish: the shelf names both issues with their titles and links',
          shelf.includes('<a href="mine/index.html">An issue &lt;edited&gt; for the web</a>') &&
            shelf.includes('<a href="driftwood/index.html">driftwood</a>'), shelf);

    // Each issue's pictures against the replay runner's of the same folder (the built-in one for driftwood).
    const shotsOf = async (name, url, issueArgs) => {
      const dir = h.replayFolder(`published-${name}`, config);
      h.replay(dir, 'published.txt', issueArgs);
      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, url, config);
      const t0 = await h.waitRunning(page);
      const run = await h.play(page, h.script('published.txt'), t0);
      h.checkShots(`published ${name}`, run.shots, dir);
      await context.close();
      return run.shots;
    };
    const mineShots = await shotsOf('mine', `${base}mine/index.html`, ['--issue', mine]);
    const builtInShots = await shotsOf('driftwood', `${base}driftwood/index.html`, []);
    check('publish: the two issues of the site each show their own menu',
          h.samePicture(mineShots.get('menu.png'), builtInShots.get('menu.png')) !== true);
    await shotsOf('?issue=', `${base}driftwood/index.html?issue=mine/`, ['--issue', mine]);

    // Addresses that give no issue end the run as a broken folder does.
    for (const [asked, message] of [['nothing/', 'nothing/: cannot be fetched (404 Not Found)'],
                                    ['http://192.0.2.1/an/issue/', 'http://192.0.2.1/an/issue/: not on this site']]) {
      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, `${base}driftwood/index.html?issue=${encodeURIComponent(asked)}`, config);
      const end = await h.waitEnded(page);
      check(`?issue=${asked}: its line on the end screen, exit code 2`,
            end.message === message && end.status === 'ended, exit code 2', JSON.stringify(end));
      await context.close();
    }

    const audioDir = h.replayFolder('published-audio', config);
    h.replay(audioDir, 'audio.txt', ['--issue', mine, '--wav', 'audio.wav']);
    const wav = h.wavData(path.join(audioDir, 'audio.wav'));
    const wanted = 2 * wav.rate * wav.frameBytes;
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `${base}mine/index.html?tap=${wanted}`, config);
    await h.play(page, h.script('audio.txt'), await h.waitRunning(page));
    await h.waitEnded(page);
    const tapped = await page.evaluate(() => window.diskmagTap.base64 || null);
    check(`publish: the first 2 s of the published issue's sound hash as the replay's --wav of its folder`,
          tapped !== null && sha256(Buffer.from(tapped, 'base64')) === sha256(wav.data.subarray(0, wanted)));
    await context.close();
  } finally {
    server.close();
  }

  // The single file, from file:// with no server.
  const single = path.join(root, 'mine.html');
  const singleRun = diskmag(['--issue', mine, '--publish', single, '--page', siteDir]);
  check('publish: one HTML file', singleRun.exitCode === 0 && fs.existsSync(single), JSON.stringify(singleRun));
  {
    const dir = h.replayFolder('single-file', config);
    h.replay(dir, 'published.txt', ['--issue', mine]);
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, pathToFileURL(single).href, config);
    const run = await h.play(page, h.script('published.txt'), await h.waitRunning(page));
    h.checkShots('single file from file://', run.shots, dir);
    await context.close();
  }

  // A broken folder: refused with the checker's own lines, and nothing written into the site.
  const broken = path.join(root, 'broken');
  fs.cpSync(mine, broken, {recursive: true});
  fs.appendFileSync(path.join(broken, 'articles', 'edito.doc'), 'no line end');
  fs.writeFileSync(path.join(broken, 'pointer.txt'), 'nothing of a pointer\n');
  const checked = diskmag(['--check', 'broken']);
  const before = snapshot(site);
  const refused = diskmag(['--issue', 'broken', '--publish', site, '--page', siteDir]);
  const fresh = path.join(root, 'fresh-site');
  const refusedFresh = diskmag(['--issue', 'broken', '--publish', fresh, '--page', siteDir]);
  const lines = checked.stderr.trim().split('\n');
  check('publish: a broken folder gets the checker\'s lines and exit 1, and the site is left as it was',
        checked.exitCode === 1 && lines.length >= 2 && refused.exitCode === 1 && refused.stderr === checked.stderr &&
          refusedFresh.exitCode === 1 && snapshot(site) === before && !fs.existsSync(fresh),
        JSON.stringify({checked, refused, refusedFresh}));

  // The folder picker, on the page with the built-in issue: the broken folder ends the running viewer
  // and shows the lines; then the good folder runs as its replay does.
  {
    const server2 = await serveSite(siteDir);
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, `http://127.0.0.1:${server2.address().port}/index.html`, config);
    await h.waitRunning(page);
    const pick = async folder => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-folder')]);
      await chooser.accept([folder]);
    };
    await pick(broken);
    const end = await h.waitEnded(page);
    check('the folder picker: a broken folder\'s lines on the end screen with exit code 2',
          end.message === lines.join('\n') && end.status === 'ended, exit code 2', JSON.stringify(end));
    const dir = h.replayFolder('picked', config);
    h.replay(dir, 'published.txt', ['--issue', mine]);
    await pick(mine);
    const run = await h.play(page, h.script('published.txt'), await h.waitRunning(page));
    h.checkShots('the folder picker', run.shots, dir);
    await h.waitEnded(page);
    // A folder dropped onto the page, as the file manager drops one.
    const session = await page.createCDPSession();
    const data = {items: [], files: [broken], dragOperationsMask: 1};
    for (const type of ['dragEnter', 'dragOver', 'drop'])
      await session.send('Input.dispatchDragEvent', {type, x: 20, y: 20, data});
    await page.waitForFunction(() => document.getElementById('status').textContent === 'ended, exit code 2', {timeout: 15000});
    const dropped = await h.waitEnded(page);
    check('a dropped folder: a broken folder\'s lines on the end screen with exit code 2',
          dropped.message === lines.join('\n'), JSON.stringify(dropped));
    await context.close();
    server2.close();
  }
}
