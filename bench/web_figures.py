"""The web page's figures in Debian's headless Chromium (bench/README.md):
load to the first frame and to the menu, the renderer's CPU idle in the menu
with its tune playing beside the desktop game's in the same run, key to
frame, and the page's size. Usage:
  web_figures.py <page folder> <native build> [seconds]"""

import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
from browser_test import CONTINUE_BAR, START_BAR, GamePage  # noqa: E402
from page_driver import PageServer  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")

# Watches the canvas at each animation frame: when the menu first shows, and
# when each key's effect first shows.
PROBE = """
(() => {
  const at = (x, y) => {
    const c = document.getElementById('screen');
    if (!c || !c.width) return null;
    const d = c.getContext('2d').getImageData(Math.floor((x + 0.5) * c.width / 640),
                                             Math.floor((y + 0.5) * c.height / 350), 1, 1).data;
    return d[0] + ',' + d[1] + ',' + d[2];
  };
  window.zvProbe = {menuAt: 0, sleptAtMenu: 0, keys: [], frames: []};
  addEventListener('keydown', (e) => window.zvProbe.keys.push(e.timeStamp), true);
  const frame = (t) => {
    const p = window.zvProbe;
    if (!p.menuAt && at(%d, %d) === '0,170,0' && at(%d, %d) === '0,170,170') {
      p.menuAt = performance.now();
      p.sleptAtMenu = Module.zvSleptMillis || 0;
    }
    p.frames.push([t, Module.zvLastShownAt || 0, at(%d, %d)]);
    if (p.frames.length > 4000) p.frames.shift();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})();
""" % (*CONTINUE_BAR, *START_BAR, *START_BAR)


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except FileNotFoundError:
            pass
    return total / TICKS


def chromium_processes(root, kind):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                words = f.read().split(b"\0")
            with open(f"/proc/{pid}/stat") as f:
                session = int(f.read().rsplit(")", 1)[1].split()[3])
        except (FileNotFoundError, ProcessLookupError):
            continue
        if session == root and any(w.startswith(b"--type=" + kind) for w in words):
            found.append(int(pid))
    return found


def cpu_share(pids, seconds):
    before, start = cpu_seconds(pids), time.monotonic()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pids) - before) / (time.monotonic() - start)


def desktop_idle(build, seconds):
    """The desktop game in its menu, tune playing, in a virtual display."""
    folder = tempfile.mkdtemp(prefix="zorvant-figures-")
    try:
        for name in os.listdir(os.path.join(build, "run")):
            shutil.copy(os.path.join(build, "run", name), folder)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=folder,
                   XDG_CONFIG_HOME=folder, XDG_STATE_HOME=folder)
        game = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                                 os.path.join(folder, "ZORVANT_II"), "/T"], cwd=folder, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        try:
            time.sleep(5)
            pids = [int(p) for p in subprocess.run(["pgrep", "-s", str(game.pid), "ZORVANT_II"],
                                                   capture_output=True, text=True).stdout.split()]
            return cpu_share(pids, seconds)
        finally:
            os.killpg(game.pid, 15)
            game.wait()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(folder, build, seconds):
    server = PageServer(folder)
    rows = []
    try:
        page = GamePage(server, [PROBE])
        try:
            page.open(args="")  # the title program first
            first = page.browser.evaluate("Module.zvFirstShownAt")
            rows.append(("load to the first frame (title program)", f"{first:.0f} ms"))
        finally:
            page.close()

        page = GamePage(server, [PROBE])
        try:
            page.open()
            page.browser.wait_for("window.zvProbe.menuAt > 0", 30)
            menu, slept = page.browser.evaluate("[zvProbe.menuAt, zvProbe.sleptAtMenu]")
            rows.append(("load to the menu with /T", f"{menu:.0f} ms, of which the program "
                         f"slept {slept:.0f} ms: {menu - slept:.0f} ms beyond its waits"))
            # The first key starts the sound; then the menu idles with its tune.
            page.choose_start_new_game()
            time.sleep(3)
            root = page.browser.process.pid
            renderer = chromium_processes(root, b"renderer")
            audio = chromium_processes(root, b"utility")
            web_cpu = cpu_share(renderer, seconds)
            rows.append(("renderer CPU idle in the menu, tune playing",
                         f"{web_cpu:.1f} % (utility processes, the audio service among them: "
                         f"{cpu_share(audio, seconds):.1f} %)"))
            # Key to frame: each Down and Up moves the highlight.
            page.browser.evaluate("zvProbe.keys = []; 1")
            latencies = []
            for i in range(20):
                page.browser.evaluate("zvProbe.keys = []; 1")
                page.press("Down" if i % 2 else "Up", 0.4)
                latencies.append(page.browser.evaluate(
                    "(() => { const k = zvProbe.keys[0]; const f = zvProbe.frames.find("
                    "([t, shown]) => shown > k); return f ? f[0] - k : null; })()"))
            measured = [x for x in latencies if x is not None]
            rows.append(("key event to the frame that shows it",
                         f"median {statistics.median(measured):.1f} ms, max {max(measured):.1f} ms "
                         f"({len(measured)} keys), display refresh "
                         f"{page.browser.evaluate(REFRESH):.1f} ms"))
        finally:
            page.close()
    finally:
        server.close()
    desktop = desktop_idle(build, seconds)
    rows.append(("desktop game's CPU idle in the menu, tune playing, same run", f"{desktop:.1f} %"))
    raw = packed = 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    rows.append(("page download", f"{packed / 1e6:.2f} MB gzip-compressed, {raw / 1e6:.2f} MB as is"))
    for what, figure in rows:
        print(f"| {what} | {figure} |")


REFRESH = """new Promise((done) => { const t = []; const f = (s) => { t.push(s);
  if (t.length < 31) requestAnimationFrame(f); else done((t[30] - t[0]) / 30); };
  requestAnimationFrame(f); })"""

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 10)
