// The issue the page shows, read at run time into the page's file system before each run, for the viewer
// to read with the same rules as `diskmag --issue`: the page's own issue (a published page names its
// pack in <meta name="diskmag-issue">; a single-file page carries it inside), or ?issue=URL of a
// published issue folder on the same site, or a folder the reader opens from disk (the picker, or
// dropped onto the page). With none of them, the built-in issue, whose tunes lie beside the page.
// A single-file page carries its other files too (<script type="application/octet-stream" data-file>).
(() => {
'use strict';

const Root = '/open';            // the issue folder goes to /open/NAME
const ViewerFolder = '/issue';   // the viewer's own folder, where the built-in issue's tunes go
const BuiltInTunes = ['derelch!.s3m', 'i!hate!u.mod', 'tilbury2.mod'];
const PackFile = 'issue.tar';

const element = id => document.getElementById(id);

function embedded(name) {
  const holder = document.querySelector(`script[data-file="${name}"]`);
  return holder ? Uint8Array.from(atob(holder.textContent.trim()), c => c.charCodeAt(0)) : null;
}

class Refused extends Error {}

// A pack on the site, fetched at once, while the viewer's code is still being compiled; fetched again
// after a failure.
function packSource(url, shown) {
  const source = {shown, bytes: null};
  source.fetch = () => {
    if (!source.bytes) {
      source.bytes = fetched(url, shown);
      source.bytes.catch(() => { source.bytes = null; });
    }
    return source.bytes;
  };
  source.fetch();
  return source;
}

// The page's own issue, ?issue=URL in its place: what to load, or null for the built-in issue.
function pageIssue() {
  const asked = new URLSearchParams(location.search).get('issue');
  if (asked !== null) {
    const url = new URL(asked.endsWith('.tar') ? asked : asked.replace(/\/?$/, '/') + PackFile, document.baseURI);
    return packSource(url, asked);
  }
  const meta = document.querySelector('meta[name="diskmag-issue"]');
  if (!meta) return null;
  const bytes = embedded(meta.content);
  if (bytes) return {shown: meta.content, fetch: () => bytes};
  return packSource(new URL(meta.content, document.baseURI), meta.content);
}

async function fetched(url, shown) {
  if (url.origin !== location.origin) throw new Refused(`${shown}: not on this site`);
  let response;
  try {
    response = await fetch(url);
  } catch (error) {
    throw new Refused(`${shown}: cannot be fetched (${error.message})`);
  }
  if (!response.ok) throw new Refused(`${shown}: cannot be fetched (${response.status} ${response.statusText})`);
  return new Uint8Array(await response.arrayBuffer());
}

// The files of a POSIX tar as [path, bytes]: the pack holds one folder, NAME/, and its files.
function unpack(bytes, shown) {
  const text = (at, length) => {
    const field = bytes.subarray(at, at + length);
    const end = field.indexOf(0);
    return new TextDecoder().decode(end < 0 ? field : field.subarray(0, end));
  };
  const files = [];
  for (let at = 0; at + 512 <= bytes.length && bytes[at] !== 0;) {
    const size = parseInt(text(at + 124, 12).trim() || '0', 8);
    const type = String.fromCharCode(bytes[at + 156] || 0x30);
    const prefix = text(at + 257, 6) === 'ustar' ? text(at + 345, 155) : '';
    const name = (prefix ? prefix + '/' : '') + text(at, 100);
    const start = at + 512;
    if (!Number.isFinite(size) || start + size > bytes.length) throw new Refused(`${shown}: not a whole issue pack`);
    if (type === '0') files.push([name, bytes.subarray(start, start + size)]);
    at = start + Math.ceil(size / 512) * 512;
  }
  const name = files.length ? files[0][0].split('/')[0] : '';
  const inside = ([path]) => path.startsWith(name + '/') && !path.split('/').some(part => part === '..' || part === '');
  if (!name || !files.every(inside)) throw new Refused(`${shown}: not an issue pack`);
  return {name, files};
}

function removeTree(FS, path) {
  if (!FS.analyzePath(path).exists) return;
  if (FS.isDir(FS.stat(path).mode)) {
    for (const name of FS.readdir(path)) if (name !== '.' && name !== '..') removeTree(FS, path + '/' + name);
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
}

// Writes the file, or makes the folder when `bytes` is null, with the folders above it.
function write(FS, path, bytes) {
  const parts = path.split('/');
  for (let i = 2; i < parts.length; ++i) {
    const folder = parts.slice(0, i).join('/');
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  }
  if (bytes) FS.writeFile(path, bytes);
  else FS.mkdir(path);
}

// The built-in issue's tunes, fetched as soon as the page knows it shows that issue. One that cannot be
// had is left out (and fetched again on the next run): the viewer tells of it as of a missing file.
let tuneFetches = null;
function fetchTunes() {
  if (!tuneFetches) {
    tuneFetches = BuiltInTunes.map(name => fetched(new URL(encodeURIComponent(name), document.baseURI), name)
      .catch(error => {
        console.warn(error.message);
        return null;
      }));
  }
  return tuneFetches;
}

async function builtInTunes(FS) {
  const tunes = await Promise.all(fetchTunes());
  tuneFetches = null;
  BuiltInTunes.forEach((name, i) => {
    const path = ViewerFolder + '/' + name;
    if (tunes[i] && !FS.analyzePath(path).exists) FS.writeFile(path, tunes[i]);
  });
}

// Puts the issue into the file system: the folder the viewer is to show, '' for the built-in issue.
async function load(source) {
  const FS = Module.FS;
  if (!source) {
    await builtInTunes(FS);
    return '';
  }
  const {name, files} = source.files ? source : unpack(await source.fetch(), source.shown);
  removeTree(FS, Root);
  FS.mkdir(Root);
  for (const [path, bytes] of files) write(FS, Root + '/' + path, bytes);
  return Root + '/' + name;
}

let wanted = pageIssue();  // what the next run shows
if (!wanted) fetchTunes();
let loaded = null;         // {source, folder}: what the file system holds
let state = 'idle';        // 'loading', 'running'
let reopen = false;        // another issue waits for the running viewer to end

// An opened issue replaces whatever the page shows: a running viewer is asked to end first.
function show(source) {
  wanted = source;
  if (state === 'running') {
    reopen = true;
    Module._diskmagClose();
  } else if (state === 'idle') {
    Module.page.run();
  }
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// The picker gives the folder's files with their paths from the folder's name on.
async function picked(fileList) {
  const files = await Promise.all(Array.from(fileList, async file => [file.webkitRelativePath, await fileBytes(file)]));
  if (files.length) {
    const name = files[0][0].split('/')[0];
    show({name, files, shown: name});
  }
}

async function entryFiles(entry, files) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    files.push([entry.fullPath.slice(1), await fileBytes(file)]);
    return;
  }
  files.push([entry.fullPath.slice(1), null]);
  const reader = entry.createReader();
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (!batch.length) break;
    for (const child of batch) await entryFiles(child, files);
  }
}

// A dropped folder is read like a picked one. Anything else dropped is put in the folder's place, and
// the viewer's rules refuse it as not a folder.
async function dropped(event) {
  event.preventDefault();
  const item = event.dataTransfer.items[0];
  const entry = item && item.webkitGetAsEntry();
  if (!entry) return;
  const files = [];
  if (entry.isDirectory) await entryFiles(entry, files);
  else files.push([entry.name, new Uint8Array()]);
  show({name: entry.name, files, shown: entry.name});
}

window.diskmagIssue = {
  // The folder for the next run ('' for the built-in issue); rejects with the lines to show when the
  // issue cannot be had.
  async prepare() {
    state = 'loading';
    try {
      while (!loaded || loaded.source !== wanted) {  // an issue opened while one loads is loaded next
        const source = wanted;
        loaded = null;
        loaded = {source, folder: await load(source)};
      }
    } catch (error) {
      state = 'idle';  // "read again" tries again
      throw [error instanceof Refused ? error.message : String(error)];
    }
    state = 'running';
    return loaded.folder;
  },
  // After a run; true when another issue was opened meanwhile and is to run at once.
  ended() {
    state = 'idle';
    const again = reopen;
    reopen = false;
    return again;
  },
  // The viewer names the folder as the page's file system has it; the reader knows it by its own name.
  shownLine: line => (line.startsWith(Root + '/') ? line.slice(Root.length + 1) : line),
};

const wasm = embedded('diskmag.wasm');
if (wasm) Module.wasmBinary = wasm;

element('open-folder').addEventListener('click', event => {
  event.currentTarget.blur();  // the viewer's keys must not press it again
  element('folder-picker').click();
});
element('folder-picker').addEventListener('change', event => {
  picked(event.target.files);
  event.target.value = '';
});
document.addEventListener('dragover', event => event.preventDefault());
document.addEventListener('drop', dropped);
})();
