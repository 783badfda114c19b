'use strict';
// The page around the game: checks, the canvas size, the loading bar, sound unlock, back key, pause on hide,
// one game per browser profile, the service worker, and the messages the player reads when something is missing.
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const params = new URLSearchParams(location.search);
  window.vxPage = { state: 'starting', times: { start: performance.now() }, notices: [] };

  function showMessage(state, text) {
    window.vxPage.state = state;
    $('loading').hidden = true;
    canvas.hidden = true;
    $('message-text').textContent = text;
    $('message').hidden = false;
  }
  function showNotice(text) {
    window.vxPage.notices.push(text);
    $('notice').textContent = text;
    $('notice').hidden = false;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2() || params.has('nowebgl2')) {
    showMessage('no-webgl2', 'This game needs WebGL 2, which this browser does not offer or has turned off. ' +
      'Try a current Chrome, Firefox, Edge or Safari, or turn on hardware acceleration in the browser settings.');
    return;
  }

  // The device's pixel ratio, capped so that a dense phone screen keeps its frame rate: at most 2, and at most
  // about 1.6 million pixels drawn.
  const ratioCap = Number(params.get('dpr')) || 2;
  const pixelBudget = 1.6e6;
  const desc = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
    Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  if (desc && desc.get && desc.configurable !== false) {
    const real = () => desc.get.call(window) || 1;
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get() {
        const area = Math.max(1, window.innerWidth * window.innerHeight);
        return Math.max(1, Math.min(real(), ratioCap, Math.sqrt(pixelBudget / area)));
      },
    });
  }

  // A change of the pixel ratio alone (a window moved to another screen, a zoom) fires no resize: the game is told
  // of one when the ratio it draws at has changed.
  let drawnRatio = window.devicePixelRatio;
  setInterval(() => {
    if (window.devicePixelRatio === drawnRatio) return;
    drawnRatio = window.devicePixelRatio;
    window.dispatchEvent(new Event('resize'));
  }, 500);

  // The query string is the command line: ?autoplay, ?scene=City, ?lang=German, ?mute, ?fps, ?quality=1, ...
  function commandLine() {
    const args = [];
    for (const flag of ['autoplay', 'mute', 'fps', 'keyboard', 'verbose']) if (params.has(flag)) args.push('--' + flag);
    for (const opt of ['scene', 'lang', 'quality', 'seed', 'now']) if (params.get(opt)) args.push('--' + opt, params.get(opt));
    return args;
  }

  function setProgress(fraction, text) {
    $('loading-fill').style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text) $('loading-text').textContent = text;
  }

  // Browsers start sound only after a gesture: the first tap or key resumes the game's audio.
  function unlockSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (const id in AL.contexts) {
      const ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    }
  }
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(type, unlockSound, { capture: true, passive: true });

  // The back key: Escape, and the phone's back gesture (a history entry the page keeps putting back).
  function sendEscape() {
    const init = { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true };
    window.dispatchEvent(new KeyboardEvent('keydown', init));
    setTimeout(() => window.dispatchEvent(new KeyboardEvent('keyup', init)), 50);
  }
  window.vxPage.back = () => history.back();

  // A hidden page (tab switch, screen off) is focus loss: the game pauses, and what it saved is written back.
  function onHidden(hidden) {
    window.dispatchEvent(new FocusEvent(hidden ? 'blur' : 'focus'));
    if (hidden && Module.vxWriteBack) Module.vxWriteBack();
  }

  $('fullscreen').addEventListener('click', () => {
    const el = document.documentElement;
    if (el.requestFullscreen) el.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    canvas.focus();
  });

  function start() {
    window.vxPage.state = 'loading';
    history.replaceState({ vx: 'base' }, '');
    history.pushState({ vx: 'game' }, '');
    window.addEventListener('popstate', () => {
      history.pushState({ vx: 'game' }, '');
      sendEscape();
    });
    document.addEventListener('visibilitychange', () => onHidden(document.hidden));
    window.addEventListener('pagehide', () => Module.vxWriteBack && Module.vxWriteBack());

    window.Module = {
      canvas,
      arguments: commandLine(),
      print: (text) => console.log(text),
      // The game's log goes to standard error; only its errors are errors to the page.
      printErr: (text) => (/\[(error|critical)\]/.test(text) ? console.error(text) : console.info(text)),
      setStatus(text) {
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
        if (m) setProgress(Number(m[1]) / Number(m[2]), 'Loading… ' + Math.round(Number(m[2]) / 1048576) + ' MB');
      },
      monitorRunDependencies(left) {
        if (left === 0) setProgress(1, 'Starting…');
      },
      postRun: [() => {
        $('loading').hidden = true;
        window.vxPage.state = 'running';
        requestAnimationFrame(() => requestAnimationFrame(() => (window.vxPage.times.firstFrame = performance.now())));
      }],
      onAbort(what) {
        showMessage('stopped', 'The game stopped because of an error (' + what + '). Reload the page to try again.');
      },
      vxStorageProblem(kind, detail) {
        console.warn('saved progress: ' + kind + ': ' + detail);
        window.vxPage.storage = kind;
        showNotice(kind === 'read'
          ? 'Your saved progress could not be read from this browser; it is kept there, and this visit is not saved.'
          : 'This browser does not let the game keep your progress (private mode or no room); this visit is not saved.');
      },
      vxOnQuit() {
        if (Module.vxWriteBack) Module.vxWriteBack();
        showMessage('closed', 'The game is closed. Reload the page to play again.');
      },
      vxAskNotificationPermission() {
        // Asked on the next tap: browsers ignore a request that no gesture started.
        window.addEventListener('pointerup', () => Notification.requestPermission().catch(() => {}), { once: true });
      },
      vxSummary() {
        return JSON.parse(Module.UTF8ToString(Module._vx_summary()));
      },
      // The named object's centre in page (CSS) pixels, or null when it is not shown.
      vxWidget(name) {
        const n = Module.lengthBytesUTF8(name) + 1;
        const ptr = Module._malloc(n);
        Module.stringToUTF8(name, ptr, n);
        const at = JSON.parse(Module.UTF8ToString(Module._vx_widget(ptr)));
        Module._free(ptr);
        if (!at) return null;
        const box = canvas.getBoundingClientRect();
        return { x: box.left + (at.x * box.width) / at.width, y: box.top + (at.y * box.height) / at.height };
      },
    };
    if (params.get('lang')) Module.vxLanguage = params.get('lang');
    const script = document.createElement('script');
    script.src = 'vrellix.js';
    script.onerror = () => showMessage('stopped', 'The game could not be downloaded. Check the connection and reload.');
    document.body.appendChild(script);
  }

  // One game per browser profile: the first tab holds a lock for as long as it is open.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('vrellix-game', { ifAvailable: true }, (lock) => {
      if (!lock) {
        showMessage('other-tab', 'The game is already open in another tab or window of this browser. ' +
          'Close it there, then reload this page.');
        return undefined;
      }
      start();
      return new Promise(() => {});
    });
  } else {
    start();
  }

  if ('serviceWorker' in navigator && !params.has('nosw'))
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline play unavailable: ' + e));
})();
