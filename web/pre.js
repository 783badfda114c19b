// Runs inside vrellix.js before the game starts: the environment the game reads, and the saved-progress folder on
// IndexedDB (loaded before main, written back after every change to it).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const persist = '/persist';
  // The program reads its data folder, language and display the way it does on the desktop.
  ENV.XDG_DATA_HOME = persist;
  ENV.XDG_CACHE_HOME = '/tmp/cache';
  ENV.SDL_VIDEODRIVER = 'emscripten';
  const lang = (Module.vxLanguage || navigator.language || 'en').replace('-', '_');
  ENV.LANG = lang + '.UTF-8';
  FS.mkdir(persist);
  const report = Module.vxStorageProblem || function (text) { console.warn(text); };
  let mounted = false;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('IndexedDB is not available');
    FS.mount(IDBFS, {}, persist);
    mounted = true;
  } catch (e) {
    report('refused', String(e && e.message ? e.message : e));
  }
  if (!mounted) return;

  // Written back once per burst of changes; a change during a write-back is written by the next one.
  let writing = false;
  let again = false;
  // A store that could not be read is never overwritten: what the browser still holds stays for a later visit.
  let blocked = false;
  function writeBack() {
    if (blocked) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) report('write', String(err && err.message ? err.message : err));
      if (again) {
        again = false;
        writeBack();
      } else if (Module.vxOnSaved) {
        Module.vxOnSaved();
      }
    });
  }
  let due = false;
  function changed() {
    if (due) return;
    due = true;
    // After the frame that changed it: one SQLite commit writes its file several times.
    setTimeout(function () {
      due = false;
      writeBack();
    }, 0);
  }
  const inPersist = function (path) { return typeof path === 'string' && path.indexOf(persist + '/') === 0; };
  const wrap = function (name, pathOf) {
    const original = FS[name];
    FS[name] = function () {
      const result = original.apply(this, arguments);
      if (inPersist(pathOf.apply(null, arguments))) changed();
      return result;
    };
  };
  wrap('write', function (stream) { return stream && stream.path; });
  wrap('ftruncate', function (fd) { const s = FS.getStream(fd); return s && s.path; });
  wrap('truncate', function (path) { return typeof path === 'string' ? path : path && path.path; });
  wrap('rename', function (from) { return from; });
  wrap('unlink', function (path) { return path; });
  Module.vxWriteBack = writeBack;

  addRunDependency('vx-persist');
  FS.syncfs(true, function (err) {
    if (err) {
      blocked = true;
      report('read', String(err && err.message ? err.message : err));
    }
    removeRunDependency('vx-persist');
  });
});
