// The player's files in the browser's IndexedDB: one entry per file, its
// name the key and its bytes the value. The page reads them all before the
// program starts; each write of the program is put back (see PlayerStore).
// Where the browser keeps nothing for the page, the files last the session.
var ZVStore = {
  db: null,
  entries: [],
  pending: [],  // the writes on their way, as promises

  tell: function(state, detail) {
    if (Module['zvOnStore']) Module['zvOnStore'](state, detail || '');
  },

  sessionOnly: function(reason) {
    ZVStore.db = null;
    ZVStore.tell('session', String(reason && reason.message || reason));
  },

  bytesOf: function(value) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    return null;  // damaged: the file counts as missing
  },

  open: function(done) {
    var request;
    try {
      if (!self.indexedDB) throw new Error('this browser keeps no files for pages');
      request = indexedDB.open('zorvant', 1);
    } catch (e) {
      ZVStore.sessionOnly(e);
      done();
      return;
    }
    request.onupgradeneeded = function() { request.result.createObjectStore('files'); };
    request.onerror = function() { ZVStore.sessionOnly(request.error); done(); };
    request.onsuccess = function() {
      var db = request.result;
      try {
        var files = db.transaction('files').objectStore('files');
        var keys = files.getAllKeys(), values = files.getAll();
        values.onsuccess = function() {
          ZVStore.entries = keys.result.map(function(key, i) {
            return {name: String(key), bytes: ZVStore.bytesOf(values.result[i])};
          });
          ZVStore.db = db;
          ZVStore.tell('kept');
          done();
        };
        values.onerror = function() { ZVStore.sessionOnly(values.error); done(); };
      } catch (e) {
        ZVStore.sessionOnly(e);
        done();
      }
    };
  },

  change: function(how) {
    if (!ZVStore.db) return;
    try {
      var transaction = ZVStore.db.transaction('files', 'readwrite');
      how(transaction.objectStore('files'));
      var written = new Promise(function(resolve) {
        transaction.oncomplete = function() { resolve(true); };
        transaction.onabort = function() {
          ZVStore.tell('failing', transaction.error);
          resolve(false);
        };
      });
      ZVStore.pending.push(written);
      written.then(function() { ZVStore.pending.splice(ZVStore.pending.indexOf(written), 1); });
      if (transaction.commit) transaction.commit();
    } catch (e) {
      ZVStore.tell('failing', e);
    }
  },

  put: function(name, bytes) {
    ZVStore.change(function(files) { files.put(bytes, name); });
  },

  remove: function(name) {
    ZVStore.change(function(files) { files.delete(name); });
  },
};

// True once every write so far is kept; false when the store keeps nothing.
Module['zvStoreSettled'] = function() {
  if (!ZVStore.db) return Promise.resolve(false);
  return Promise.all(ZVStore.pending.slice()).then(function(kept) {
    return kept.every(function(k) { return k; });
  });
};

Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
  addRunDependency('zorvant-store');
  ZVStore.open(function() { removeRunDependency('zorvant-store'); });
}]);
