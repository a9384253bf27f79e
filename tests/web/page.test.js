// The page as a person uses it, in headless Chromium: keys, pointer, dial,
// remote, the status line, panel choice, settings across reloads and without
// storage, and the one-file page from disk. Device time moves only by calls.
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { after, before, describe, test } = require('node:test');
const { SITE, VIEWPORT, serveSite, launchBrowser, openPanel } = require('./support.js');

let site;
let browser;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

// A fresh page on factory settings with device time under the test's control.
async function freshPanel(contextOptions) {
  const opened = await openPanel(browser, site.url, contextOptions);
  await opened.page.evaluate(() => {
    window.panorin.manual();
    window.panorin.start({ time: Date.UTC(2026, 2, 14, 9, 41, 7) / 1000, seed: 7 });
    window.panorin.run(100);
    window.panorin.messages();
  });
  return opened;
}

const run = (page, ms) => page.evaluate((t) => window.panorin.run(t), ms);
const view = (page) => page.evaluate(() => window.panorin.view());
const messages = (page) => page.evaluate(() => window.panorin.messages());

// The mouse held down on an element for ms of device time.
async function click(page, selector, ms) {
  const box = await page.locator(selector).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await run(page, ms);
  await page.mouse.up();
}

// Wakes the panel with a click on Stby and lets the tuner view come up.
async function wake(page) {
  await click(page, '#btn0', 100);
  await run(page, 1500);
  assert.strictEqual(await view(page), 'Tuner');
  await messages(page);
}

describe('keys and pointer', () => {
  test('a held key with auto-repeat is one long press, echoed once each way', async () => {
    const { context, page, errors } = await freshPanel();
    await page.keyboard.down('6');
    for (let i = 0; i < 8; ++i) {
      await run(page, 100);
      await page.keyboard.down('6');  // the browser's auto-repeat: repeat is true
    }
    assert.strictEqual(await page.evaluate(() => window.panorin.buttons()), 0x20);
    await page.keyboard.up('6');
    await run(page, 80);
    assert.strictEqual(await view(page), 'Menu');  // a long "..." in stand-by
    assert.deepStrictEqual(await messages(page), ['BTN_D5 pressed', 'BTN_D5 released']);
    assert.deepStrictEqual(errors, []);
    await context.close();
  });

  test('a click is a short press; a key on top of a held pointer leaves the button held', async () => {
    const { context, page } = await freshPanel();
    const box = await page.locator('#btn1').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.keyboard.down('2');
    assert.strictEqual(await page.evaluate(() => window.panorin.buttons()), 0x02);
    await page.keyboard.up('2');  // the first release lets go, as on the desktop
    assert.strictEqual(await page.evaluate(() => window.panorin.buttons()), 0);
    await page.mouse.up();
    assert.deepStrictEqual(await messages(page),
                           ['BTN_D1 pressed', 'BTN_D1 pressed', 'BTN_D1 released']);
    await wake(page);
    await context.close();
  });

  test('losing focus or hiding the page releases every held button and the remote key', async () => {
    const { context, page } = await freshPanel();
    for (const lose of ['blur', 'hidden']) {
      await page.keyboard.down('4');
      await page.keyboard.down('5');
      await page.keyboard.down('m');
      await run(page, 50);
      assert.strictEqual(await page.evaluate(() => window.panorin.buttons()), 0x18);
      await messages(page);
      await page.evaluate((how) => {
        if (how === 'blur') {
          window.dispatchEvent(new Event('blur'));
        } else {
          Object.defineProperty(document, 'hidden', { value: true, configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
          delete document.hidden;
        }
      }, lose);
      assert.strictEqual(await page.evaluate(() => window.panorin.buttons()), 0, lose);
      assert.deepStrictEqual(await messages(page), ['BTN_D3 released', 'BTN_D4 released'], lose);
      assert.strictEqual(await page.locator('#remote1.down').count(), 0, lose);
      // The keys' own releases come later and change nothing.
      await page.keyboard.up('4');
      await page.keyboard.up('5');
      await page.keyboard.up('m');
      assert.deepStrictEqual(await messages(page), [], lose);
    }
    await context.close();
  });

  test('the dial turns by the wheel and by dragging, one step per move', async () => {
    const { context, page } = await freshPanel();
    await wake(page);
    const box = await page.locator('#dial').boundingBox();
    const cx = box.x + box.width / 2;
    const cy = box.y + box.height / 2;
    await page.mouse.move(cx, cy);
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => window.panorin.status().startsWith('ENC'));
    assert.deepStrictEqual(await messages(page), ['ENC value: 1']);
    await run(page, 80);
    assert.strictEqual(await view(page), 'AudioParam');
    await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => window.panorin.status() === 'ENC value: -1');
    // A quarter turn backwards in three moves, then the drag's end.
    await page.mouse.move(cx, box.y + 2);
    await page.mouse.down();
    await page.mouse.move(cx - 20, box.y + 8);
    await page.mouse.move(cx - 28, cy - 10);
    await page.mouse.move(box.x + 2, cy);
    await page.mouse.up();
    assert.deepStrictEqual(await messages(page),
                           ['ENC value: -1', 'ENC value: -1', 'ENC value: -1', 'ENC value: -1', 'ENC value: 1']);
    // A click half a turn on (from position 75 to 50): one step back.
    await page.mouse.click(cx, box.y + box.height - 2);
    assert.deepStrictEqual(await messages(page), ['ENC value: -1']);
    await context.close();
  });

  test('a remote key works once the codes are learned, from the keyboard and the pointer', async () => {
    const { context, page } = await freshPanel();
    await wake(page);
    await page.keyboard.down('t');
    await run(page, 100);
    await page.keyboard.up('t');
    await run(page, 240);
    assert.strictEqual(await view(page), 'Tuner');  // nothing learned yet
    await page.click('#program');
    await messages(page);
    await page.keyboard.down('t');
    await run(page, 100);
    await page.keyboard.up('t');
    await run(page, 240);
    assert.strictEqual(await view(page), 'Timer');
    assert.deepStrictEqual(await messages(page), ['RC Timer (0x0138)']);
    await click(page, '#remote0', 100);
    await run(page, 240);
    assert.strictEqual(await view(page), 'Standby');
    await context.close();
  });
});

