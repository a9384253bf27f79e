// The browser host's figures for the README, measured in headless Chromium on
// this machine, and the page's picture (docs/web.png):
//   the site's size gzip-compressed (the page, its module, and the one-file page),
//   how long after the start of loading the first panel picture appears,
//   the share of one core a second of the spectrum view costs in real time,
//   above the browser with an empty page, set against the least a page costs
//   that changes its picture as often (a small square on a canvas), and the
//   same for stand-by, where the panel changes once a second.
// The cost is the CPU time of every process of the browser over windows of
// WINDOW seconds, in ROUNDS rounds of an empty page, the small square, the
// spectrum view and stand-by, one after the other; the figures are the
// medians of the rounds.
// node tests/web/figures.js [PICTURE]   (after scripts/web.sh --build)
//   ROUNDS=n  WINDOW=seconds  in the environment change the rounds (5) and windows (10 s)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { REPO, SITE, VIEWPORT, CHROMIUM, serveSite } = require('./support.js');

const PICTURE = process.argv[2] || path.join(REPO, 'docs/web.png');
const ROUNDS = Number(process.env.ROUNDS || 5);
const WINDOW = Number(process.env.WINDOW || 10);
const USER_HZ = 100;

// CPU ticks so far of every thread of a process and its descendants (Linux),
// by "pid/tid", each with its group: the process's type and the thread's name.
function threadTicks(root) {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name))
      continue;
    try {
      const text = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(text.slice(text.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0)
      if (p === root)
        return true;
    return false;
  };
  const threads = new Map();
  for (const pid of parents.keys()) {
    if (!inTree(pid))
      continue;
    try {
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const text = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const thread = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')')).replace(/\d+$/, '');
        const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
        threads.set(`${pid}/${tid}`, { group: `${type} ${thread}`, ticks: Number(fields[11]) + Number(fields[12]) });
      }
    } catch (e) {
      // gone meanwhile
    }
  }
  return threads;
}

// The whole machine's busy and total ticks so far.
function machineTicks() {
  const all = fs.readFileSync('/proc/stat', 'utf8').split('\n')[0].split(/\s+/).slice(1).map(Number);
  const total = all.reduce((a, b) => a + b, 0);
  return { busy: total - all[3] - all[4], total };
}

// The browser's CPU seconds in a window of WINDOW seconds, by thread group,
// and the rest of the machine's busy share of one core meanwhile.
async function cpuWindow(root) {
  const before = threadTicks(root);
  const machine0 = machineTicks();
  const wall0 = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, WINDOW * 1000));
  const wall = Number(process.hrtime.bigint() - wall0) / 1e9;
  const after = threadTicks(root);
  const machine1 = machineTicks();
  const groups = {};
  let seconds = 0;
  for (const [id, t] of after) {
    const used = (t.ticks - (before.get(id)?.ticks ?? 0)) / USER_HZ;
    groups[t.group] = (groups[t.group] || 0) + used;
    seconds += used;
  }
  const cores = os.cpus().length;
  const machine = ((machine1.busy - machine0.busy) / (machine1.total - machine0.total)) * cores * wall;
  return { seconds, groups, wall, othersShare: (100 * (machine - seconds)) / wall };
}

// Counts the animation frames a page runs and the time spent in their callbacks.
function countFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  window.frameCount = { frames: 0, ms: 0 };
  window.requestAnimationFrame = (callback) => raf((t) => {
    const start = performance.now();
    callback(t);
    window.frameCount.ms += performance.now() - start;
    window.frameCount.frames += 1;
  });
}

// The least a page costs that shows a new picture 25 times a second, driven
// as the panel's page is (a timer to the next 40 ms, then an animation frame):
// a canvas the panel's size whose top left 16 x 16 pixels change each time.
const SQUARE_PAGE = `<!DOCTYPE html><html><body style="margin:0;background:#2b2d30">
<canvas id="c" width="980" height="660" style="display:block;background:#000"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', { alpha: false });
const square = new ImageData(16, 16);
const start = performance.now();
let n = 0;
function frame() {
  square.data.fill(++n % 2 ? 255 : 0);
  context.putImageData(square, 0, 0);
  setTimeout(() => requestAnimationFrame(frame), 40 - ((performance.now() - start) % 40));
}
requestAnimationFrame(frame);
</script></body></html>`;

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const pc = (x) => `${x.toFixed(1)} %`;

const gzipSize = (file) => zlib.gzipSync(fs.readFileSync(path.join(SITE, file)), { level: 9 }).length;
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;

