// The browser host's figures for the README, measured in headless Chromium on
// this machine, and the page's picture (docs/web.png):
//   the site's size gzip-compressed (the page, its module, and the one-file page),
//   how long after the start of loading the first panel picture appears,
//   the share of one core the spectrum view costs in real time: the page's main
//   thread, and every process of the browser together.
// node tests/web/figures.js [PICTURE]   (after scripts/web.sh --build)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { REPO, SITE, VIEWPORT, CHROMIUM, serveSite } = require('./support.js');

const PICTURE = process.argv[2] || path.join(REPO, 'docs/web.png');
const SECONDS = 20;

// CPU seconds used so far by a process and all its descendants (Linux).
function treeCpuSeconds(root) {
  const stats = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name))
      continue;
    try {
      const text = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch (e) {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = stats.get(p)?.parent ?? 0)
      if (p === root)
        return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, s] of stats)
    if (inTree(pid))
      ticks += s.ticks;
  return ticks / 100;  // USER_HZ
}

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

    // The browser's own cost with an empty page, to set against the page's.
    const blank = await browser.newContext({ viewport: VIEWPORT });
    await (await blank.newPage()).goto('about:blank');
    const idle0 = treeCpuSeconds(server.process().pid);
    await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
    const idle = treeCpuSeconds(server.process().pid) - idle0;
    await blank.close();

    // The spectrum view, awake, in real time: input 1 (not the tuner) is shown after the wake.
    const context = await browser.newContext({ viewport: VIEWPORT });
    const tab = await context.newPage();
    await tab.addInitScript(() => localStorage.setItem('panorin.settings.v1',
                                                      JSON.stringify({ params: { '0002': 1 } })));
    await tab.goto(site.url);
    await tab.evaluate(() => window.panorin.ready);
    await tab.keyboard.down('1');
    await tab.waitForTimeout(150);
    await tab.keyboard.up('1');
    await tab.waitForFunction(() => window.panorin.view() === 'Spectrum', null, { timeout: 10000 });
    const cdp = await context.newCDPSession(tab);
    await cdp.send('Performance.enable');
    const metric = async (name) =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const busy0 = await metric('TaskDuration');
    const device0 = await tab.evaluate(() => window.panorin.elapsed());
    const wall0 = Date.now();
    const cpu0 = treeCpuSeconds(server.process().pid);
    await tab.waitForTimeout(SECONDS * 1000);
    const cpu = treeCpuSeconds(server.process().pid) - cpu0;
    const busy = (await metric('TaskDuration')) - busy0;
    const device = ((await tab.evaluate(() => window.panorin.elapsed())) - device0) / 1000;
    const wall = (Date.now() - wall0) / 1000;
    console.log(`spectrum view: ${device.toFixed(1)} s of device time in ${wall.toFixed(1)} s cost ` +
                `${(busy * 1000).toFixed(0)} ms of the page's main thread: ` +
                `${((100 * busy) / device).toFixed(1)} % of one core per device second; every process of ` +
                `the browser together ${cpu.toFixed(2)} s: ${((100 * cpu) / device).toFixed(1)} %, ` +
                `of which ${((100 * idle) / SECONDS).toFixed(1)} % with an empty page`);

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