describe('panel', () => {
  test('the panel size and zoom choices size the canvas: the panel at its zoom in a 10-pixel border', async () => {
    const { context, page } = await openPanel(browser, site.url);
    const canvasSize = () => page.evaluate(() => [document.getElementById('panel').width,
                                                    document.getElementById('panel').height]);
    assert.deepStrictEqual(await canvasSize(), [980, 660]);
    await page.selectOption('#panel-size', '220x176');
    await page.selectOption('#zoom', '3');
    assert.deepStrictEqual(await canvasSize(), [680, 548]);
    // The choice stays for the next visit.
    await page.reload();
    await page.evaluate(() => window.panorin.ready);
    assert.deepStrictEqual(await canvasSize(), [680, 548]);
    assert.deepStrictEqual(await page.evaluate(() => window.panorin.panel()), { name: '220x176', zoom: 3, border: 10 });
    await context.close();
  });

  test('the clock runs in the browser\'s time zone', async () => {
    // The stand-by clock at 09:41:07 UTC in Kathmandu (UTC+05:45) shows what
    // it shows at 15:26:07 UTC in London in winter.
    const picture = async (timezoneId, time) => {
      const { context, page } = await openPanel(browser, site.url, { timezoneId });
      const pixels = await page.evaluate((t) => {
        window.panorin.manual();
        window.panorin.start({ time: t, seed: 7 });
        window.panorin.run(200);
        const c = document.getElementById('panel');
        return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
      }, time);
      await context.close();
      return pixels;
    };
    const utc = Date.UTC(2026, 0, 14, 9, 41, 7) / 1000;
    const kathmandu = await picture('Asia/Kathmandu', utc);
    assert.deepStrictEqual(kathmandu, await picture('Europe/London', utc + (5 * 60 + 45) * 60));
    assert.notDeepStrictEqual(kathmandu, await picture('Europe/London', utc));
  });

  test('in real time a still panel is shown from fewer animation frames, keeps time, and wakes at once', async () => {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    await page.addInitScript(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.animationFrames = 0;
      window.requestAnimationFrame = (callback) => raf((t) => {
        window.animationFrames += 1;
        callback(t);
      });
    });
    await page.goto(site.url);
    await page.evaluate(() => window.panorin.ready);
    // Frames per second and device seconds per second over two seconds (device
    // time runs at animation frames, so each end may lag by up to four frames).
    const rates = async () => {
      const count = () => page.evaluate(() => [window.animationFrames, window.panorin.elapsed(), performance.now()]);
      const [f0, d0, t0] = await count();
      await page.waitForTimeout(2000);
      const [f1, d1, t1] = await count();
      return { frames: (1000 * (f1 - f0)) / (t1 - t0), device: (d1 - d0) / (t1 - t0) };
    };
    await page.waitForTimeout(1500);
    assert.strictEqual(await view(page), 'Standby');
    const still = await rates();
    assert.ok(still.frames < 16, `${still.frames.toFixed(1)} animation frames a second in stand-by`);
    assert.ok(still.device > 0.8 && still.device < 1.15, `${still.device.toFixed(2)} device s a second`);

    await page.keyboard.down('1');
    await page.waitForTimeout(150);
    await page.keyboard.up('1');
    await page.waitForTimeout(1500);
    assert.notStrictEqual(await view(page), 'Standby');
    const moving = await rates();  // the spectrum changes at every frame
    assert.ok(moving.frames > 18, `${moving.frames.toFixed(1)} animation frames a second awake`);
    assert.ok(moving.device > 0.8 && moving.device < 1.15, `${moving.device.toFixed(2)} device s a second`);
    await context.close();
  });

  test('the one-file page opens from disk and draws the stand-by clock', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(pathToFileURL(path.join(SITE, 'panorin-onefile.html')).href);
    await page.evaluate(() => window.panorin.ready);
    await page.evaluate(() => {
      window.panorin.manual();
      window.panorin.start({ time: 1773481267, seed: 7 });
      window.panorin.run(200);
    });
    assert.strictEqual(await view(page), 'Standby');
    const lit = await page.evaluate(() => {
      const c = document.getElementById('panel');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4)
        n += d[i] + d[i + 1] + d[i + 2] > 0 ? 1 : 0;
      return n;
    });
    assert.ok(lit > 1000, `${lit} lit pixels`);
    await context.close();
  });
});

