// The page around the game: the command line from the address, the lines
// that tell what the page can and cannot do, full screen, the filter, the
// player's saves to download and to load, and the buttons for a touch screen.
'use strict';
(function() {
  const $ = (id) => document.getElementById(id);
  const say = (id, text) => {
    $(id).textContent = text || '';
    $(id).hidden = !text;
  };

  // The buttons of a touch screen press a game pad's buttons: the player's
  // own keys while a piece falls, the arrows, Enter and Escape in menus.
  const kPad = {south: 0, east: 1, west: 2, north: 3, back: 4, start: 5, up: 6, down: 7, left: 8,
                right: 9, leftShoulder: 10, rightShoulder: 11, rightTrigger: 13};
  const kTouchButtons = [
    ['\u25C0', 'left', 'Left'], ['\u25B6', 'right', 'Right'], ['\u25B2', 'up', 'Up'],
    ['\u25BC', 'down', 'Down'], ['Turn', 'south', 'Turn the piece'], ['Drop', 'east', 'Drop'],
    ['Bank', 'west', 'Bank'], ['Boost', 'north', 'Boost'], ['Bomb', 'leftShoulder', 'Wipe bomb'],
    ['Match', 'rightShoulder', 'Match bomb'], ['Super', 'rightTrigger', 'Super bomb'],
    ['Pause', 'start', 'Pause'], ['Esc', 'back', 'Escape'], ['Enter', 'south', 'Enter'],
  ];
  const kMaxWords = 8, kMaxWordLength = 64;
  const kFilterKey = 'zorvant.smooth';

  // The DOS command line: ?args=/T+/V
  const words = (new URLSearchParams(location.search).get('args') || '')
                    .split(/\s+/).filter(Boolean).slice(0, kMaxWords)
                    .map((word) => word.slice(0, kMaxWordLength));

  if (typeof WebAssembly !== 'object') {
    say('problem', 'This browser cannot run the game: it has no WebAssembly, or it is switched off.');
    return;
  }

  const smoothWanted = () => {
    try {
      return localStorage.getItem(kFilterKey) === '1';
    } catch (e) {
      return false;
    }
  };

  const Module = window.Module = {
    arguments: words,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    zvOnSound(state, detail) {
      if (state === 'waiting') say('sound', 'Sound starts at your first key or click.');
      if (state === 'running') say('sound', '');
      if (state === 'stopped') say('sound', 'The browser stopped the sound; your next key or click starts it again.');
      if (state === 'refused') say('sound', 'No sound: ' + detail + '. The game plays on without it.');
    },
    zvOnStore(state, detail) {
      if (state === 'session') {
        say('store', 'Saves last for this session only: the browser keeps no files for the page (' +
                         detail + ').');
      }
      if (state === 'failing') say('store', 'The browser did not keep the last save: ' + detail + '.');
      if (state === 'damaged') say('store', 'The stored file ' + detail + ' was damaged; the game finds it missing.');
    },
    zvOnGame(state, detail) {
      if (state === 'ended') say('problem', 'The game has ended. Reload the page to play again.');
      if (state === 'failed') say('problem', 'The game stopped: ' + detail);
    },
    // Where the game asks for a name or a key, a touch screen's own keyboard.
    zvOnTextEntry(state) {
      if (!matchMedia('(pointer: coarse)').matches) return;
      if (state !== 'off') $('typing').focus({preventScroll: true});
      else if (document.activeElement === $('typing')) $('typing').blur();
    },
    zvOnReady() {
      $('smooth').checked = smoothWanted();
      setFilter();
    },
  };

  const setFilter = () => Module._zv_web_filter(Module.zvMachine, $('smooth').checked ? 1 : 0);
  $('smooth').addEventListener('change', () => {
    try {
      localStorage.setItem(kFilterKey, $('smooth').checked ? '1' : '0');
    } catch (e) {
      // A page without storage keeps the choice for the visit.
    }
    if (Module.zvMachine) setFilter();
  });
  $('fullscreen').addEventListener('click', () => Module.zvToggleFullscreen && Module.zvToggleFullscreen());

  // --- Saves
  $('download').addEventListener('click', () => {
    if (!Module.zvStore) return;
    const archive = '/tmp/zorvant-saves.zip';
    if (!Module.ccall('zv_web_zip', 'number', ['number', 'string'], [Module.zvStore, archive])) {
      say('problem', 'The saves could not be put together.');
      return;
    }
    const bytes = Module.FS.readFile(archive);
    Module.FS.unlink(archive);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/zip'}));
    link.download = 'zorvant-saves.zip';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  const bring = async (file) => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (/\.zip$/i.test(file.name)) {
      const archive = '/tmp/brought.zip';
      Module.FS.writeFile(archive, bytes);
      const refused = Module.ccall('zv_web_bring_zip', 'number', ['number', 'string'],
                                   [Module.zvStore, archive]);
      Module.FS.unlink(archive);
      return refused < 0 ? file.name + ' is not a zip archive' :
             refused > 0 ? refused + ' files of ' + file.name + ' were refused' : '';
    }
    const at = Module._malloc(bytes.length || 1);
    Module.HEAPU8.set(bytes, at);
    const taken = Module.ccall('zv_web_bring', 'number', ['number', 'string', 'number', 'number'],
                               [Module.zvStore, file.name, at, bytes.length]);
    Module._free(at);
    return taken ? '' : file.name + ' was refused (not a name for the game\'s folder)';
  };
  $('load').addEventListener('change', async () => {
    const files = Array.from($('load').files);
    $('load').value = '';
    if (!Module.zvStore || !files.length) return;
    const problems = [];
    for (const file of files) {
      const problem = await bring(file);
      if (problem) problems.push(problem);
    }
    if (problems.length) say('problem', problems.join('; ') + '.');
    // The game reads the player's files as it starts.
    if (await Module.zvStoreSettled()) {
      say('store', 'Saves loaded: the game starts again with them.');
      setTimeout(() => location.reload(), 500);
    } else {
      say('store', 'Saves loaded for this session: the game finds them when it next looks.');
    }
  });

  // --- Touch
  const touch = $('touch');
  for (const [label, button, title] of kTouchButtons) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = label;
    element.title = title;
    const press = (down) => (event) => {
      event.preventDefault();
      if (Module.zvMachine) Module._zv_web_touch(Module.zvMachine, kPad[button], down ? 1 : 0);
    };
    element.addEventListener('pointerdown', press(true));
    element.addEventListener('pointerup', press(false));
    element.addEventListener('pointercancel', press(false));
    element.addEventListener('pointerleave', press(false));
    touch.appendChild(element);
  }
  // The device's own keyboard at any time (it comes up by itself where the
  // game asks for a name or a key).
  const typing = $('typing');
  const keyboard = document.createElement('button');
  keyboard.type = 'button';
  keyboard.textContent = '\u2328';
  keyboard.title = 'Keyboard';
  keyboard.addEventListener('click', () => typing.focus());
  touch.appendChild(keyboard);
  typing.addEventListener('input', () => {
    if (Module.zvMachine && typing.value) Module.ccall('zv_web_type', null, ['number', 'string'], [Module.zvMachine, typing.value]);
    typing.value = '';
  });
  typing.addEventListener('keydown', (event) => {
    // A phone's keyboard gives Enter and Back Space as keys of no position.
    const typed = {Enter: '\r', Backspace: '\b'}[event.key];
    if (!event.code && typed && Module.zvMachine) Module.ccall('zv_web_type', null, ['number', 'string'], [Module.zvMachine, typed]);
  });
  touch.hidden = !matchMedia('(pointer: coarse)').matches;
  $('buttons').addEventListener('click', () => { touch.hidden = !touch.hidden; dispatchEvent(new Event('resize')); });
  $('screen').addEventListener('contextmenu', (event) => event.preventDefault());

  const script = document.createElement('script');
  script.src = 'zorvant.js';
  script.onerror = () => say('problem', 'The game could not be loaded.');
  document.body.appendChild(script);
})();
