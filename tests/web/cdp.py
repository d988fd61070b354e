"""A client of Chromium's DevTools protocol over its websocket: commands
sent to one page, the events it sends kept in order and waited for. Its
methods are bidi.Page's, so that every check runs in both browsers."""

import base64
import json
import time

import websocket


# key, code, text and Windows' key code of each key the checks press;
# "Enter" is the keypad's.
KEYS = {"Return": ("Enter", "Enter", "\r", 13), "Enter": ("Enter", "NumpadEnter", "\r", 13),
        "Space": (" ", "Space", " ", 32), "Tab": ("Tab", "Tab", None, 9)}
# The modifiers a key may be pressed with ("Shift+Tab"), as the protocol's bits.
MODIFIERS = {"Shift": 8}


class Failure(Exception):
    """A check's failure, said in its words."""


class Page:
    # Where the page is told a key of the keypad lies, as a keyboard's.
    keypad_location = 3

    def __init__(self, browser_url, limit):
        self.limit = limit
        self.socket = websocket.create_connection(browser_url, timeout=limit, suppress_origin=True)
        self.next_id = 0
        self.events = []
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=None)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=None)["sessionId"]
        for domain in ("Runtime", "Log", "Page", "Network"):
            self.send(f"{domain}.enable")

    def close(self):
        self.socket.close()

    def _receive(self, deadline):
        self.socket.settimeout(max(0.05, deadline - time.monotonic()))
        try:
            message = json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if "method" in message:
            self.events.append(message)
        return message

    def send(self, method, params=None, session="page"):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session == "page":
            request["sessionId"] = self.session
        self.socket.send(json.dumps(request))
        deadline = time.monotonic() + self.limit
        while time.monotonic() < deadline:
            message = self._receive(deadline)
            if message and message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
        raise Failure(f"{method}: no answer in {self.limit} s")

    def pump(self, seconds):
        """Takes in the events that come within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._receive(deadline)

    def set_viewport(self, width, height):
        self.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                         "deviceScaleFactor": 1, "mobile": False})

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for(self, what, expression):
        """The value of `expression` once it is truthy, evaluated in the page
        until it is, up to the limit; fails naming `what`."""
        deadline = time.monotonic() + self.limit
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() >= deadline:
                raise Failure(f"gave up after {self.limit} s waiting for {what}")
            self.pump(0.05)

    def screenshot(self, path, clip=None):
        """A clip is given in the viewport's coordinates, as BiDi's are;
        Chromium's are the document's, so a scrolled page's offset is added."""
        params = {"format": "png", "captureBeyondViewport": False}
        if clip:
            scroll = self.evaluate("({x: scrollX, y: scrollY})")
            params["clip"] = {**clip, "x": clip["x"] + scroll["x"], "y": clip["y"] + scroll["y"], "scale": 1}
        data = self.send("Page.captureScreenshot", params)["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def mouse(self, kind, x, y, button="left", clicks=1):
        self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "clickCount": clicks})

    def click(self, x, y):
        self.mouse("mouseMoved", x, y, button="none", clicks=0)
        self.mouse("mousePressed", x, y)
        self.mouse("mouseReleased", x, y)

    def enable_touch(self):
        """Chromium passes on touches only to a page loaded while it was
        told it has a touch screen."""
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})

    def tap(self, x, y):
        point = [{"x": x, "y": y}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def key(self, name):
        *held, name = name.split("+")
        key, code, text, key_code = KEYS[name]
        common = {"key": key, "code": code, "windowsVirtualKeyCode": key_code,
                  "modifiers": sum(MODIFIERS[m] for m in held), "isKeypad": code.startswith("Numpad")}
        down = {"type": "keyDown" if text else "rawKeyDown", **common}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", **common})

    def console(self):
        lines = []
        for event in self.events:
            params = event["params"]
            if event["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
                lines.append((params["type"], text))
            elif event["method"] == "Log.entryAdded":
                entry = params["entry"]
                where = f" ({entry['url']}:{entry.get('lineNumber', '?')})" if entry.get("url") else ""
                frames = entry.get("stackTrace", {}).get("callFrames", [])
                if frames:
                    where += " at " + ", ".join(f"{f['functionName'] or '?'} {f['url']}:{f['lineNumber']}"
                                                for f in frames[:4])
                lines.append((entry["level"], entry["text"] + where))
            elif event["method"] == "Runtime.exceptionThrown":
                lines.append(("exception", json.dumps(params["exceptionDetails"])))
        return lines

    def requests(self):
        return [event["params"]["request"]["url"] for event in self.events
                if event["method"] == "Network.requestWillBeSent"]
