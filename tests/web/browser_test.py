"""The game's web page in Debian's headless Chromium, as on a tablet with a
keyboard: the menu's pixels, the picture's 4:3 fit in a wide and a tall
window, a new game whose name brings up the device's keyboard, its piece
falling, Escape, the player's files written through to the browser's store,
a reload that continues the saved game with the same well, the sound
starting at the first key and sounding in the menu's tune, the keys the page
keeps from the browser, and the pages a browser without WebAssembly,
IndexedDB or sound shows. Usage: browser_test.py <page folder>"""

import os
import sys
import time

from page_driver import Browser, PageServer

CYAN, GREEN, MAGENTA = (0, 170, 170), (0, 170, 0), (170, 0, 170)
# Game pixels of the main menu: the bars of "Start New Game" and "Continue
# Saved Game" (highlighted at the start), the status panel.
START_BAR, CONTINUE_BAR, STATUS_PANEL = (222, 149), (222, 166), (466, 281)
# The well's inside, and its bottom rows where a dropped piece lies.
WELL = (20, 20, 340, 300)
WELL_BOTTOM = (20, 250, 340, 320)
# "Play Music?" over the well: its "No", highlighted.
MUSIC_NO = (160, 78)

# The canvas and the stage it fills, in CSS pixels, and its own pixels.
FIT = """(() => { const canvas = document.getElementById('screen');
  const c = canvas.getBoundingClientRect(), s = document.getElementById('stage').getBoundingClientRect();
  return [c.left - s.left, c.top - s.top, c.width, c.height, s.width, s.height,
          canvas.width / devicePixelRatio, canvas.height / devicePixelRatio]; })()"""
# The player's files in the browser's store: each name with its first bytes as text.
STORED = """new Promise((done) => { const open = indexedDB.open('zorvant', 1);
  open.onsuccess = () => { const files = open.result.transaction('files').objectStore('files');
    const keys = files.getAllKeys(), values = files.getAll();
    values.onsuccess = () => { open.result.close(); done(Object.fromEntries(keys.result.map(
      (k, i) => [k, String.fromCharCode(...new Uint8Array(values.result[i]).slice(0, 16))]))); }; }; })"""
# Whether the page kept each key from the browser: its default prevented.
WATCH_KEPT = """window.zvKept = {}; addEventListener('keydown',
  (e) => { zvKept[(e.ctrlKey ? 'Ctrl+' : '') + e.code] = e.defaultPrevented; }); 1"""
KEPT = ["ArrowUp", "ArrowDown", "ArrowLeft", "Space", "Tab", "F1", "PageDown", "Home", "Backspace"]
LEFT_TO_THE_BROWSER = {"F12": ("F12", 0), "Ctrl+Digit0": ("0", 2)}
FOCUSED = "document.activeElement && document.activeElement.id"

KEYS = {
    "Up": ("ArrowUp", "ArrowUp", ""), "Down": ("ArrowDown", "ArrowDown", ""),
    "Enter": ("Enter", "Enter", "\r"), "Escape": ("Escape", "Escape", ""),
    "PageDown": ("PageDown", "PageDown", ""),
}


class Checks:
    """Each check's outcome; a failed one leaves the page's picture in the
    folder $ZORVANT_WEB_TEST_SHOTS names, if it names one."""

    def __init__(self):
        self.passed = self.failed = 0
        self.page = None
        self.shots = os.environ.get("ZORVANT_WEB_TEST_SHOTS")

    def check(self, what, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"ok: {what}")
            return ok
        self.failed += 1
        print(f"FAILED: {what} {detail}")
        if self.shots and self.page:
            try:
                self.page.browser.screenshot().save(os.path.join(self.shots, f"failed-{self.failed}.png"))
            except (RuntimeError, OSError) as error:
                print(f"  (no picture: {error})")
        return ok


