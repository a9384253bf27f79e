// The scenario files of tests/scenarios/, played on the page with the desktop
// player's step timing: every expect-screen golden must equal the canvas, on
// every panel size. A difference writes the canvas's panel and a diff picture.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const YAML = require('yaml');
const { REPO, serveSite, launchBrowser, openPanel } = require('./support.js');

const SCENARIOS = path.join(REPO, 'tests/scenarios');
const OUTPUT = process.env.PANORIN_WEB_OUTPUT || path.join(REPO, 'build-web/test-pictures');
const PANELS = ['160x128', '176x132', '220x176', '320x240', '400x240', '480x320'];
const BUTTONS = ['Stby', 'In', 'Back', '<<', '>>', '...'];

const PRESS_MS = 100;
const RELEASE_MS = 80;
const FRAME_MS = 40;
const REMOTE_RELEASE_MS = 240;

function duration(text) {
  const m = /^(\d+(?:\.\d+)?)(ms|s)$/.exec(String(text));
  assert.ok(m, `bad duration ${text}`);
  return Math.round(Number(m[1]) * (m[2] === 's' ? 1000 : 1));
}

function button(text) {
  const label = String(text);
  const n = /^[1-6]$/.test(label) ? Number(label) - 1 : BUTTONS.indexOf(label);
  assert.ok(n >= 0, `bad button ${label}`);
  return n;
}

// "YYYY-MM-DD HH:MM:SS" as seconds since 1970 on the page's (UTC) calendar.
function startTime(text) {
  const m = /^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)$/.exec(text || '2026-01-01 12:00:00');
  assert.ok(m, `bad time ${text}`);
  return Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]) / 1000;
}

// The panels a scenario plays on.
function panelsOf(doc) {
  if (doc.panels === 'all')
    return PANELS;
  return doc.panels || [doc.panel || '480x320'];
}

// A scenario file as the page plays it on one panel: the start and a list of
// plain actions.
function compile(file, doc, panel) {
  const settings = {};
  for (const [key, value] of Object.entries(doc.settings || {}))
    settings[parseInt(key, 16)] = value;
  const steps = [];
  for (const [i, step] of doc.steps.entries()) {
    const [kind, value] = Object.entries(step)[0];
    const where = `step ${i + 1} (${kind})`;
    const act = (action) => steps.push({ where, ...action });
    switch (kind) {
      case 'press':
      case 'hold': {
        const n = button(kind === 'press' ? value : value.button);
        act({ button: n, down: true });
        act({ run: kind === 'press' ? PRESS_MS : duration(value.for) });
        act({ button: n, down: false });
        act({ run: RELEASE_MS });
        break;
      }
      case 'turn':
        for (let t = 0; t < Math.abs(value); ++t) {
          act({ dial: Math.sign(value) });
          act({ run: FRAME_MS });
        }
        if (value !== 0)
          act({ run: FRAME_MS });
        break;
      case 'wait':
        act({ run: duration(value) });
        break;
      case 'remote': {
        const name = typeof value === 'string' ? value : value.key;
        act({ remote: name, down: true });
        act({ run: typeof value === 'string' ? PRESS_MS : duration(value.for) });
        act({ remote: name, down: false });
        act({ run: REMOTE_RELEASE_MS });
        break;
      }
      case 'remote-program':
        act({ programRemote: true });
        break;
      case 'screenshot':
        break;  // a picture for people; the expectations check the panel
      case 'expect-screen': {
        const golden = path.resolve(path.dirname(file), value.replaceAll('{panel}', panel));
        act({ screen: fs.readFileSync(golden).toString('base64'), name: path.basename(golden, '.png') });
        break;
      }
      case 'expect-pixel':
        act({ pixel: [value.x, value.y], color: value.color.toLowerCase() });
        break;
      case 'expect-setting':
        act({ setting: parseInt(value.id, 16), value: value.value === 'none' ? null : value.value });
        break;
      case 'expect-view':
        act({ view: value });
        break;
      default:
        assert.fail(`${file}: ${where}: the browser tests do not play ${kind}`);
    }
  }
  return {
    start: { panel, zoom: 2, time: startTime(doc.time), seed: doc.seed ?? 1, settings },
    steps,
  };
}

