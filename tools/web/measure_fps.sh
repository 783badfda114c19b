#!/usr/bin/env bash
# The browser build against the desktop build, side by side in one run on the same cores: a City race driven by the
# demo driver for SECONDS at the same size, in headless Chromium (SwiftShader) and in a window under Xvfb
# (llvmpipe). Prints frames per second and the time to the first menu frame of each, and the ratios web/desktop.
#
#   fps:         frames between the race's start and SECONDS later, over that time (both capped at 60 a second by
#                the display's pace: the browser's animation frame, the desktop's frame pacer)
#   first frame: desktop, exec to the first frame shown (tools/measure_first_frame.c); web, navigation start to the
#                game's first animation frame (both with a new data directory or browser profile)
#
# Both draw at the same graphics quality (--quality, 1 by default).
#
# Usage: tools/web/measure_fps.sh [--size WxH] [--seconds N] [--quality Q] [--cpus LIST] [--build DIR] [--web DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
size=540x960
seconds=20
cpus=0,1
quality=1
build="$here/build"
web="$here/build-web"
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --quality) quality="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --web) web="$2"; shift 2 ;;
    *) echo "measure_fps: unknown option $1" >&2; exit 2 ;;
  esac
done
w="${size%x*}"
h="${size#*x}"
[ -x "$build/vrellix" ] || { echo "measure_fps: no desktop build in $build" >&2; exit 2; }
[ -f "$web/vrellix.wasm" ] || { echo "measure_fps: no browser build in $web (tools/web.sh)" >&2; exit 2; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cc -shared -fPIC -O2 -o "$scratch/first_frame.so" "$here/tools/measure_first_frame.c" -ldl

# Desktop: progress lines (every 250 frames, and at every change of screen) carry the frame count and the game time;
# the race has begun once they show its score.
frames=$(((seconds + 8) * 60))
start=$(date +%s.%N)
XDG_CACHE_HOME="$scratch/cache" VX_FIRST_FRAME_FILE="$scratch/first" LD_PRELOAD="$scratch/first_frame.so" \
  taskset -c "$cpus" xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$build/vrellix" --window "$size" --scene City --quality "$quality" \
  --autoplay --mute --seed 2 --progress --frames "$frames" --data-dir "$scratch/data" >"$scratch/desktop.txt" 2>/dev/null
desktop_first=$(awk -v s="$start" '{ printf "%.3f", $1 - s }' "$scratch/first")
desktop_fps=$(awk -v secs="$seconds" '
  /^frame / && /scene=City/ && /score=/ { f = $2; sub("t=", "", $3); t = $3 + 0
    if (!started) { started = 1; f0 = f; t0 = t } else if (t - t0 <= secs + 0.5) { f1 = f; t1 = t } }
  END { if (t1 > t0) printf "%.1f", (f1 - f0) / (t1 - t0); else print "n/a" }' "$scratch/desktop.txt")

# Browser: the page's summary read at the race's start and SECONDS later.
cd "$here/web/test"
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error
chromium="${CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome)}"
read -r web_fps web_first < <(CHROMIUM="$chromium" VX_WEB_BUILD="$web" taskset -c "$cpus" node - "$w" "$h" "$seconds" "$quality" <<'JS'
import('puppeteer-core').then(async ({ default: puppeteer }) => {
  const [w, h, secs, quality] = process.argv.slice(2).map(Number);
  const http = await import('node:http');
  const fs = await import('node:fs');
  const path = await import('node:path');
  const dir = process.env.VX_WEB_BUILD;
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };
  const server = http.createServer((req, res) => {
    const p = path.join(dir, new URL(req.url, 'http://x').pathname.replace(/\/$/, '/index.html'));
    if (!fs.existsSync(p)) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': types[path.extname(p)] || 'application/octet-stream' });
    fs.createReadStream(p).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chromium = process.env.CHROMIUM;
  const browser = await puppeteer.launch({ executablePath: chromium, headless: 'new', args });
  const page = await browser.newPage();
  await page.setViewport({ width: w, height: h, deviceScaleFactor: 1 });
  await page.goto(`http://127.0.0.1:${server.address().port}/?autoplay&scene=City&mute&seed=2&nosw&quality=${quality}`);
  const read = () => page.evaluate(() => (window.vxPage && window.vxPage.state === 'running' ? Module.vxSummary() : null));
  let s;
  while (!(s = await read()) || s.isGameStarted !== true) await new Promise((r) => setTimeout(r, 50));
  const first = await page.evaluate(() => window.vxPage.times.firstFrame / 1000);
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, secs * 1000));
  const e = await read();
  console.log(((e.frames - s.frames) / ((Date.now() - t0) / 1000)).toFixed(1), first.toFixed(3));
  await browser.close();
  server.close();
});
JS
)
echo "measure_fps: City, ${size}, quality ${quality}, ${seconds} s of autoplay, cores ${cpus}"
printf '  %-8s %8s fps %8s s to the first frame\n' desktop "$desktop_fps" "$desktop_first" web "$web_fps" "$web_first"
awk -v a="$web_fps" -v b="$desktop_fps" -v c="$web_first" -v d="$desktop_first" \
  'BEGIN { if (b > 0) printf "  web/desktop: %.2fx the frame rate, %.2fx the time to the first frame\n", a / b, c / d }'