class GamePage:
    """The page in one browser: the game's pixels by its own coordinates."""

    def __init__(self, server, scripts=(), touch=False):
        self.browser = Browser()
        if touch:
            self.browser.emulate_touch()
        for script in scripts:
            self.browser.before_each_load(script)
        self.server = server

    def open(self, args="/T"):
        self.browser.load(self.server.url + "index.html" + (f"?args={args}" if args else ""))
        self.browser.wait_for("window.Module && Module.zvFramesShown > 0", 30)

    def reload(self):
        # Pictures are taken only of the new document: one asked for while
        # the page is between documents may never come.
        self.browser.evaluate("window.zvLeft = true")
        self.browser.reload()
        self.browser.wait_for("!window.zvLeft && window.Module && Module.zvFramesShown > 0", 30)

    def shot(self):
        image = self.browser.screenshot()
        rect = self.browser.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return image, rect

    def pixel(self, x, y, taken=None):
        image, (left, top, width, height) = taken or self.shot()
        return image.getpixel((int(left + (x + 0.5) * width / 640), int(top + (y + 0.5) * height / 350)))

    def region(self, box, taken=None):
        image, (left, top, width, height) = taken or self.shot()
        x0, y0, x1, y1 = box
        return image.crop((int(left + x0 * width / 640), int(top + y0 * height / 350),
                           int(left + x1 * width / 640), int(top + y1 * height / 350))).tobytes()

    def press(self, name, wait=0.4):
        if name in KEYS:
            self.browser.press(*KEYS[name])
        else:
            self.browser.press("Key" + name.upper(), name, name)
        time.sleep(wait)

    def line(self, name):
        return self.browser.evaluate(f"document.getElementById('{name}').textContent")

    def until(self, condition, timeout=15, every=0.2):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if condition():
                    return True
            except RuntimeError:
                pass  # the page is between documents
            time.sleep(every)
        return False

    def at_menu(self, highlighted=CONTINUE_BAR):
        other = START_BAR if highlighted == CONTINUE_BAR else CONTINUE_BAR
        def shows():
            taken = self.shot()
            return self.pixel(*highlighted, taken) == GREEN and self.pixel(*other, taken) == CYAN
        return self.until(shows, timeout=30)

    def choose_start_new_game(self):
        # The menu takes keys once its tune has started: Up until it moves.
        return self.until(lambda: self.press("Up", 0.3) or self.pixel(*START_BAR) == GREEN,
                          timeout=15, every=0.5)

    def close(self):
        self.browser.close()


def fits(page):
    """The canvas is a 4:3 picture as large as the stage takes, in its middle,
    drawn in the device's own pixels."""
    x, y, w, h, stage_w, stage_h, own_w, own_h = page.browser.evaluate(FIT)
    near = lambda a, b: abs(a - b) <= 1.5
    return (near(w * 3, h * 4) and (near(w, stage_w) or near(h, stage_h)) and
            near(x, (stage_w - w) / 2) and near(y, (stage_h - h) / 2) and
            near(own_w, w) and near(own_h, h))


def fits_wide_and_tall(page, checks):
    checks.check("the picture fills the page at 4:3", page.until(lambda: fits(page), timeout=5),
                 str(page.browser.evaluate(FIT)))
    # A phone held upright, of twice the pixels: the picture takes its width.
    page.browser.resize(420, 860, 2)
    checks.check("in a tall window of twice the pixels too", page.until(
        lambda: fits(page) and page.browser.evaluate("devicePixelRatio") == 2, timeout=5),
        str(page.browser.evaluate(FIT)))
    page.browser.call("Emulation.clearDeviceMetricsOverride")
    page.until(lambda: fits(page) and page.browser.evaluate("devicePixelRatio") == 1, timeout=5)


def writes_through(page, checks):
    """Files the program writes, renames and deletes reach the browser's store
    as the game's own writes do."""
    folder = "/zorvant/"
    page.browser.evaluate(f"Module.FS.writeFile('{folder}ASIDE.DAT', 'moved');"
                          f" Module.FS.writeFile('{folder}GONE.DAT', 'gone'); 1")
    checks.check("a written file is stored", page.until(
        lambda: {"ASIDE.DAT", "GONE.DAT"} <= set(page.browser.evaluate(STORED)), timeout=5))
    page.browser.evaluate(f"Module.FS.rename('{folder}ASIDE.DAT', '{folder}MOVED.DAT');"
                          f" Module.FS.unlink('{folder}GONE.DAT'); 1")
    after = lambda: page.browser.evaluate(STORED)
    checks.check("a renamed file is stored by its new name and a deleted one is gone", page.until(
        lambda: after().get("MOVED.DAT") == "moved" and not {"ASIDE.DAT", "GONE.DAT"} & set(after()),
        timeout=5), str(after()))


