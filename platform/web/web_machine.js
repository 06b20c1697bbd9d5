// The page's side of the web machine (see web_machine.h): sleeping and
// waking, the canvas, full screen, the sound through Web Audio, and the
// player's files in IndexedDB (see web_store.h).
mergeInto(LibraryManager.library, {
  $ZV__postset: 'Module["zvToggleFullscreen"] = ZV.toggleFullscreen;' +
                'Module["zvSoundStats"] = function() { return ZV.soundStats(); };',
  $ZV: {
    wakeSleep: null,
    canvas: null,
    context: null,
    sound: null,

    // What the page shows, through the callbacks page.js sets on Module.
    tell: function(what, state, detail) {
      var hook = Module['zvOn' + what];
      if (hook) hook(state, detail || '');
    },

    toggleFullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
        return;
      }
      var game = document.getElementById('game');
      if (game && game.requestFullscreen) game.requestFullscreen().catch(function() {});
    },

    // --- Sound
    // The machine queues its sound piece by piece (zv_audio_play); each piece
    // starts where the one before ends, on the audio's own clock.
    startSound: function() {
      var sound = ZV.sound;
      if (sound.context) {
        // The browser stopped it (another program took the device, the machine slept).
        sound.context.resume().catch(function() {});
        return;
      }
      var refuse = function(reason) {
        sound.state = 'refused';
        ZV.tell('Sound', 'refused', String(reason && reason.message || reason));
      };
      try {
        var AudioContextType = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextType) throw new Error('this browser has no Web Audio');
        // The audio device's buffer of the desktop game's, 20 ms.
        var context = new AudioContextType({sampleRate: sound.rate, latencyHint: 0.02});
        sound.context = context;
        Module['zvAudioContext'] = context;
        var told = function() {
          var running = context.state === 'running';
          if (running === (sound.state === 'running')) return;
          sound.state = running ? 'running' : 'stopped';
          Module['_zv_web_audio_started'](sound.machine, running ? 1 : 0);
          ZV.tell('Sound', sound.state);
          if (!running) ZV.awaitGesture();
        };
        // Started within the player's key press or click, as browsers ask.
        context.resume().then(function() {
          if (context.state !== 'running') throw new Error('the browser keeps the sound off');
          context.onstatechange = told;
          told();
        }).catch(refuse);
      } catch (e) {
        refuse(e);
      }
    },

    // The next key, click or touch starts the sound: browsers start it only then.
    awaitGesture: function() {
      var events = ['keydown', 'pointerdown', 'touchstart'];
      var start = function() {
        events.forEach(function(type) { window.removeEventListener(type, start, true); });
        ZV.startSound();
      };
      events.forEach(function(type) { window.addEventListener(type, start, true); });
    },

    // The audio's present, read between its clock's steps.
    audioNow: function(context) {
      var stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
      if (!stamp || !stamp.performanceTime) return context.currentTime;
      return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    },

    soundStats: function() {
      var sound = ZV.sound;
      return sound ? {state: sound.state, context: sound.context ? sound.context.state : 'none',
                      framesPlayed: sound.framesPlayed, soundingFrames: sound.soundingFrames,
                      gaps: sound.gaps,
                      framesWithoutAudio: Module['_zv_web_frames_without_audio'](sound.machine)}
                   : null;
    },
  },

  zv_sleep__deps: ['$ZV'],
  zv_sleep: function(millis) {
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false;
      var timer = 0;
      var from = performance.now();
      var finish = function(byInput) {
        if (done) return;
        done = true;
        // For the page's figures: how long the program slept, and how often.
        Module['zvSleptMillis'] = (Module['zvSleptMillis'] || 0) + performance.now() - from;
        Module['zvSleeps'] = (Module['zvSleeps'] || 0) + 1;
        clearTimeout(timer);
        ZV.wakeSleep = null;
        wakeUp(byInput ? 1 : 0);
      };
      timer = setTimeout(function() { finish(false); }, Math.ceil(millis));
      // Woken from an event handler, the program goes on once the handler has returned.
      ZV.wakeSleep = function() { queueMicrotask(function() { finish(true); }); };
    });
  },

  zv_wake__deps: ['$ZV'],
  zv_wake: function() {
    if (ZV.wakeSleep) ZV.wakeSleep();
  },

  zv_stage_size__deps: ['$ZV'],
  zv_stage_size: function(width, height) {
    var stage = document.getElementById('stage');
    var ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = stage ? Math.round(stage.clientWidth * ratio) : 0;
    HEAP32[height >> 2] = stage ? Math.round(stage.clientHeight * ratio) : 0;
  },

  zv_canvas_show__deps: ['$ZV'],
  zv_canvas_show: function(x, y, width, height, rgba, firstRow, endRow) {
    if (!ZV.canvas) {
      ZV.canvas = document.getElementById('screen');
      ZV.context = ZV.canvas.getContext('2d', {alpha: false});
    }
    var canvas = ZV.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var ratio = window.devicePixelRatio || 1;
    canvas.style.left = x / ratio + 'px';
    canvas.style.top = y / ratio + 'px';
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    if (endRow > firstRow && width > 0) {
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba + firstRow * width * 4,
                                        (endRow - firstRow) * width * 4);
      ZV.context.putImageData(new ImageData(bytes, width, endRow - firstRow), 0, firstRow);
    }
    if (!Module['zvFramesShown']) Module['zvFirstShownAt'] = performance.now();
    Module['zvFramesShown'] = (Module['zvFramesShown'] || 0) + 1;
    Module['zvLastShownAt'] = performance.now();
  },

  zv_canvas_pointer__deps: ['$ZV'],
  zv_canvas_pointer: function(hidden) {
    var canvas = document.getElementById('screen');
    if (canvas) canvas.style.cursor = hidden ? 'none' : 'default';
  },

  zv_toggle_fullscreen__deps: ['$ZV'],
  zv_toggle_fullscreen: function() {
    ZV.toggleFullscreen();
  },

  zv_audio_queued__deps: ['$ZV'],
  zv_audio_queued: function() {
    var sound = ZV.sound;
    return sound.context ? sound.endFrame / sound.rate - ZV.audioNow(sound.context) : 0;
  },

  zv_audio_play__deps: ['$ZV'],
  zv_audio_play: function(stereo, frames) {
    var sound = ZV.sound, context = sound.context;
    var samples = HEAP16.subarray(stereo >> 1, (stereo >> 1) + 2 * frames);
    var left = new Float32Array(frames), right = new Float32Array(frames);
    for (var i = 0; i < frames; ++i) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
      if (samples[2 * i] !== 0 || samples[2 * i + 1] !== 0) ++sound.soundingFrames;
    }
    var buffer = context.createBuffer(2, frames, sound.rate);
    buffer.copyToChannel(left, 0);
    buffer.copyToChannel(right, 1);
    var piece = context.createBufferSource();
    piece.buffer = buffer;
    piece.connect(context.destination);
    // Each piece starts on the frame the one before ends on; after a gap
    // (the page was busy) the sound goes on from now.
    var at = Math.max(sound.endFrame, Math.ceil(ZV.audioNow(context) * sound.rate));
    if (sound.endFrame && at > sound.endFrame) ++sound.gaps;
    piece.start(at / sound.rate);
    sound.endFrame = at + frames;
    sound.framesPlayed += frames;
  },

  zv_audio_open__deps: ['$ZV'],
  zv_audio_open: function(machine, rate) {
    ZV.sound = {machine: machine, rate: rate, state: 'waiting', context: null, endFrame: 0,
                framesPlayed: 0, soundingFrames: 0, gaps: 0};
    ZV.tell('Sound', 'waiting');
    ZV.awaitGesture();
  },

  zv_tell__deps: ['$ZV'],
  zv_tell: function(what, state, detail) {
    ZV.tell(UTF8ToString(what), UTF8ToString(state), UTF8ToString(detail));
  },

  zv_page_ready: function(machine, store) {
    Module['zvMachine'] = machine;
    Module['zvStore'] = store;
    if (Module['zvOnReady']) Module['zvOnReady']();
  },

  // --- The player's files (the store itself is web_store_pre.js's)
  zv_store_put: function(name, bytes, size) {
    ZVStore.put(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  },

  zv_store_remove: function(name) {
    ZVStore.remove(UTF8ToString(name));
  },

  zv_store_watch__deps: ['$FS', 'malloc', 'free'],
  zv_store_watch: function(store) {
    var touched = function(path) {
      var size = lengthBytesUTF8(path) + 1;
      var at = _malloc(size);
      stringToUTF8(path, at, size);
      Module['_zv_web_file_touched'](store, at);
      _free(at);
    };
    // A file is written once the stream that wrote it closes.
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function(stream) {
      var path = stream.path, wrote = (stream.flags & {{{ cDefine('O_ACCMODE') }}}) !== {{{ cDefine('O_RDONLY') }}};
      var result = close.apply(FS, arguments);
      if (wrote && path) touched(path);
      return result;
    };
    FS.rename = function(from, to) {
      var result = rename.apply(FS, arguments);
      touched(from);
      touched(to);
      return result;
    };
    FS.unlink = function(path) {
      var result = unlink.apply(FS, arguments);
      touched(path);
      return result;
    };
  },

  zv_store_entries: function() {
    return ZVStore.entries.length;
  },

  zv_store_entry_size: function(index) {
    var bytes = ZVStore.entries[index].bytes;
    return bytes ? bytes.length : -1;
  },

  zv_store_entry_name: function(index, name, capacity) {
    return stringToUTF8(ZVStore.entries[index].name, name, capacity);
  },

  zv_store_entry_bytes: function(index, bytes) {
    HEAPU8.set(ZVStore.entries[index].bytes, bytes);
  },
});
