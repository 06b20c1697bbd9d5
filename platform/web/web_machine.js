// The page's side of the web machine (see web_machine.h): sleeping and
// waking, the canvas, full screen, the sound through an audio worklet, and the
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
    // The worklet plays what the main thread renders; it asks for a piece
    // whenever fewer than three are queued or on their way.
    workletSource: function() {
      return "class ZorvantSound extends AudioWorkletProcessor {\n" +
        "  constructor(options) {\n" +
        "    super();\n" +
        "    this.chunk = options.processorOptions.chunk;\n" +
        "    this.queue = []; this.read = 0; this.queued = 0; this.asked = 0;\n" +
        "    this.port.onmessage = (e) => {\n" +
        "      this.queue.push(e.data); this.queued += e.data[0].length; this.asked -= e.data[0].length;\n" +
        "    };\n" +
        "  }\n" +
        "  process(inputs, outputs) {\n" +
        "    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];\n" +
        "    let n = 0;\n" +
        "    while (n < left.length && this.queue.length) {\n" +
        "      const [l, r] = this.queue[0];\n" +
        "      const take = Math.min(left.length - n, l.length - this.read);\n" +
        "      left.set(l.subarray(this.read, this.read + take), n);\n" +
        "      if (right !== left) right.set(r.subarray(this.read, this.read + take), n);\n" +
        "      n += take; this.read += take; this.queued -= take;\n" +
        "      if (this.read === l.length) { this.queue.shift(); this.read = 0; }\n" +
        "    }\n" +
        "    left.fill(0, n); if (right !== left) right.fill(0, n);\n" +
        "    while (this.queued + this.asked < 3 * this.chunk) {\n" +
        "      this.port.postMessage(this.chunk); this.asked += this.chunk;\n" +
        "    }\n" +
        "    return true;\n" +
        "  }\n" +
        "}\n" +
        "registerProcessor('zorvant-sound', ZorvantSound);\n";
    },

    startSound: function() {
      var sound = ZV.sound;
      if (sound.context) return;
      var refuse = function(reason) {
        sound.state = 'refused';
        ZV.tell('Sound', 'refused', String(reason && reason.message || reason));
      };
      try {
        var AudioContextType = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextType) throw new Error('this browser has no Web Audio');
        var context = new AudioContextType({sampleRate: sound.rate, latencyHint: 'interactive'});
        sound.context = context;
        Module['zvAudioContext'] = context;
        if (!context.audioWorklet) throw new Error('this browser has no audio worklets');
        // Started within the player's key press or click, as browsers ask.
        var resumed = context.resume();
        var url = URL.createObjectURL(new Blob([ZV.workletSource()], {type: 'text/javascript'}));
        context.audioWorklet.addModule(url).then(function() {
          var node = new AudioWorkletNode(context, 'zorvant-sound', {
            numberOfInputs: 0, outputChannelCount: [2],
            processorOptions: {chunk: sound.chunk}
          });
          node.port.onmessage = function(e) { ZV.feedSound(node, e.data); };
          node.connect(context.destination);
          return resumed;
        }).then(function() {
          if (context.state !== 'running') throw new Error('the browser keeps the sound off');
          sound.state = 'running';
          Module['_zv_web_audio_started'](sound.machine, 1);
          ZV.tell('Sound', 'running');
        }).catch(refuse);
      } catch (e) {
        refuse(e);
      }
    },

    feedSound: function(node, frames) {
      var sound = ZV.sound;
      var at = Module['_zv_web_audio_pull'](sound.machine, frames) >> 1;
      var samples = HEAP16.subarray(at, at + 2 * frames);
      var left = new Float32Array(frames), right = new Float32Array(frames);
      for (var i = 0; i < frames; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
        if (samples[2 * i] !== 0 || samples[2 * i + 1] !== 0) ++sound.soundingFrames;
      }
      sound.framesPlayed += frames;
      node.port.postMessage([left, right], [left.buffer, right.buffer]);
    },

    soundStats: function() {
      var sound = ZV.sound;
      return sound ? {state: sound.state, context: sound.context ? sound.context.state : 'none',
                      framesPlayed: sound.framesPlayed, soundingFrames: sound.soundingFrames,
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

  zv_audio_open__deps: ['$ZV'],
  zv_audio_open: function(machine, rate, chunk) {
    ZV.sound = {machine: machine, rate: rate, chunk: chunk, state: 'waiting', context: null,
                framesPlayed: 0, soundingFrames: 0};
    ZV.tell('Sound', 'waiting');
    var events = ['keydown', 'pointerdown', 'touchstart'];
    var start = function() {
      events.forEach(function(type) { window.removeEventListener(type, start, true); });
      ZV.startSound();
    };
    events.forEach(function(type) { window.addEventListener(type, start, true); });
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
