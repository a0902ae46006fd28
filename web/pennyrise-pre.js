// Runs inside pennyrise.js before the app starts. In a page: the documents folder is kept in
// the browser's IndexedDB (read back before the app starts, written back after each change),
// the resources the page fetched are put where the app looks for them (/resources), and the
// page gets window.pennyriseTree(). Under node (`node pennyrise.js --run ...`) only the model
// run is used and none of this is needed.
/* global Module, FS, IDBFS, ENV, addRunDependency, removeRunDependency, UTF8ToString */
/* global runtimeInitialized */

// (Runs before emscripten's own environment checks.)
const pennyriseInNode = typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string';
if (pennyriseInNode) {
  Module.thisProgram = 'pennyrise';  // as the desktop's binary names itself in messages
  // At the end node is left to exit by itself, once all output is written: process.exit()
  // would drop what is still on its way into a pipe.
  Module.quit = function (status, toThrow) {
    process.exitCode = status;
    throw toThrow;
  };
  // Node has fetch, which cannot read a local file: hand the module its bytes directly.
  const wasmFile = require('path').join(__dirname, 'pennyrise.wasm');
  Module.wasmBinary = require('fs').readFileSync(wasmFile);
} else {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The page's canvas is the display: naming SDL's browser driver tells the launcher so,
    // as a test names a driver on the desktop.
    ENV.SDL_VIDEODRIVER = 'emscripten';
    mountDocuments('/documents');
    placeResources('/resources');
  });
}

function mountDocuments(folder) {
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('documents');
  FS.syncfs(true, function (error) {
    if (error) console.error('documents: could not read the saved files: ' + error);
    removeRunDependency('documents');
  });

  // Every change under the folder (a file closed after writing, renamed, removed) is written
  // back to IndexedDB soon after, one write at a time; a change during a write asks for one
  // more. Module.documentsSaved() tells whether all is written.
  let writing = false;
  let again = false;
  const writeBack = function () {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      if (error) console.error('documents: could not save: ' + error);
      writing = false;
      if (again) {
        again = false;
        writeBack();
      }
    });
  };
  let pending = null;
  const changed = function (path) {
    if (typeof path !== 'string' || !path.startsWith(folder + '/')) return;
    if (pending === null) {
      pending = setTimeout(function () {
        pending = null;
        writeBack();
      }, 0);
    }
  };
  Module.documentsSaved = function () {
    return !writing && !again && pending === null;
  };
  const close = FS.close;
  FS.close = function (stream) {
    const wrote = stream && (stream.flags & 3) !== 0;  // opened for writing
    const path = stream && stream.path;
    const result = close.apply(this, arguments);
    if (wrote) changed(path);
    return result;
  };
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    changed(to);
    return result;
  };
  const unlink = FS.unlink;
  FS.unlink = function (path) {
    const result = unlink.apply(this, arguments);
    changed(path);
    return result;
  };
}

// Module.pennyriseFiles: the page's loader, a promise of [{path, bytes}] for what the first
// screen needs, and later() for the rest, which arrives while the app runs.
function placeResources(folder) {
  const put = function (files) {
    for (const file of files) {
      const target = folder + '/' + file.path;
      FS.mkdirTree(target.substring(0, target.lastIndexOf('/')));
      FS.writeFile(target, file.bytes);
    }
  };
  addRunDependency('resources');
  Module.pennyriseFiles.first.then(function (files) {
    put(files);
    removeRunDependency('resources');
    Module.pennyriseFiles.later().then(put);
  }, function (error) {
    Module.pennyriseFiles.failed(error);
  });
}

if (typeof window !== 'undefined') {
  // null until the module runs (and, from pennyrise_tree, until the app has started).
  window.pennyriseTree = function () {
    if (!runtimeInitialized) return null;
    return JSON.parse(UTF8ToString(Module._pennyrise_tree()));
  };
}
