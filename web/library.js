// What the game's web implementations ask of the page: fetch, notifications, the end of the game.
mergeInto(LibraryManager.library, {
  $vxFetches: {},
  vx_web_fetch__deps: ['$vxFetches', 'malloc', 'free'],
  vx_web_fetch: function (id, urlPtr, timeoutMs, maxBytes) {
    const url = UTF8ToString(urlPtr);
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort('timeout'), timeoutMs);
    vxFetches[id] = abort;
    const done = (status, bytes, error) => {
      clearTimeout(timer);
      if (!(id in vxFetches)) return;
      delete vxFetches[id];
      let body = 0;
      let err = 0;
      if (bytes) {
        body = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, body);
      }
      if (error !== null) {
        const n = lengthBytesUTF8(error) + 1;
        err = _malloc(n);
        stringToUTF8(error, err, n);
      }
      _vx_fetch_done(id, status, body, bytes ? bytes.length : 0, err);
      if (body) _free(body);
      if (err) _free(err);
    };
    fetch(url, { signal: abort.signal, redirect: 'follow', cache: 'no-store' })
      .then(async (response) => {
        const buffer = new Uint8Array(await response.arrayBuffer());
        if (buffer.length > maxBytes) done(response.status, null, 'response too large');
        else done(response.status, buffer, null);
      })
      .catch((e) => done(0, null, abort.signal.aborted ? 'timed out' : String(e && e.message ? e.message : e)));
  },
  vx_web_fetch_abort__deps: ['$vxFetches'],
  vx_web_fetch_abort: function (id) {
    const abort = vxFetches[id];
    delete vxFetches[id];
    if (abort) abort.abort('abandoned');
  },
  // True when the browser showed it: only with the player's permission; asking needs a gesture, so the page asks
  // on the next tap when it has not been asked yet.
  vx_web_notify: function (titlePtr, messagePtr) {
    if (typeof Notification === 'undefined') return 0;
    if (Notification.permission === 'default' && Module.vxAskNotificationPermission) Module.vxAskNotificationPermission();
    if (Notification.permission !== 'granted') return 0;
    try {
      new Notification(UTF8ToString(titlePtr), { body: UTF8ToString(messagePtr), icon: 'icon-192.png' });
      return 1;
    } catch (e) {
      return 0;
    }
  },
  vx_web_quit: function (code) {
    if (Module.vxOnQuit) Module.vxOnQuit(code);
  },
});