async function main() {
  const pageFiles = ['index.html', 'style.css', 'app.js', 'panorin.js', 'panorin.wasm'];
  const page = pageFiles.reduce((sum, f) => sum + gzipSize(f), 0);
  const onefile = gzipSize('panorin-onefile.html');
  console.log(`site gzip-compressed: ${kb(page)} the page and its module, ${kb(onefile)} the one-file page, ` +
              `${kb(page + onefile)} in all`);

  const site = await serveSite();
  const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox'] });
  const browser = await chromium.connect(server.wsEndpoint());
  try {
    const loads = [];
    for (let i = 0; i < 5; ++i) {
      const context = await browser.newContext({ viewport: VIEWPORT });
      const tab = await context.newPage();
      await tab.goto(site.url);
      await tab.waitForFunction(() => window.panorin.firstPictureMs && window.panorin.firstPictureMs() > 0);
      loads.push(await tab.evaluate(() => window.panorin.firstPictureMs()));
      await context.close();
    }
    loads.sort((a, b) => a - b);
    console.log(`first panel picture after loading began: ${loads.map((t) => t.toFixed(0)).join(', ')} ms ` +
                `(median ${loads[2].toFixed(0)} ms)`);

    // The cost: rounds of the browser with an empty page alone, then with
    // the small square beside it, then with the page's spectrum view (input
    // 1, not the tuner, is shown after the wake). The empty page stays open
    // throughout, so each window holds its cost.
    const root = server.process().pid;
    const blank = await browser.newContext({ viewport: VIEWPORT });
    await (await blank.newPage()).goto('about:blank');
    const rounds = [];
    let tab = null;
    let context = null;
    for (let round = 0; round < ROUNDS; ++round) {
      const result = {};
      for (const subject of ['empty', 'square', 'page', 'standby']) {
        if (context) {
          await context.close();
          context = null;
          await new Promise((resolve) => setTimeout(resolve, 3000));  // its renderer's end is not measured
        }
        if (subject === 'empty') {
          tab = null;
        } else if (subject === 'square') {
          context = await browser.newContext({ viewport: VIEWPORT });
          tab = await context.newPage();
          await tab.addInitScript(countFrames);
          await tab.route('**/square.html', (route) => route.fulfill({ contentType: 'text/html', body: SQUARE_PAGE }));
          await tab.goto(`${site.url}square.html`);
        } else if (subject === 'standby') {
          context = await browser.newContext({ viewport: VIEWPORT });
          tab = await context.newPage();
          await tab.addInitScript(countFrames);
          await tab.goto(site.url);
          await tab.evaluate(() => window.panorin.ready);
        } else {
          context = await browser.newContext({ viewport: VIEWPORT });
          tab = await context.newPage();
          await tab.addInitScript(countFrames);
          await tab.addInitScript(() => localStorage.setItem('panorin.settings.v1',
                                                            JSON.stringify({ params: { '0002': 1 } })));
          await tab.goto(site.url);
          await tab.evaluate(() => window.panorin.ready);
          await tab.keyboard.down('1');
          await tab.waitForTimeout(150);
          await tab.keyboard.up('1');
          await tab.waitForFunction(() => window.panorin.view() === 'Spectrum', null, { timeout: 10000 });
        }
        await new Promise((resolve) => setTimeout(resolve, 2000));
        const counted = async () => (tab ? tab.evaluate(() => ({ ...window.frameCount,
                                                               device: window.panorin?.elapsed?.() ?? performance.now() }))
                                         : { frames: 0, ms: 0, device: 0 });
        const c0 = await counted();
        const cpu = await cpuWindow(root);
        const c1 = await counted();
        const device = subject === 'empty' ? cpu.wall : (c1.device - c0.device) / 1000;
        result[subject] = { ...cpu, device, share: (100 * cpu.seconds) / device,
                            frames: (c1.frames - c0.frames) / cpu.wall, callbacks: (100 * (c1.ms - c0.ms)) / 1000 / device };
      }
      const r = result;
      console.log(`round ${round + 1}: the browser with an empty page ${pc(r.empty.share)}, the square ` +
                  `${pc(r.square.share)} (${r.square.frames.toFixed(1)} frames/s), the page ${pc(r.page.share)} ` +
                  `(${r.page.frames.toFixed(1)} frames/s, ${r.page.device.toFixed(1)} device s in ` +
                  `${r.page.wall.toFixed(1)} s), stand-by ${pc(r.standby.share)} (${r.standby.frames.toFixed(1)} ` +
                  `frames/s); the rest of the machine ${pc(r.page.othersShare)} of a core`);
      rounds.push(result);
    }
    const pageAbove = median(rounds.map((r) => r.page.share - r.empty.share));
    const squareAbove = median(rounds.map((r) => r.square.share - r.empty.share));
    const standbyAbove = median(rounds.map((r) => r.standby.share - r.empty.share));
    const others = median(rounds.flatMap((r) => [r.empty, r.square, r.page, r.standby].map((w) => w.othersShare)));
    console.log(`a second of device time in the spectrum view: ${pc(pageAbove)} of one core above an empty page ` +
                `(median of ${ROUNDS} rounds of ${WINDOW} s; the page ${pc(median(rounds.map((r) => r.page.share)))}, ` +
                `the empty page ${pc(median(rounds.map((r) => r.empty.share)))}); ` +
                `its animation frames' callbacks (ticks, frames, pictures) ` +
                `${pc(median(rounds.map((r) => r.page.callbacks)))}`);
    console.log(`the least for a page with a new picture 25 times a second (the square): ${pc(squareAbove)} ` +
                `above an empty page; the rest of the machine busy ${pc(others)} of a core meanwhile (median), ` +
                `load average ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
    console.log(`a second of device time in stand-by: ${pc(standbyAbove)} above an empty page`);
    for (const subject of ['page', 'square', 'standby', 'empty']) {
      const groups = {};
      for (const r of rounds)
        for (const [name, seconds] of Object.entries(r[subject].groups))
          (groups[name] ||= []).push((100 * seconds) / r[subject].device);
      const parts = Object.entries(groups).map(([name, shares]) => [name, median(shares)])
        .filter(([, share]) => share >= 0.2).sort((a, b) => b[1] - a[1]);
      console.log(`${subject} by thread (median of the rounds): ${parts.map(([n, s]) => `${n} ${pc(s)}`).join(', ')}`);
    }

    // The picture: the tuner with its spectrum, at a fixed time.
    await tab.evaluate(() => {
      const p = window.panorin;
      p.manual();
      p.start({ time: Date.UTC(2026, 2, 14, 9, 41, 7) / 1000, seed: 7, settings: {} });
      p.run(100);
      p.button(0, true);
      p.run(120);
      p.button(0, false);
      p.run(2000);
      p.messages();
    });
    await tab.mouse.move(0, 0);
    await tab.locator('main').screenshot({ path: PICTURE });
    console.log(`picture: ${PICTURE}`);
    await context.close();
  } finally {
    await browser.close();
    await server.close();
    await site.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