def keeps_keys(page, checks):
    page.browser.evaluate(WATCH_KEPT)
    for code in KEPT:
        page.browser.press(code, {"Space": " "}.get(code, code), " " if code == "Space" else "")
    for code, (key, modifiers) in LEFT_TO_THE_BROWSER.items():
        page.browser.key(code.split("+")[-1], key, "", True, modifiers)
        page.browser.key(code.split("+")[-1], key, "", False, modifiers)
    kept = page.browser.evaluate("zvKept")
    checks.check("the page keeps the game's keys from the browser and leaves it its own",
                 kept == {**{code: True for code in KEPT}, **{code: False for code in LEFT_TO_THE_BROWSER}},
                 str(kept))


def sound_runs_on(page, alone):
    """Whether the machine runs its speaker and music on by itself, without audio."""
    frames = lambda: page.browser.evaluate("Module.zvSoundStats().framesWithoutAudio")
    before = frames()
    time.sleep(0.3)
    return (frames() > before) == alone


def well_moves(page):
    first = page.region(WELL)
    return page.until(lambda: page.region(WELL) != first, timeout=5)


def play_and_continue(server, checks):
    page = checks.page = GamePage(server, touch=True)
    try:
        page.open()
        checks.check("the menu shows", page.at_menu() and page.pixel(*STATUS_PANEL) == MAGENTA)
        fits_wide_and_tall(page, checks)
        checks.check("the page asks for a key before the sound",
                     "first key" in page.line("sound"), page.line("sound"))
        checks.check("until then the sound runs on without audio", sound_runs_on(page, True))
        checks.check("the menu takes Up", page.choose_start_new_game())
        checks.check("the audio context runs after the first key", page.until(
            lambda: page.browser.evaluate("Module.zvAudioContext && Module.zvAudioContext.state")
            == "running", timeout=5))
        checks.check("the menu's tune sounds", page.until(
            lambda: page.browser.evaluate("Module.zvSoundStats().soundingFrames") > 0, timeout=5),
            str(page.browser.evaluate("JSON.stringify(Module.zvSoundStats())")))
        checks.check("the sound line is gone", page.line("sound") == "", page.line("sound"))
        checks.check("the audio plays the sound the machine no longer runs on alone",
                     sound_runs_on(page, False))
        # The browser stops the sound (another program took the device): the
        # page says so, the sound runs on without audio, and a key starts it again.
        page.browser.evaluate("Module.zvAudioContext.suspend()")
        checks.check("a sound the browser stops is told and runs on without audio", page.until(
            lambda: "stopped" in page.line("sound"), timeout=5) and sound_runs_on(page, True),
            page.line("sound"))
        page.press("Down", 0.3)
        page.press("Up", 0.3)
        checks.check("and the next key starts it again", page.until(
            lambda: page.line("sound") == "" and sound_runs_on(page, False), timeout=5))
        checks.check("no keyboard comes up in the menu", page.browser.evaluate(FOCUSED) != "typing")
        # Start Game!, level 1, a new name, no new keys.
        for key in ["Enter", "Enter", "Enter", "Down", "Enter"]:
            page.press(key, 0.6)
        checks.check("the device's keyboard comes up for the name", page.until(
            lambda: page.browser.evaluate(FOCUSED) == "typing", timeout=5))
        for key in ["W", "E", "B", "Enter"]:
            page.press(key, 0.6)
        checks.check("and goes once the name is in", page.until(
            lambda: page.browser.evaluate(FOCUSED) != "typing", timeout=5))
        page.press("Enter", 0.6)
        # "Play Music?" comes once the well has opened.
        checks.check("the well opens and asks for music", page.until(
            lambda: page.pixel(*MUSIC_NO) == GREEN, timeout=30))
        page.press("Enter", 1.0)
        checks.check("a piece falls in the well", well_moves(page))
        empty = page.region(WELL_BOTTOM)
        page.press("PageDown", 1.0)
        left = page.region(WELL_BOTTOM)
        checks.check("the dropped piece lies in the well's bottom", left != empty)
        page.press("Escape", 0.5)
        # The menu as it was left: on "Start New Game".
        checks.check("Escape leaves the game for the menu", page.at_menu(START_BAR))
        names = page.browser.evaluate("Module.FS.readdir('/zorvant').filter(n => /\\.SAV$/i.test(n))")
        checks.check("the game was saved under the name typed once", names == ["WEB.SAV"], str(names))
        writes_through(page, checks)

        page.reload()
        checks.check("the reloaded page shows the menu", page.at_menu(CONTINUE_BAR))
        time.sleep(3)
        # Continue Saved Game, the same name, the same keys, then no music.
        for key in ["Enter", "Enter", "Enter"]:
            page.press(key, 0.8)
        checks.check("the continued game asks for music", page.until(
            lambda: page.pixel(*MUSIC_NO) == GREEN, timeout=30))
        page.press("Enter", 1.0)
        checks.check("the continued game shows the same well",
                     page.until(lambda: page.region(WELL_BOTTOM) == left, timeout=10))
        checks.check("the continued game's piece falls", well_moves(page))
        checks.check("the moved file came back and the deleted one did not", page.browser.evaluate(
            "['MOVED.DAT', 'GONE.DAT'].map(n => Module.FS.analyzePath('/zorvant/' + n).exists)")
            == [True, False])
        keeps_keys(page, checks)
        return names
    finally:
        page.close()


