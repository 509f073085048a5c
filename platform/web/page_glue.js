// The page's side of the web build, joined to the game's JavaScript (--pre-js): the data
// folder in IndexedDB, the settings file served beside the page, the loading bar, sound on the
// first touch, the browser's back button, fullscreen with the landscape lock, and the
// automation console as window.westernDefense.console(line) -> Promise of the JSON answer.
(function () {
  'use strict';
  const SAVES = '/saves';   // XDG_DATA_HOME: the game's data folder is /saves/westerndefense
  const page = window.westernDefensePage || {};  // the page's callbacks (index.html)
  const status = page.status || function () {};

  Module.canvas = document.getElementById('canvas');
  Module.arguments = ['--assets', '/assets'].concat(page.arguments || []);
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  // "Downloading data... (12345/67890)" from the data package's loader.
  Module.setStatus = function (text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) status((page.words || {}).loading || 'Loading', Number(m[1]) / Number(m[2]));
    else if (text) status(text, null);
  };

  // Saves are written to a temporary file and renamed over the old one, as on the desktop;
  // each rename into the data folder is then copied to IndexedDB in one transaction, so a
  // reload finds either the old file or the new one, never half of one.
  let syncing = false, again = false;
  function persist() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('saves: cannot copy them to the browser storage: ' + error);
      if (again) {
        again = false;
        persist();
      }
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = SAVES;
    ENV.LANG = (page.language || navigator.language || 'en').replace('-', '_') + '.UTF-8';
    FS.mkdir(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    addRunDependency('saves');
    FS.syncfs(true, (error) => {
      if (error) console.warn('saves: cannot read the browser storage: ' + error);
      removeRunDependency('saves');
    });
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith(SAVES + '/')) persist();
      return result;
    };
    // The settings file is served beside the page, so a host changes it without a rebuild.
    addRunDependency('settings');
    fetch('settings.json', {cache: 'no-store'})
        .then((r) => (r.ok ? r.text() : Promise.reject(new Error('HTTP ' + r.status))))
        .then((text) => FS.writeFile('/assets/settings.json', text))
        .catch((e) => console.warn('settings: settings.json not served (' + e.message + '); using the defaults'))
        .finally(() => removeRunDependency('settings'));
  });

  Module.onRuntimeInitialized = function () {
    status('', 1);
    if (page.started) page.started();
  };
  Module.wdEnded = function () {
    if (page.ended) page.ended();
  };
  // Hidden: sound stops with the game; shown again: it comes back if a touch had started it.
  let heard = false;
  document.addEventListener('visibilitychange', () => {
    const audio = Module.wdAudio;
    if (!audio) return;
    if (document.hidden) audio.context.suspend();
    else if (heard) audio.context.resume();
  });

  // Browsers keep audio silent until a touch, a click or a key; the first one starts it.
  // The first touch also sets up the history entry that catches the back button.
  let guarded = false;
  function gesture() {
    const audio = Module.wdAudio;
    if (audio && audio.context.state !== 'running' && !document.hidden) audio.context.resume();
    heard = heard || !!audio;
    if (!guarded) {
      guarded = true;
      history.pushState({westernDefense: true}, '');
    }
  }
  ['touchend', 'mouseup', 'keydown', 'click'].forEach((type) => document.addEventListener(type, gesture, true));
  window.addEventListener('popstate', () => {
    if (Module._wd_web_back) Module._wd_web_back();
    history.pushState({westernDefense: true}, '');
  });

  // Fullscreen and the landscape lock need a gesture: the page's button calls this.
  function fullscreen() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return Promise.resolve(false);
    return Promise.resolve(request.call(root, {navigationUI: 'hide'}))
        .then(() => (screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null))
        .then(() => true, () => !!document.fullscreenElement);
  }

  // The automation console (docs/automation.md): the same commands as the desktop's
  // --console, one answer per line, in order.
  const waiting = [];
  Module.wdConsoleAnswer = function (text) {
    let answer;
    try {
      answer = JSON.parse(text);
    } catch (e) {
      answer = {raw: text};
    }
    if (answer && 'cmd' in answer && waiting.length) waiting.shift()(answer);
    else console.log(text);
  };
  function consoleLine(line) {
    return new Promise((resolve) => {
      waiting.push(resolve);
      const size = lengthBytesUTF8(line) + 1;
      const at = _malloc(size);
      stringToUTF8(line, at, size);
      Module._wd_web_console(at);
      _free(at);
    });
  }

  // savesSynced: every save so far is in IndexedDB (a reload now finds it).
  // frameTimes: milliseconds of the page's thread per frame, the last 1200; firstFrameAt: when
  // the first frame was drawn (performance.now()).
  window.westernDefense = {console: consoleLine, fullscreen: fullscreen, module: Module,
                           savesSynced: () => !syncing && !again,
                           frameTimes: () => (Module.wdFrameTimes || []).slice(),
                           firstFrameAt: () => Module.wdFirstFrameAt || null};
})();
