// The page around the Controller: the panel on a canvas, the six buttons, the
// dial, the remote, the keys, the status line, the settings in localStorage,
// and the clock that runs the ticks owed since the last animation frame.
// window.panorin is the page's interface for tests (device time by calls).
'use strict';

(function () {
  const SETTINGS_KEY = 'panorin.settings.v1';
  const PAGE_KEY = 'panorin.page.v1';
  const PANELS = ['160x128', '176x132', '220x176', '320x240', '400x240', '480x320'];
  const ZOOMS = [1, 2, 3, 4];
  const DEFAULT_PANEL = '480x320';
  const DEFAULT_ZOOM = 2;
  const VIEWS = ['Standby', 'Time', 'Spectrum', 'Input', 'AudioParam', 'Tuner', 'Menu', 'NameEdit', 'Timer'];
  const BUTTONS = ['Stby', 'In', 'Back', '<<', '>>', '...'];
  // Device time owed beyond this after a pause of the page (a hidden tab) is dropped.
  const MAX_OWED_MS = 250;
  // The Controller's frame: a tick every millisecond, a frame every 40th.
  const FRAME_MS = 40;
  // After this much device time without a change on the panel and with
  // nothing held, an animation frame is asked for every IDLE_FRAMES frames
  // only (well below MAX_OWED_MS).
  const QUIET_MS = 200;
  const IDLE_FRAMES = 4;
  // The dial's positions run 0..DIAL_MAX and wrap; a wheel notch moves WHEEL_STEP of them.
  const DIAL_MAX = 99;
  const WHEEL_STEP = 3;

  // The remote's keyboard keys by KeyboardEvent.key; the keypad's by its code.
  const REMOTE_KEYS = {
    m: 1, M: 1, '+': 2, '-': 3, PageUp: 5, PageDown: 6, i: 17, I: 17, Enter: 18, Backspace: 19,
    ArrowRight: 20, ArrowUp: 21, ArrowLeft: 22, ArrowDown: 23, t: 40, T: 40,
  };

  // The remote's keys by section, row by row (null: a gap), as on the handset.
  const REMOTE_LAYOUT = [
    [[0, null, 1], [8, 9, 10], [11, 12, 13], [14, 15, 16], [34, 7, 17]],
    [[4, 21, 19], [22, 18, 20], [null, 23, null], [2, null, 5], [3, null, 6]],
    [[24, 26, 28], [25, 27, 29], [30, null, 31], [32, null, 33]],
    [[38, 35, 36], [37, 39, 40]],
  ];

  const $ = (id) => document.getElementById(id);
  const canvas = $('panel');
  const context = canvas.getContext('2d', { alpha: false });
  let M = null;            // the Controller's module
  let image = null;        // ImageData over the module's framebuffer copy
  let panelName = DEFAULT_PANEL;
  let zoom = DEFAULT_ZOOM;
  let manual = false;      // device time only by calls (tests)
  let clockAt = 0;         // performance.now() that device time has run up to
  let changedAt = 0;       // device time of the last change on the panel
  let frameTimer = 0;      // the timer that asks for the next animation frame, 0 when none waits
  let dialPos = 0;
  let remoteHeld = -1;
  const keysHeld = new Map();  // KeyboardEvent.code -> {button} or {remote}
  const remoteButtons = [];
  const panelButtons = [];
  let firstPictureMs = -1;

  // The status line: one message at a time, for as long as the desktop shows it.
  let statusTimer = 0;
  const statusLog = [];  // the last messages, for tests
  function showStatus(text, ms) {
    $('status').textContent = text;
    statusLog.push(text);
    if (statusLog.length > 100)
      statusLog.shift();
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => { $('status').textContent = ''; }, ms);
  }

  // Settings: the store's values under their keys ("0020"), and the set
  // clock's offset, in localStorage. When it cannot be used, the page keeps
  // them in memory and says so.
  const store = {
    persistent: true,
    failed: false,
    notice(text) {
      $('storage').textContent = text;
      $('storage').hidden = !text;
    },
    load() {
      M._webStoreClear();
      if (!this.persistent)
        return;
      let raw = null;
      try {
        raw = localStorage.getItem(SETTINGS_KEY);
      } catch (e) {
        this.fail(e);
        return;
      }
      let data = null;
      try {
        data = raw ? JSON.parse(raw) : null;
      } catch (e) {
        data = null;
      }
      if (!data || typeof data !== 'object')
        return;
      const params = data.params && typeof data.params === 'object' ? data.params : {};
      for (const [key, value] of Object.entries(params)) {
        if (!/^[0-9a-f]{4}$/.test(key))
          continue;
        const n = Number.isInteger(value) ? value : 0;  // what is not a number reads as 0
        M._webStoreSet(parseInt(key, 16), ((n % 65536) + 65536) % 65536);
      }
      if (Number.isSafeInteger(data.clockOffset))
        M._webSetClockOffset(data.clockOffset);
    },
    save() {
      if (!this.persistent)
        return;
      const params = {};
      for (let id = M._webStoreNext(-1); id >= 0; id = M._webStoreNext(id))
        params[id.toString(16).padStart(4, '0')] = M._webStoreGet(id);
      const text = JSON.stringify({ params, clockOffset: M._webClockOffset() });
      try {
        localStorage.setItem(SETTINGS_KEY, text);
      } catch (e) {
        this.fail(e);
        return;
      }
      if (this.failed) {
        this.failed = false;
        this.notice('');
      }
    },
    fail(e) {
      if (this.failed)
        return;  // said once for the whole run of failures
      this.failed = true;
      const why = e && e.name ? ` (${e.name})` : '';
      this.notice(`Settings are kept in this page only: the browser's storage is full or disabled${why}.`);
    },
    clear() {
      M._webStoreClear();
      if (!this.persistent)
        return;
      try {
        localStorage.removeItem(SETTINGS_KEY);
      } catch (e) {
        this.fail(e);
      }
    },
  };

  function loadPage() {
    const query = new URLSearchParams(location.search);
    let saved = {};
    try {
      saved = JSON.parse(localStorage.getItem(PAGE_KEY) || '{}') || {};
    } catch (e) {
      saved = {};
    }
    const panel = query.get('panel') || saved.panel;
    const z = Number(query.get('zoom') || saved.zoom);
    panelName = PANELS.includes(panel) ? panel : DEFAULT_PANEL;
    zoom = ZOOMS.includes(z) ? z : DEFAULT_ZOOM;
  }

  function savePage() {
    try {
      localStorage.setItem(PAGE_KEY, JSON.stringify({ panel: panelName, zoom }));
    } catch (e) {
      // The choice then lasts as long as the page; the settings' notice says why.
    }
  }

  // Switches the device on with the panel and zoom chosen.
  function start() {
    const [w, h] = panelName.split('x').map(Number);
    releaseAll();
    if (!M._webStart(w, h, zoom))
      throw new Error(`no panel ${panelName} at zoom ${zoom}`);
    canvas.width = M._webWidth();
    canvas.height = M._webHeight();
    image = null;
    dialPos = 0;
    turnNotch();
    clockAt = performance.now();
    paint(true);
    stirred();
  }

  // Copies what the Controller drew since the last call to the canvas.
  function paint(all) {
    const n = M._webTakeChanges(all ? 1 : 0);
    if (n === 0)
      return;
    changedAt = M._webElapsed();
    const w = M._webWidth();
    const h = M._webHeight();
    const ptr = M._webPixels();
    if (!image || image.data.buffer !== M.HEAPU8.buffer || image.data.byteOffset !== ptr ||
        image.width !== w || image.height !== h)
      image = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, w * h * 4), w, h);
    const rects = new Int32Array(M.HEAP32.buffer, M._webChanges(), n * 4);
    for (let i = 0; i < n; ++i)
      context.putImageData(image, 0, 0, rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]);
  }

  // Device time: ms ticks, and a frame every 40th; a frame may have stored settings.
  function run(ms) {
    if (ms <= 0)
      return;
    const frames = M._webRun(ms);
    if (frames > 0) {
      if (M._webStoreTakeChanged())
        store.save();
      if (firstPictureMs < 0)
        firstPictureMs = performance.now();
    }
  }

  // Runs the ticks owed by the host's clock, at most MAX_OWED_MS of them.
  function runOwed() {
    if (manual)
      return;
    const now = performance.now();
    let owed = Math.floor(now - clockAt);
    if (owed <= 0)
      return;
    if (owed > MAX_OWED_MS) {
      clockAt = now - MAX_OWED_MS;
      owed = MAX_OWED_MS;
    }
    clockAt += owed;
    run(owed);
  }

  // Each animation frame runs the ticks owed and shows what the Controller
  // drew. Between the Controller's frames nothing changes on the panel, so
  // the next animation frame is asked for once the next frame falls due (a
  // button changing in between runs the ticks owed itself); while the panel
  // stays still and nothing is held, once every IDLE_FRAMES frames, as each
  // one asks the browser to put the page on screen anew.
  function animate() {
    frameTimer = 0;
    runOwed();
    paint(false);
    const still = M._webElapsed() - changedAt >= QUIET_MS && M._webButtons() === 0 && remoteHeld < 0;
    askFrame(still ? IDLE_FRAMES : 1);
  }

  function askFrame(frames) {
    const due = frames * FRAME_MS - (M._webElapsed() % FRAME_MS);
    frameTimer = setTimeout(() => {
      frameTimer = 0;
      requestAnimationFrame(animate);
    }, due);
  }

  // A press, a release or a dial step: the panel may answer at its next frame.
  function stirred() {
    changedAt = M._webElapsed();
    if (frameTimer) {
      clearTimeout(frameTimer);
      askFrame(1);
    }
  }

  // Panel buttons: bit n held or not; a press lands on the tick it happens at.
  function setButton(n, down) {
    runOwed();
    stirred();
    M._webSetButton(n, down ? 1 : 0);
    panelButtons[n].classList.toggle('down', down);
    showStatus(`BTN_D${n} ${down ? 'pressed' : 'released'}`, 1000);
  }

  function hex4(n) {
    return n.toString(16).toUpperCase().padStart(4, '0');
  }

  function setRemote(index, down) {
    runOwed();
    stirred();
    const change = M._webRemote(index, down ? 1 : 0);
    if (change === 0)
      return;
    remoteHeld = down ? index : -1;
    remoteButtons.forEach((b, i) => b.classList.toggle('down', i === remoteHeld));
    if (change === 1)
      showStatus(`RC ${M.UTF8ToString(M._webRemoteName(index))} (0x${hex4(M._webRemoteCode(index))})`, 1000);
  }

  // Lets go of everything held: the page lost the keyboard or was hidden.
  function releaseAll() {
    keysHeld.clear();
    if (!M)
      return;
    for (let n = 0; n < 6; ++n)
      if (M._webButtons() & (1 << n))
        setButton(n, false);
    if (remoteHeld >= 0)
      setRemote(remoteHeld, false);
  }

  // The dial: one encoder step for each move it reports, +1 for a move
  // forwards by up to half its range and -1 backwards, as the desktop's.
  function dialMoved(position) {
    const d = (position + DIAL_MAX - dialPos) % DIAL_MAX;
    const half = Math.floor(DIAL_MAX / 2);
    let step = d;
    if (d > half)
      step = -1;
    else if (d < half)
      step = 1;
    runOwed();
    stirred();
    M._webDial(step);
    dialPos = position;
    turnNotch();
    showStatus(`ENC value: ${step}`, 200);
  }

  function turnNotch() {
    $('notch').style.transform = `rotate(${(dialPos * 360) / (DIAL_MAX + 1)}deg)`;
    $('dial').setAttribute('aria-valuenow', String(dialPos));
  }

  function setUpDial() {
    const dial = $('dial');
    let dragging = false;
    let moved = false;
    const positionAt = (e) => {
      const r = dial.getBoundingClientRect();
      const angle = Math.atan2(e.clientX - (r.left + r.width / 2), -(e.clientY - (r.top + r.height / 2)));
      const turn = (angle / (2 * Math.PI) + 1) % 1;
      return Math.round(turn * (DIAL_MAX + 1)) % (DIAL_MAX + 1);
    };
    dial.addEventListener('pointerdown', (e) => {
      dragging = true;
      moved = false;
      capture(dial, e.pointerId);
      e.preventDefault();
    });
    dial.addEventListener('pointermove', (e) => {
      if (!dragging)
        return;
      const p = positionAt(e);
      if (p !== dialPos) {
        moved = true;
        dialMoved(p);
      }
    });
    const end = (e) => {
      // The end of a drag reports the last position once more; a click
      // without a drag jumps to the position clicked.
      if (dragging && moved)
        dialMoved(dialPos);
      else if (dragging && e.type === 'pointerup' && positionAt(e) !== dialPos)
        dialMoved(positionAt(e));
      dragging = false;
    };
    dial.addEventListener('pointerup', end);
    dial.addEventListener('pointercancel', end);
    dial.addEventListener('wheel', (e) => {
      e.preventDefault();
      if (e.deltaY === 0)
        return;
      const size = DIAL_MAX + 1;
      const p = (((dialPos + (e.deltaY < 0 ? WHEEL_STEP : -WHEEL_STEP)) % size) + size) % size;
      dialMoved(p);
    }, { passive: false });
  }

  // Moves and the release reach the element wherever the pointer goes.
  function capture(element, pointerId) {
    try {
      element.setPointerCapture(pointerId);
    } catch (e) {
      // A pointer the browser does not know (a synthetic event): no capture.
    }
  }

  // A button held by the pointer while it is down on it.
  function holdable(element, down, up) {
    let pointer = null;
    element.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || pointer !== null)
        return;
      pointer = e.pointerId;
      capture(element, e.pointerId);
      e.preventDefault();
      down();
    });
    const end = (e) => {
      if (e.pointerId !== pointer)
        return;
      pointer = null;
      up();
    };
    element.addEventListener('pointerup', end);
    element.addEventListener('pointercancel', end);
  }

  function setUpButtons() {
    BUTTONS.forEach((label, n) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.id = `btn${n}`;
      b.tabIndex = -1;
      b.title = `${label} (key ${n + 1}; hold for a long press)`;
      b.append(label);
      const key = document.createElement('small');
      key.textContent = String(n + 1);
      b.append(key);
      holdable(b, () => setButton(n, true), () => {
        if (M._webButtons() & (1 << n))
          setButton(n, false);
      });
      $('buttons').append(b);
      panelButtons.push(b);
    });
  }

  function setUpRemote() {
    const sections = REMOTE_LAYOUT.map(() => document.createElement('div'));
    for (const section of sections) {
      section.className = 'keys';
      $('remote').append(section);
    }
    for (let i = 0; i < M._webRemoteCount(); ++i) {
      const b = document.createElement('button');
      b.type = 'button';
      b.id = `remote${i}`;
      b.tabIndex = -1;
      b.textContent = M.UTF8ToString(M._webRemoteLabel(i));
      b.title = M.UTF8ToString(M._webRemoteName(i));
      holdable(b, () => setRemote(i, true), () => setRemote(i, false));
      remoteButtons.push(b);
    }
    REMOTE_LAYOUT.forEach((rows, s) => {
      for (const row of rows)
        for (const index of row)
          sections[s].append(index === null ? document.createElement('span') : remoteButtons[index]);
    });
    $('program').addEventListener('click', () => {
      M._webRemoteProgramAll();
      if (M._webStoreTakeChanged())
        store.save();
      showStatus(`Remote: all ${M._webRemoteCount()} keys programmed (0x0110 .. 0x0138)`, 3000);
    });
  }

  function remoteForKey(e) {
    if (e.ctrlKey || e.altKey || e.metaKey)
      return -1;
    const digit = /^Numpad([0-9])$/.exec(e.code);
    if (digit)
      return 7 + Number(digit[1]);
    if (e.code === 'NumpadAdd')
      return 2;
    if (e.code === 'NumpadSubtract')
      return 3;
    if (e.code === 'NumpadEnter')
      return -1;
    const index = REMOTE_KEYS[e.key];
    return index === undefined ? -1 : index;
  }

  function buttonForKey(e) {
    const digit = /^Digit([1-6])$/.exec(e.code);
    return digit ? Number(digit[1]) - 1 : -1;
  }

  // Keys: 1..6 the panel buttons, the remote's keys; a held key is one hold,
  // whatever the browser's auto-repeat sends.
  function setUpKeys() {
    const ours = (e) => !(e.target instanceof HTMLSelectElement || e.target instanceof HTMLInputElement);
    window.addEventListener('keydown', (e) => {
      if (!ours(e))
        return;
      const button = buttonForKey(e);
      const remote = button < 0 ? remoteForKey(e) : -1;
      if (button < 0 && remote < 0)
        return;
      e.preventDefault();
      if (e.repeat || keysHeld.has(e.code))
        return;
      if (button >= 0) {
        keysHeld.set(e.code, { button });
        setButton(button, true);
      } else {
        keysHeld.set(e.code, { remote });
        setRemote(remote, true);
      }
    });
    window.addEventListener('keyup', (e) => {
      const held = keysHeld.get(e.code);
      if (!held)
        return;
      e.preventDefault();
      keysHeld.delete(e.code);
      if (held.button !== undefined)
        setButton(held.button, false);
      else
        setRemote(held.remote, false);
    });
    window.addEventListener('blur', releaseAll);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden)
        releaseAll();
    });
  }

  function setUpOptions() {
    const size = $('panel-size');
    for (const p of PANELS)
      size.add(new Option(p.replace('x', ' × '), p, false, p === panelName));
    const z = $('zoom');
    for (const n of ZOOMS)
      z.add(new Option(`${n} ×`, String(n), false, n === zoom));
    size.addEventListener('change', () => {
      panelName = size.value;
      savePage();
      start();
    });
    z.addEventListener('change', () => {
      zoom = Number(z.value);
      savePage();
      start();
    });
    $('factory').addEventListener('click', () => {
      store.clear();
      start();
      showStatus('Factory settings', 3000);
    });
  }

  // The interface for tests: device time moves only by run() once manual() is called.
  function testInterface() {
    return {
      manual() {
        manual = true;
      },
      // Starts the device afresh: options panel ("WxH"), zoom, time (seconds
      // since 1970 of the local calendar; negative: the host's), seed,
      // settings ({id: value}: in memory only, nothing read or written).
      start(options) {
        const o = options || {};
        panelName = o.panel || DEFAULT_PANEL;
        zoom = o.zoom || DEFAULT_ZOOM;
        M._webFixTime(o.time === undefined ? -1 : o.time);
        M._webSeed(o.seed === undefined ? 1 : o.seed);
        if (o.settings) {
          store.persistent = false;
          M._webStoreClear();
          for (const [id, value] of Object.entries(o.settings))
            M._webStoreSet(Number(id), value);
        }
        start();
      },
      run(ms) {
        run(ms);
        paint(false);
      },
      button(n, down) {
        setButton(n, down);
      },
      dial(step) {
        runOwed();
        stirred();
        M._webDial(step);
      },
      remote(index, down) {
        setRemote(index, down);
      },
      programRemote() {
        M._webRemoteProgramAll();
      },
      remoteIndex(name) {
        for (let i = 0; i < M._webRemoteCount(); ++i)
          if (M.UTF8ToString(M._webRemoteName(i)) === name)
            return i;
        return -1;
      },
      view: () => VIEWS[M._webView()],
      // The stored value of a ParamId, null when nothing is stored.
      setting(id) {
        const v = M._webStoreGet(id);
        return v < 0 ? null : v;
      },
      buttons: () => M._webButtons(),
      elapsed: () => M._webElapsed(),
      outsidePanel: () => M._webOutsidePanel(),
      panel: () => ({ name: panelName, zoom, border: M._webBorder() }),
      status: () => $('status').textContent,
      // The status messages shown since the last call.
      messages: () => statusLog.splice(0),
      storageNotice: () => ($('storage').hidden ? '' : $('storage').textContent),
      firstPictureMs: () => firstPictureMs,
    };
  }

  let resolveReady;
  window.panorin = { ready: new Promise((resolve) => { resolveReady = resolve; }) };

  setUpButtons();
  loadPage();
  createPanorin().then((module) => {
    M = module;
    store.load();
    setUpRemote();
    setUpDial();
    setUpKeys();
    setUpOptions();
    start();
    Object.assign(window.panorin, testInterface());
    requestAnimationFrame(animate);
    resolveReady();
  });
})();