describe('settings', () => {
  // Wakes, turns the volume down twice and goes to stand-by, which stores it.
  async function storeVolume(page) {
    await wake(page);
    for (let i = 0; i < 2; ++i) {
      await page.evaluate(() => window.panorin.dial(-1));
      await run(page, 40);
    }
    await run(page, 40);
    await page.keyboard.down('1');
    await run(page, 100);
    await page.keyboard.up('1');
    await run(page, 80);
    assert.strictEqual(await view(page), 'Standby');
  }

  test('what stand-by stores survives a reload; factory settings clear it', async () => {
    const { context, page } = await freshPanel();
    await storeVolume(page);
    assert.strictEqual(await page.evaluate(() => window.panorin.setting(0x20)), 65534);
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('panorin.settings.v1')));
    assert.strictEqual(kept.params['0020'], 65534);
    const reload = async () => {
      await page.reload();
      await page.evaluate(() => window.panorin.ready.then(() => window.panorin.manual()));
    };
    await reload();
    assert.strictEqual(await page.evaluate(() => window.panorin.setting(0x20)), 65534);
    await page.click('#factory');
    assert.strictEqual(await page.evaluate(() => window.panorin.setting(0x20)), null);
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('panorin.settings.v1')), null);
    // The device starts afresh: its first stand-by stores the factory volume.
    await run(page, 100);
    await reload();
    assert.strictEqual(await page.evaluate(() => window.panorin.setting(0x20)), 0);
    await context.close();
  });

  test('hostile stored settings are read as the store reads them', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(() => localStorage.setItem('panorin.settings.v1', JSON.stringify({
      params: { '0001': 70000, '0020': 'loud', 'zz': 3, '00a9': 4660, '0080': -1 }, clockOffset: 'x',
    })));
    await page.goto(site.url);
    await page.evaluate(() => window.panorin.ready);
    const read = await page.evaluate(() => [0x01, 0x20, 0xa9, 0x80].map((id) => window.panorin.setting(id)));
    assert.deepStrictEqual(read, [4464, 0, 4660, 65535]);
    assert.strictEqual(await view(page), 'Standby');
    await context.close();
  });

  for (const [what, script] of [
    ['full', () => {
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    }],
    ['disabled', () => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('denied', 'SecurityError'); },
      });
    }],
  ]) {
    test(`with storage ${what} the page keeps its settings in memory and says so`, async () => {
      const context = await browser.newContext({ viewport: VIEWPORT });
      await context.addInitScript(script);
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e));
      await page.goto(site.url);
      await page.evaluate(() => window.panorin.ready);
      await page.evaluate(() => {
        window.panorin.manual();
        window.panorin.run(100);
      });
      await storeVolume(page);
      assert.strictEqual(await page.evaluate(() => window.panorin.setting(0x20)), 65534);
      assert.match(await page.evaluate(() => window.panorin.storageNotice()), /kept in this page only/);
      assert.ok(await page.locator('#storage').isVisible());
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }
});
