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
  // The game's log lines go to the console at their own level ("[info] ...", "[warn] ...").
  const level = (text) => {
    const m = /^\[(\w+)\]/.exec(text);
    const word = m ? m[1] : '';
    if (word === 'error') return console.error;
    if (word === 'warn' || word === 'warning') return console.warn;
    if (word === 'debug') return console.debug;
    return console.info;
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => level(text)(text);
  Module.setStatus = function () {};  // the page's loader draws the bar (index.html)

  // One tab plays: the page holds the browser's lock while it plays. A second tab of the game
  // waits with a notice and a button to play there instead; that button takes the lock from the
  // first tab, which stops saving (its saves would undo the other tab's) and shows the notice in
  // its turn. The tab that takes over reads the saves only after the first one has written its
  // last.
  const LOCK = 'westerndefense-play';
  const channel = window.BroadcastChannel ? new BroadcastChannel('westerndefense') : null;
  let owner = true;  // this tab may save
  let released = null;  // resolves when the tab that had the lock says its saves are written
  if (channel) {
    channel.onmessage = (event) => {
      if (event.data === 'released' && released) released();
    };
  }
  function holdLock(steal) {
    return new Promise((resolve) => {
      navigator.locks.request(LOCK, steal ? {steal: true} : {ifAvailable: true}, (lock) => {
        resolve(!!lock);
        if (lock) return new Promise(() => {});  // held as long as the page lives
        return null;
      }).catch((e) => lostLock(e));
    });
  }
  function lostLock(e) {
    if (!owner) return;
    owner = false;
    console.info('page: the game was opened in another tab (' + (e && e.name || e) + '); this tab no longer saves');
    if (Module._wd_web_hold) Module._wd_web_hold(1);
    if (Module.wdAudio && Module.wdAudio.context) Module.wdAudio.context.suspend();
    const done = () => channel && channel.postMessage('released');
    if (syncing) waitSynced.push(done);
    else done();
    if (page.elsewhere) page.elsewhere(() => {
      sessionStorage.setItem('westerndefense-play-here', '1');
      location.reload();
    });
  }
  // Resolves when this tab may play (at once when no other tab plays, or after the player chose
  // to play here).
  function mayPlay() {
    if (!navigator.locks) {
      console.info('page: this browser has no Web Locks: two tabs of the game would both save');
      return Promise.resolve();
    }
    const steal = sessionStorage.getItem('westerndefense-play-here') === '1';
    sessionStorage.removeItem('westerndefense-play-here');
    const take = () => {
      const written = new Promise((ok) => {
        released = ok;
        setTimeout(ok, 1500);  // a tab that was closed meanwhile says nothing
      });
      return holdLock(true).then(() => written);
    };
    if (steal) return take();
    return holdLock(false).then((held) => {
      if (held) return null;
      console.info('page: the game is open in another tab: waiting for "play here"');
      return new Promise((ok) => page.elsewhere ? page.elsewhere(() => take().then(ok)) : take().then(ok));
    });
  }

  // Saves are written to a temporary file and renamed over the old one, as on the desktop;
  // each rename into the data folder is then copied to IndexedDB in one transaction, so a
  // reload finds either the old file or the new one, never half of one. A failed copy (site
  // data cleared while open, quota, private mode) is told once: in the log, to the game (its
  // notice), and by savesSynced(), which stays false until a copy succeeds again.
  let syncing = false, again = false, storageFailed = false;
  const waitSynced = [];
  function persist() {
    if (!owner) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        // The game logs it (once for a run of failures) and shows its notice.
        const why = String(error.message || error.name || error);
        const size = lengthBytesUTF8(why) + 1, at = _malloc(size);
        stringToUTF8(why, at, size);
        Module._wd_web_storage_failed(at);
        _free(at);
        storageFailed = true;
      } else if (storageFailed) {
        Module._wd_web_storage_written();
        storageFailed = false;
      }
      if (again) {
        again = false;
        persist();
        return;
      }
      waitSynced.splice(0).forEach((f) => f());
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = SAVES;
    ENV.LANG = (page.language || navigator.language || 'en').replace('-', '_') + '.UTF-8';
    FS.mkdir(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    addRunDependency('saves');
    mayPlay().then(() => FS.syncfs(true, (error) => {
      if (error) {
        console.warn('saves: cannot read the browser storage: ' + (error.message || error.name || error));
        storageFailed = true;
      }
      removeRunDependency('saves');
    }));
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith(SAVES + '/')) persist();
      return result;
    };
    // ?replay=FILE plays a recording served beside the page (docs/replay.md): headless, its saves
    // in a folder of its own (never the player's), the result line on the page's console.
    const replay = new URLSearchParams(location.search).get('replay');
    if (replay) {
      addRunDependency('replay');
      fetch(replay, {cache: 'no-store'})
          .then((r) => (r.ok ? r.text() : Promise.reject(new Error('HTTP ' + r.status))))
          .then((text) => {
            FS.writeFile('/replay.wdr', text);
            Module.arguments.push('--replay', '/replay.wdr', '--headless', '--data-dir', '/tmp/replay');
          })
          .catch((e) => console.warn('replay: cannot fetch ' + replay + ' (' + e.message + ')'))
          .finally(() => removeRunDependency('replay'));
    }
    // The settings file is served beside the page, so a host changes it without a rebuild.
    addRunDependency('settings');
    (page.settings || fetch('settings.json', {cache: 'no-store'})
        .then((r) => (r.ok ? r.text() : Promise.reject(new Error('HTTP ' + r.status)))))
        .then((text) => FS.writeFile('/assets/settings.json', text))
        .catch((e) => console.warn('settings: settings.json not served (' + e.message + '); using the defaults'))
        .finally(() => removeRunDependency('settings'));
  });

  Module.onRuntimeInitialized = function () {
    status('', 0.95);
  };
  Module.wdFirstFrame = function () {
    guardBack();
    status('', 1);
    if (page.started) page.started();
  };
  Module.wdScene = function (name) {
    if (page.scene) page.scene(name);
  };
  // The player quit (the title's door, "Yes" to the quit question). A page cannot end: the game
  // is back on its title already; an installed app's window closes where the browser lets it.
  Module.wdQuit = function () {
    if (matchMedia('(display-mode: standalone), (display-mode: fullscreen), (display-mode: minimal-ui)').matches) window.close();
  };
  Module.wdEnded = function () {
    if (page.ended) page.ended();
  };
  // Hidden: sound stops with the game; shown again: it comes back if a touch had started it.
  let heard = false;
  document.addEventListener('visibilitychange', () => {
    const audio = Module.wdAudio;
    if (!audio || !audio.context) return;
    if (document.hidden) audio.context.suspend();
    else if (heard && owner) audio.context.resume();
  });

  // Browsers keep audio silent until a touch, a click or a key; the first one starts it.
  function gesture() {
    const audio = Module.wdAudio;
    if (audio && !document.hidden && owner) {
      const context = audio.start();
      if (context.state !== 'running') context.resume();
    }
    heard = heard || !!audio;
  }
  ['touchend', 'mouseup', 'keydown', 'click'].forEach((type) => document.addEventListener(type, gesture, true));
  // The back button is the game's back (the pause in a battle, the quit question on the title):
  // the page keeps one history entry of its own, made with the first frame, so even a back
  // before the first touch asks instead of leaving.
  function guardBack() {
    if (!history.state || !history.state.westernDefense) history.pushState({westernDefense: true}, '');
  }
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

  // The newest recording the page keeps (this game's, as far as it has gone): {name, text}, or
  // null; downloadRecording() hands it to the browser as a file.
  const RECORDINGS = SAVES + '/westerndefense/recordings';
  function recording() {
    let names = [];
    try {
      names = FS.readdir(RECORDINGS).filter((n) => n.endsWith('.wdr')).sort();
    } catch (e) {
      return null;
    }
    if (!names.length) return null;
    const name = names[names.length - 1];
    return {name: name, text: FS.readFile(RECORDINGS + '/' + name, {encoding: 'utf8'})};
  }
  function downloadRecording() {
    const r = recording();
    if (!r) return false;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([r.text], {type: 'text/plain'}));
    link.download = r.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    return true;
  }

  // savesSynced: every save so far is in IndexedDB (a reload now finds it).
  // frameTimes: milliseconds of the page's thread per frame, the last 1200; firstFrameAt: when
  // the first frame was drawn (performance.now()).
  window.westernDefense = {console: consoleLine, fullscreen: fullscreen, module: Module,
                           recording: recording, downloadRecording: downloadRecording,
                           savesSynced: () => owner && !syncing && !again && !storageFailed,
                           playing: () => owner,
                           frameTimes: () => (Module.wdFrameTimes || []).slice(),
                           firstFrameAt: () => Module.wdFirstFrameAt || null};
})();
