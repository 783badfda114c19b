// The browser build in headless Chromium, as a phone player uses it: the page loads from a local server with no
// console error, the main menu draws like the desktop build's, a tap accepts the consent, Play starts a race whose
// score grows, a finger held on the left half steers left, a reload keeps the coins, a second tab is refused.
//   node --test browser_test.mjs     with VX_WEB_BUILD (default ../../build-web) and, for the picture check,
//                                    VX_DESKTOP_MENU: the desktop build's main menu at 360 x 640 (web/test/run.sh)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.env.VX_WEB_BUILD || path.join(here, '../../build-web'));
const width = 360;
const height = 640;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.png': 'image/png' };

// A static server for the build folder on a loopback port of its own.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const file = path.join(dir, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH (set CHROMIUM)');
}

let server;
let origin;
let browser;
let profile;
const problems = [];

// Console errors and uncaught exceptions of the page's own origin. The game's connectivity probe asks an outside
// address, which this machine cannot reach; the browser's line about that request is not the page's fault.
function watch(page, label) {
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    const where = (m.location() && m.location().url) || '';
    if (where && !where.startsWith(origin)) return;
    if (/ERR_NAME_NOT_RESOLVED|ERR_INTERNET_DISCONNECTED|ERR_CONNECTION_REFUSED/.test(m.text())) return;
    problems.push(`${label}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`${label}: uncaught ${e.message}`));
}

async function phonePage(label) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  watch(page, label);
  return page;
}

const summary = (page) => page.evaluate(() => Module.vxSummary());
async function until(page, what, check, ms = 30000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await page.evaluate(() => (window.Module && Module._vx_summary ? Module.vxSummary() : null)).catch(() => null);
    if (last && check(last)) return last;
    await sleep(100);
  }
  assert.fail(`${what}: not within ${ms} ms; last summary ${JSON.stringify(last)}`);
}

// Touches through the DevTools protocol: real touch events, several fingers at once.
async function touches(page) {
  const cdp = await page.createCDPSession();
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    send,
    async tap(name) {
      const at = await page.evaluate((n) => Module.vxWidget(n), name);
      assert.ok(at, `'${name}' is on the screen`);
      await send('touchStart', [{ x: at.x, y: at.y, id: 1 }]);
      await sleep(60);
      await send('touchEnd', []);
    },
  };
}

before(async () => {
  assert.ok(fs.existsSync(path.join(buildDir, 'vrellix.wasm')), `the browser build is in ${buildDir} (tools/web.sh)`);
  server = await serve(buildDir);
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vrellix-web-test-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    '--autoplay-policy=no-user-gesture-required'];
  // Chromium refuses to start as root with its sandbox; users run it with the sandbox on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), headless: 'new', userDataDir: profile, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test('a first visit plays from the consent to the finish panel, and a reload keeps what was won', async (t) => {
  const page = await phonePage('first tab');
  await page.goto(origin + '/');
  const menu = await until(page, 'the main menu with the consent panel',
    (s) => s.scene === 'MainMenu' && s.consentPanel === true && s.frames > 120, 60000);
  assert.equal(menu.coins, 0);

  await t.test('the main menu draws like the desktop build', async (st) => {
    const reference = process.env.VX_DESKTOP_MENU;
    if (!reference || !fs.existsSync(reference)) {
      st.skip('no desktop main menu to compare with (VX_DESKTOP_MENU)');
      return;
    }
    const web = PNG.sync.read(Buffer.from(await page.screenshot({ type: 'png' })));
    const desk = PNG.sync.read(fs.readFileSync(reference));
    assert.equal(web.width, desk.width);
    assert.equal(web.height, desk.height);
    // Mean difference per channel, and the share of pixels far apart: loose, for the two rasterisers (SwiftShader,
    // llvmpipe) and the animations in the menu; a blank canvas, missing texts or another layout are far outside.
    let sum = 0;
    let far = 0;
    let blank = 0;
    for (let i = 0; i < web.data.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d += Math.abs(web.data[i + c] - desk.data[i + c]);
      sum += d;
      if (d > 3 * 64) far++;
      blank += desk.data[i] + desk.data[i + 1] + desk.data[i + 2];
    }
    const pixels = web.width * web.height;
    const mean = sum / (3 * pixels);
    st.diagnostic(`main menu against the desktop's: mean difference ${mean.toFixed(2)} of 255, ` +
      `${(100 * far / pixels).toFixed(2)} % of pixels far apart`);
    assert.ok(mean < 4, `mean difference ${mean.toFixed(2)} of 255 (blank canvas: ${(blank / (3 * pixels)).toFixed(2)})`);
    assert.ok(far / pixels < 0.015, `${(100 * far / pixels).toFixed(2)} % of pixels differ by more than a quarter`);
  });

  const touch = await touches(page);
  await t.test('a tap accepts the consent', async () => {
    await touch.tap('privacyAcceptButton');
    await until(page, 'the consent panel closed', (s) => s.consentPanel === false, 5000);
  });

  await t.test('Play starts a race whose score grows, and a held left half steers left', async () => {
    await touch.tap('startGame');
    await until(page, 'the City race loaded', (s) => s.scene === 'City' && !s.fading && s.frames > 0, 30000);
    await sleep(500);
    await touch.tap('startButton');
    await sleep(300);
    if (await page.evaluate(() => Module.vxWidget('okTutorialButton'))) await touch.tap('okTutorialButton');
    const started = await until(page, 'the race started', (s) => s.isGameStarted === true && s.crashState === 0, 5000);
    const grown = await until(page, 'the score grew', (s) => s.score > started.score || s.crashState !== 0, 10000);
    assert.ok(grown.score > started.score, `score ${started.score} -> ${grown.score}`);

    // Two fingers, one on each half, then the right one lifted: the left one alone steers.
    const x0 = (await summary(page)).carX;
    await touch.send('touchStart', [{ x: 40, y: 520, id: 1 }, { x: 320, y: 520, id: 2 }]);
    await sleep(150);
    await touch.send('touchEnd', [{ x: 40, y: 520, id: 1 }]);
    await sleep(250);
    const held = await summary(page);
    await touch.send('touchEnd', []);
    assert.ok(held.moveLeft === true || held.carX < x0, `carX ${x0} -> ${held.carX}, moveLeft ${held.moveLeft}`);
    assert.ok(held.carX < x0, `the car moved left: carX ${x0} -> ${held.carX}`);
  });

  await t.test('a hidden page pauses the race', async () => {
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await until(page, 'the race paused', (s) => s.isPaused === true, 3000);
    await page.evaluate(() => {
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await touch.tap('resumeButton');
    await until(page, 'the race going on', (s) => s.isPaused === false, 3000);
  });

  await t.test('the race ends on the finish panel and a watched video pays coins', async () => {
    // Steering into the wall ends the run.
    await touch.send('touchStart', [{ x: 40, y: 520, id: 1 }]);
    await until(page, 'the crash', (s) => s.crashState !== 0, 20000);
    await touch.send('touchEnd', []);
    await sleep(3000);
    const crashed = await summary(page);
    await touch.tap('adsButton');
    const paid = await until(page, 'the video reward', (s) => s.coins >= crashed.coins + 20, 30000);
    assert.ok(paid.coins >= 20);
  });

  let before;
  await t.test('a reload keeps the coins and the consent', async () => {
    await touch.tap('menuButton');
    before = await until(page, 'back on the main menu', (s) => s.scene === 'MainMenu' && !s.fading, 30000);
    assert.ok(before.coins >= 20, `coins on the menu: ${before.coins}`);
    // The write-back to IndexedDB follows each commit; a reload right after it must find everything.
    await sleep(500);
    await page.reload();
    const again = await until(page, 'the main menu after the reload', (s) => s.scene === 'MainMenu' && s.frames > 30,
      60000);
    assert.equal(again.coins, before.coins);
    assert.equal(again.consentPanel, false);
  });

  await t.test('the canvas follows a turn of the phone, at the pixel ratio with its cap', async () => {
    const drawnAt = async (w, h, scale) => {
      await page.setViewport({ width: w, height: h, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
      const want = [w * Math.min(scale, 2), h * Math.min(scale, 2)];
      await page.waitForFunction((ww, hh) => {
        const c = document.getElementById('canvas');
        return c.width === ww && c.height === hh;
      }, { timeout: 3000 }, ...want).catch(() => {});
      const c = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
      assert.deepEqual(c, [...want, w, h], `drawn and page size at ${w} x ${h}, pixel ratio ${scale}: ${c}`);
    };
    await drawnAt(height, width, 1);
    // A dense screen draws at twice its page size at most.
    await drawnAt(width, height, 3);
    await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  });

  await t.test("the phone's back gesture is the back key", async () => {
    await page.evaluate(() => history.back());
    await until(page, 'the quit question', (s) => s.quitPanel === true, 3000);
  });

  await t.test('a second tab is refused while the first one plays', async () => {
    const second = await phonePage('second tab');
    await second.goto(origin + '/');
    await second.waitForFunction(() => window.vxPage && window.vxPage.state === 'other-tab', { timeout: 10000 });
    const text = await second.$eval('#message-text', (e) => e.textContent);
    assert.match(text, /already open in another tab/);
    assert.equal(await second.evaluate(() => typeof window.Module), 'undefined');
    await second.close();
  });

  await t.test('after the first visit the game starts offline', async () => {
    await page.setOfflineMode(true);
    await page.reload();
    const offline = await until(page, 'the main menu offline', (s) => s.scene === 'MainMenu' && s.frames > 30, 60000);
    assert.equal(offline.coins, before.coins);
    await page.setOfflineMode(false);
  });

  await page.close();
  assert.deepEqual(problems, [], 'no console errors');
});

test('storage the browser refuses: the game plays and says that this visit is not kept', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { get: () => undefined }));
  await page.goto(origin + '/');
  await until(page, 'the main menu', (s) => s.scene === 'MainMenu' && s.frames > 30, 60000);
  assert.equal(await page.evaluate(() => window.vxPage.storage), 'refused');
  assert.match(await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent)), /not saved/);
  await context.close();
});

