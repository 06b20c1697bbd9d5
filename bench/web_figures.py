"""The web page's figures in Debian's headless Chromium (bench/README.md):
load to the first frame and to the menu, the renderer's CPU idle in the menu
with its tune playing beside the desktop game's in the same run, key to
frame, and the page's size. Usage:
  web_figures.py <page folder> <native build> [seconds]

CPU is read from outside as bench/figures.sh reads it: the CPU time of all
the threads of a process (/proc/PID/task/*/schedstat) over the window, after
a warm-up. Chromium rewrites its processes' command lines into one line, so
its processes are told by the words of that line (--type=renderer)."""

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

WARMUP = 3

# Watches the canvas at each animation frame while zvProbe.watching: when the
# menu first shows, and a fingerprint of the menu's column of bars, so that
# the first frame a key changes and the frame its change is whole in can be
# told apart. It stops looking while the CPU is measured.
PROBE = """
(() => {
  const canvas = () => document.getElementById('screen');
  const at = (x, y) => {
    const c = canvas();
    if (!c || !c.width) return null;
    const d = c.getContext('2d').getImageData(Math.floor((x + 0.5) * c.width / 640),
                                             Math.floor((y + 0.5) * c.height / 350), 1, 1).data;
    return d[0] + ',' + d[1] + ',' + d[2];
  };
  const column = () => {
    const c = canvas();
    if (!c || !c.width) return 0;
    const d = c.getContext('2d').getImageData(Math.floor(%d.5 * c.width / 640), 0, 1, c.height).data;
    let hash = 2166136261;
    for (let i = 0; i < d.length; i += 4) hash = Math.imul(hash ^ (d[i] + 7 * d[i + 1] + 31 * d[i + 2]), 16777619);
    return hash >>> 0;
  };
  window.zvProbe = {menuAt: 0, sleptAtMenu: 0, keys: [], frames: [], watching: true};
  addEventListener('keydown', (e) => window.zvProbe.keys.push(e.timeStamp), true);
  const frame = (t) => {
    const p = window.zvProbe;
    if (!p.watching) return;
    if (!p.menuAt && at(%d, %d) === '0,170,0' && at(%d, %d) === '0,170,170') {
      p.menuAt = performance.now();
      p.sleptAtMenu = Module.zvSleptMillis || 0;
    }
    p.frames.push([t, column()]);
    if (p.frames.length > 4000) p.frames.shift();
    requestAnimationFrame(frame);
  };
  window.zvWatch = (on) => {
    const p = window.zvProbe;
    if (on && !p.watching) requestAnimationFrame(frame);
    p.watching = on;
  };
  requestAnimationFrame(frame);
})();
""" % (START_BAR[0], *CONTINUE_BAR, *START_BAR)

# For one key: the first frame after it whose column differs from the last
# frame before it, and the first whose column is the one it settles in.
KEY_FRAMES = """(() => { const k = zvProbe.keys[0], f = zvProbe.frames;
  const before = f.filter(([t]) => t <= k).pop(), settled = f[f.length - 1][1];
  const first = f.find(([t, c]) => t > k && c !== before[1]);
  const whole = f.find(([t, c]) => t > k && c === settled);
  return {keys: zvProbe.keys.length, changed: settled !== before[1],
          first: first ? first[0] - k : null, whole: whole ? whole[0] - k : null}; })()"""

REFRESH = """new Promise((done) => { const t = []; const f = (s) => { t.push(s);
  if (t.length < 31) requestAnimationFrame(f); else done((t[30] - t[0]) / 30); };
  requestAnimationFrame(f); })"""


def cpu_ns(pids):
    """The CPU time of every thread of the processes, in nanoseconds."""
    total = 0
    for pid in pids:
        folder = f"/proc/{pid}/task"
        try:
            tasks = os.listdir(folder)
        except FileNotFoundError:
            continue
        for task in tasks:
            try:
                with open(f"{folder}/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
    return total


def cpu_share(pids, seconds):
    """Each process group's CPU over the same window, in percent of one core."""
    before, start = {k: cpu_ns(v) for k, v in pids.items()}, time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - start
    return {k: 100 * (cpu_ns(v) - before[k]) / (wall * 1e9) for k, v in pids.items()}


def chromium_processes(browser_pid):
    """The browser's processes by kind: its own, and its children's --type."""
    kinds = {"browser": [browser_pid]}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                words = f.read().replace(b"\0", b" ").split()
            with open(f"/proc/{pid}/stat") as f:
                session = int(f.read().rsplit(")", 1)[1].split()[3])
        except (FileNotFoundError, ProcessLookupError):
            continue
        kind = next((w[7:].decode() for w in words if w.startswith(b"--type=")), None)
        if session == browser_pid and int(pid) != browser_pid and kind:
            if kind == "utility":
                kind = next((w.decode().split(".")[0][19:] for w in words
                             if w.startswith(b"--utility-sub-type=")), kind)
            kinds.setdefault(kind, []).append(int(pid))
    return kinds


def pulse_server(folder):
    """A PulseAudio of the run's own on a null sink, as figures.sh starts it:
    the process and its socket, or None where it cannot start."""
    os.makedirs(os.path.join(folder, "runtime"))
    socket = os.path.join(folder, "native")
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "-L", "module-null-sink sink_name=zorvant rate=48000",
         "-L", f"module-native-protocol-unix auth-anonymous=1 socket={socket}"],
        env=dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=os.path.join(folder, "runtime")),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(socket):
            return server, socket
        time.sleep(0.1)
    server.terminate()
    server.wait()
    return None


