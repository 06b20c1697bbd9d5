"""Debian's Chromium, headless, driven through its DevTools protocol, on a
page served from a folder on 127.0.0.1: the pieces of the browser test and
of the page's figures. Each run has its own folder for the browser's
profile; the browser and the server are ended by their process ids."""

import base64
import http.server
import io
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket
from PIL import Image

CHROMIUM = "/usr/bin/chromium"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def end_headers(self):
        # Every load is the page as built, not a cached copy.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class PageServer:
    """The page's folder on http://127.0.0.1:<port>/."""

    def __init__(self, folder):
        handler = lambda *a, **k: QuietHandler(*a, directory=folder, **k)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """One headless Chromium with one page, in a profile folder of its own."""

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="zorvant-chromium-")
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--mute-audio",
            "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
            f"--user-data-dir={self.profile}", "--window-size=1024,800",
            # The sound starts at the first key, as it would for a player.
            "--autoplay-policy=user-gesture-required",
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen([CHROMIUM, *flags, *extra_flags, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        port = self._devtools_port()
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def _devtools_port(self):
        marker = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if os.path.exists(marker):
                with open(marker) as f:
                    line = f.readline().strip()
                if line:
                    return int(line)
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at its start")
            time.sleep(0.05)
        raise RuntimeError("chromium opened no DevTools port")

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def before_each_load(self, script):
        self.call("Page.addScriptToEvaluateOnNewDocument", source=script)

    def load(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=True)

    def wait_for(self, expression, timeout=20, every=0.05):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None  # the page is between documents
            if value:
                return value
            time.sleep(every)
        raise TimeoutError(f"waited {timeout} s for {expression}")

    def emulate_touch(self):
        """A touch screen's pointer, as a phone or a tablet has."""
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def resize(self, width, height, scale):
        """The page's window as a device of that size and pixel ratio."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=False)

    def screenshot(self):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def key(self, code, key, text="", down=True, modifiers=0):
        """A key event as the keyboard gives it: code (position), key (meaning)."""
        keys = {"Enter": 13, "Escape": 27, "ArrowUp": 38, "ArrowDown": 40, "ArrowLeft": 37,
                "ArrowRight": 39, "Space": 32}
        params = {"type": ("keyDown" if text else "rawKeyDown") if down else "keyUp",
                  "code": code, "key": key, "modifiers": modifiers,
                  "windowsVirtualKeyCode": keys.get(code, ord(key.upper()[0]) if len(key) == 1 else 0)}
        if text and down:
            params["text"] = text
        self.call("Input.dispatchKeyEvent", **params)

    def press(self, code, key, text="", hold=0.05):
        self.key(code, key, text, True)
        time.sleep(hold)
        self.key(code, key, text, False)

    def close(self):
        try:
            self.socket.close()
        finally:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)