def without(server, checks, what, script, expect_line, then=None):
    """The page in a browser that lacks something: its line, and what still plays."""
    page = checks.page = GamePage(server, [script])
    try:
        page.browser.load(server.url + "index.html?args=/T")
        if then is None:
            checks.check(f"without {what}: the page says so",
                         page.until(lambda: expect_line(page), timeout=15))
            return
        page.browser.wait_for("window.Module && Module.zvFramesShown > 0", 30)
        checks.check(f"without {what}: the menu shows", page.at_menu())
        then(page)
        checks.check(f"without {what}: the page says so",
                     page.until(lambda: expect_line(page), timeout=15))
    finally:
        page.close()


def bad_input(server, checks, saved):
    without(server, checks, "WebAssembly", "delete window.WebAssembly;",
            lambda page: "no WebAssembly" in page.line("problem"))
    without(server, checks, "IndexedDB",
            "Object.defineProperty(window, 'indexedDB', {value: undefined});",
            lambda page: "this session only" in page.line("store"),
            then=lambda page: checks.check("without IndexedDB: the game still takes keys",
                                           page.choose_start_new_game()))
    without(server, checks, "sound",
            "window.AudioContext = function() { throw new Error('sound is not allowed'); };",
            lambda page: "No sound: sound is not allowed" in page.line("sound"),
            then=lambda page: checks.check(
                "without sound: the game still takes keys, its sound running on without audio",
                page.choose_start_new_game() and sound_runs_on(page, True)))
    # A stored save that is not a file's bytes counts as missing.
    damage = ("indexedDB.open('zorvant', 1).onsuccess = (e) => {"
              " const t = e.target.result.transaction('files', 'readwrite');"
              f" t.objectStore('files').put('not bytes', '{saved}'); }};")
    page = checks.page = GamePage(server)
    try:
        page.open()
        page.browser.evaluate(f"new Promise((done) => {{ {damage.replace('; }', '; t.oncomplete = done; }')} }})")
        page.reload()
        checks.check("a damaged stored save is reported",
                     page.until(lambda: saved in page.line("store"), timeout=15), page.line("store"))
        checks.check("a damaged stored save is missing for the game",
                     not page.browser.evaluate(f"Module.FS.analyzePath('/zorvant/{saved}').exists"))
        checks.check("with a damaged stored save the menu shows", page.at_menu())
    finally:
        page.close()


def main(folder):
    checks = Checks()
    server = PageServer(folder)
    try:
        saved = play_and_continue(server, checks)
        if saved:
            bad_input(server, checks, saved[0])
    finally:
        server.close()
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