def desktop_idle(build, seconds, pulse):
    """The desktop game in its menu, tune playing, through the PulseAudio
    server (its own share beside) and through SDL's dummy driver, and the
    machine's bare menu loop (bench's idle-cpu), in a virtual display of
    their own, as figures.sh measures them."""
    build = os.path.abspath(build)
    folder = tempfile.mkdtemp(prefix="zorvant-figures-")
    env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=folder, XDG_STATE_HOME=folder)
    read, write = os.pipe()
    display = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    os.close(write)
    game = [os.path.join(folder, "ZORVANT_II"), "/T"]
    runs = [("game, dummy driver", game, {"SDL_AUDIODRIVER": "dummy"}),
            ("loop, dummy driver", [os.path.join(build, "bench", "idle-cpu"),
                                    str(int(WARMUP + seconds + 5))], {"SDL_AUDIODRIVER": "dummy"})]
    if pulse:
        runs.insert(0, ("game, PulseAudio", game,
                        {"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:" + pulse[1]}))
    shares = {}
    try:
        env["DISPLAY"] = ":" + os.read(read, 16).decode().strip()
        for name in os.listdir(os.path.join(build, "run")):
            shutil.copy(os.path.join(build, "run", name), folder)
        for what, command, driver in runs:
            program = subprocess.Popen(command, cwd=folder, env=dict(env, **driver),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(WARMUP)
                watched = {what: [program.pid], "server": [pulse[0].pid] if pulse else []}
                share = cpu_share(watched, seconds)
                shares[what] = share[what]
                if "PulseAudio" in what:
                    shares["server"] = share["server"]
            finally:
                program.terminate()
                program.wait()
    finally:
        os.close(read)
        display.terminate()
        display.wait()
        shutil.rmtree(folder, ignore_errors=True)
    return shares


def key_latency(page, presses):
    """Up and Down in the main menu, each moving the highlight between the
    first and the last bar: key event to the first frame it changes and to
    the frame its change is whole in."""
    page.browser.evaluate("zvWatch(true)")
    time.sleep(0.5)
    firsts, wholes, unseen = [], [], []
    for i in range(presses):
        page.browser.evaluate("zvProbe.keys = []; 1")
        page.press("Down" if i % 2 else "Up", 0.4)
        seen = page.browser.evaluate(KEY_FRAMES)
        if seen["keys"] != 1 or not seen["changed"] or seen["first"] is None:
            unseen.append(seen)
            continue
        firsts.append(seen["first"])
        wholes.append(seen["whole"])
    return firsts, wholes, unseen, page.browser.evaluate(REFRESH)


def main(folder, build, seconds):
    # The page and the desktop game sound through the same kind of server.
    pulse_folder = tempfile.mkdtemp(prefix="zorvant-pulse-")
    pulse = pulse_server(pulse_folder)
    if pulse:
        os.environ["PULSE_SERVER"] = "unix:" + pulse[1]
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
            # The first key starts the sound; then the menu idles with its tune,
            # nobody looking at its frames.
            page.choose_start_new_game()
            page.browser.evaluate("zvWatch(false)")
            time.sleep(WARMUP)
            gaps = page.browser.evaluate("Module.zvSoundStats().gaps")
            watched = chromium_processes(page.browser.process.pid)
            if pulse:
                watched["PulseAudio server"] = [pulse[0].pid]
            shares = cpu_share(watched, seconds)
            sound = page.browser.evaluate("Module.zvSoundStats()")
            sounding = sound["soundingFrames"] > 0
            others = ", ".join(f"{kind} {share:.2f} %" for kind, share in sorted(shares.items())
                               if kind != "renderer")
            rows.append(("renderer CPU idle in the menu, tune playing",
                         f"{shares['renderer']:.2f} % (the tune {'sounding' if sounding else 'SILENT'},"
                         f" {sound['gaps'] - gaps} gaps in its sound;"
                         f" beside it {others})"))
            firsts, wholes, unseen, refresh = key_latency(page, 40)
            rows.append(("key event to the first frame it changes",
                         f"median {statistics.median(firsts):.1f} ms, max {max(firsts):.1f} ms "
                         f"({len(firsts)} keys, {len(unseen)} unseen {unseen}), refresh {refresh:.1f} ms"))
            rows.append(("key event to the frame its change is whole in",
                         f"median {statistics.median(wholes):.1f} ms, max {max(wholes):.1f} ms"))
        finally:
            page.close()
        desktop = desktop_idle(build, seconds, pulse)
    finally:
        server.close()
        if pulse:
            pulse[0].terminate()
            pulse[0].wait()
        shutil.rmtree(pulse_folder, ignore_errors=True)
    through = (f"through PulseAudio {desktop['game, PulseAudio']:.2f} % (the server meanwhile "
               f"{desktop['server']:.2f} %); " if pulse else "(no PulseAudio) ")
    rows.append(("desktop game's CPU idle in its menu, tune playing, same run",
                 f"{through}SDL's dummy driver {desktop['game, dummy driver']:.2f} %; "
                 f"the machine's bare menu loop (idle-cpu) {desktop['loop, dummy driver']:.2f} %"))
    raw = packed = 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    rows.append(("page download", f"{packed / 1e6:.2f} MB gzip-compressed, {raw / 1e6:.2f} MB as is"))
    for what, figure in rows:
        print(f"| {what} | {figure} |")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 10)