// Runs in the page: plays the actions and returns the first failure, or null.
async function play(scenario) {
  const p = window.panorin;
  p.manual();
  p.start(scenario.start);
  const { border, zoom } = p.panel();
  const canvas = document.getElementById('panel');
  const [pw, ph] = scenario.start.panel.split('x').map(Number);
  // The canvas's panel, one pixel a panel pixel, as R, G, B, A bytes.
  const panelPixels = () => {
    const all = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Uint8ClampedArray(pw * ph * 4);
    for (let y = 0; y < ph; ++y)
      for (let x = 0; x < pw; ++x) {
        const from = ((border + zoom * y) * canvas.width + border + zoom * x) * 4;
        out.set(all.subarray(from, from + 3), (y * pw + x) * 4);
        out[(y * pw + x) * 4 + 3] = 255;
      }
    return out;
  };
  const png = async (pixels) => {
    const c = new OffscreenCanvas(pw, ph);
    c.getContext('2d').putImageData(new ImageData(pixels, pw, ph), 0, 0);
    const bytes = new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer());
    let text = '';
    for (const b of bytes)
      text += String.fromCharCode(b);
    return btoa(text);
  };
  const hex = (d, i) => '#' + [0, 1, 2].map((k) => d[i + k].toString(16).padStart(2, '0')).join('');
  for (const s of scenario.steps) {
    const fail = (expected, found, extra) => ({ where: s.where, expected, found, ...extra });
    if (s.run !== undefined) {
      p.run(s.run);
    } else if (s.button !== undefined) {
      p.button(s.button, s.down);
    } else if (s.dial !== undefined) {
      p.dial(s.dial);
    } else if (s.remote !== undefined) {
      p.remote(p.remoteIndex(s.remote), s.down);
    } else if (s.programRemote) {
      p.programRemote();
    } else if (s.view !== undefined) {
      if (p.view() !== s.view)
        return fail(s.view, p.view());
    } else if (s.setting !== undefined) {
      if (p.setting(s.setting) !== s.value)
        return fail(s.value, p.setting(s.setting));
    } else if (s.pixel !== undefined) {
      const found = hex(panelPixels(), (s.pixel[1] * pw + s.pixel[0]) * 4);
      if (found !== s.color)
        return fail(s.color, found);
    } else if (s.screen !== undefined) {
      const blob = await (await fetch(`data:image/png;base64,${s.screen}`)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      if (bitmap.width !== pw || bitmap.height !== ph)
        return fail(`a ${pw} x ${ph} golden`, `${bitmap.width} x ${bitmap.height}`);
      const c = new OffscreenCanvas(pw, ph);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const expected = g.getImageData(0, 0, pw, ph).data;
      const actual = panelPixels();
      const diff = new Uint8ClampedArray(actual.length);
      let differing = 0;
      for (let i = 0; i < actual.length; i += 4) {
        const same = actual[i] === expected[i] && actual[i + 1] === expected[i + 1] && actual[i + 2] === expected[i + 2];
        const grey = Math.round((actual[i] * 11 + actual[i + 1] * 16 + actual[i + 2] * 5) / 32 / 3);
        diff.set(same ? [grey, grey, grey, 255] : [255, 0, 0, 255], i);
        differing += same ? 0 : 1;
      }
      if (differing > 0)
        return fail(`the panel to equal ${s.name}.png`, `${differing} pixels differing`,
                    { name: s.name, actual: await png(actual), diff: await png(diff) });
    }
    if (p.outsidePanel() !== 0)
      return fail('drawing inside the panel', `${p.outsidePanel()} drawing calls past its edge`);
  }
  return null;
}

let site;
let browser;
let page;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
  // The files' times are the panel's local time, whatever the machine's zone.
  ({ page } = await openPanel(browser, site.url, { timezoneId: 'UTC' }));
});

after(async () => {
  await browser?.close();
  await site?.close();
});

// Plays a file on one panel; a failed expect-screen leaves its two pictures.
async function check(file, folder, doc, panel) {
  const failure = await page.evaluate(play, compile(file, doc, panel));
  if (failure && failure.actual) {
    const out = path.join(OUTPUT, folder, panel);
    fs.mkdirSync(out, { recursive: true });
    const actualPath = path.join(out, `${failure.name}.actual.png`);
    const diffPath = path.join(out, `${failure.name}.diff.png`);
    fs.writeFileSync(actualPath, Buffer.from(failure.actual, 'base64'));
    fs.writeFileSync(diffPath, Buffer.from(failure.diff, 'base64'));
    failure.found += ` (see ${actualPath} and ${diffPath})`;
    delete failure.actual;
    delete failure.diff;
  }
  assert.strictEqual(failure, null, failure &&
                     `${file} on ${panel}: ${failure.where}: expected ${failure.expected}, found ${failure.found}`);
}

// Every folder but traffic/ (panel traffic is the desktop's measure), and no
// file that hears a sound file or plays the amplifier (the page has no sound library).
for (const folder of fs.readdirSync(SCENARIOS).filter((f) => f !== 'traffic').sort()) {
  const dir = path.join(SCENARIOS, folder);
  for (const name of fs.readdirSync(dir).filter((f) => f.endsWith('.yaml')).sort()) {
    const file = path.join(dir, name);
    const doc = YAML.parse(fs.readFileSync(file, 'utf8'));
    if (doc.audio !== undefined || doc.inputs !== undefined || doc['audio-out'] !== undefined)
      continue;
    for (const panel of panelsOf(doc))
      test(`${folder}/${name} on ${panel}`, () => check(file, folder, doc, panel));
  }
}