test('a browser without WebGL 2 gets a message, not a blank page', async () => {
  const page = await phonePage('no WebGL 2');
  await page.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.vxPage && window.vxPage.state === 'no-webgl2', { timeout: 10000 });
  assert.match(await page.$eval('#message-text', (e) => e.textContent), /WebGL 2/);
  assert.equal(await page.$eval('#message', (e) => e.hidden), false);
  await page.close();
});

test('a damaged saved-progress store: the game plays, says so, and leaves the store as it found it', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  // An entry the page's file system cannot take back (neither a file nor a folder), in the store it reads at start.
  await page.goto(origin + '/manifest.webmanifest');
  const storeEntry = () => page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/persist', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      const get = store.get('/persist/vrellix');
      get.onsuccess = () => {
        if (!get.result) store.put({ timestamp: new Date(), mode: 0 }, '/persist/vrellix');
      };
      tx.oncomplete = () => {
        open.result.close();
        resolve(get.result ? get.result.mode : 'new');
      };
    };
  }));
  assert.equal(await storeEntry(), 'new');
  await page.goto(origin + '/');
  const menu = await until(page, 'the main menu', (s) => s.scene === 'MainMenu' && s.frames > 30, 60000);
  assert.equal(menu.consentPanel, true);
  assert.equal(await page.evaluate(() => window.vxPage.storage), 'read');
  assert.match(await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent)), /could not be read/);
  // Progress made in this visit (the consent) is not written over what the browser holds.
  await (await touches(page)).tap('privacyAcceptButton');
  await until(page, 'the consent panel closed', (s) => s.consentPanel === false, 5000);
  await sleep(500);
  await page.goto(origin + '/manifest.webmanifest');
  assert.equal(await storeEntry(), 0);
  await context.close();
});
