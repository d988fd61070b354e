"""A client of Chromium's DevTools protocol over its websocket: commands
sent to one page, the events it sends kept in order and waited for. Its
methods are bidi.Page's, so that every check runs in both browsers."""

import json

from remote import Failure, Socket


# key, code, text and Windows' key code of each key the checks press;
# "Enter" is the keypad's.
KEYS = {"Return": ("Enter", "Enter", "\r", 13), "Enter": ("Enter", "NumpadEnter", "\r", 13),
        "Space": (" ", "Space", " ", 32), "Tab": ("Tab", "Tab", None, 9)}
# The modifiers a key may be pressed with ("Shift+Tab"), as the protocol's bits.
MODIFIERS = {"Shift": 8}


class Page(Socket):
    # Where the page is told a key of the keypad lies, as a keyboard's.
    keypad_location = 3

    def __init__(self, browser_url, limit):
        super().__init__(browser_url, limit)
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=None)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=None)["sessionId"]
        for domain in ("Runtime", "Log", "Page", "Network"):
            self.send(f"{domain}.enable")

    def close(self):
        self.socket.close()

    def is_event(self, message):
        return "method" in message

    def error(self, message):
        return message["error"].get("message") if "error" in message else None

    def send(self, method, params=None, session="page"):
        request = {"method": method, "params": params or {}}
        if session == "page":
            request["sessionId"] = self.session
        return self.command(method, request)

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

    def screenshot(self, path, clip=None):
        """A clip is given in the viewport's coordinates, as BiDi's are;
        Chromium's are the document's, so a scrolled page's offset is added."""
        params = {"format": "png", "captureBeyondViewport": False}
        if clip:
            scroll = self.evaluate("({x: scrollX, y: scrollY})")
            params["clip"] = {**clip, "x": clip["x"] + scroll["x"], "y": clip["y"] + scroll["y"], "scale": 1}
        self.write_png(path, self.send("Page.captureScreenshot", params)["data"])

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
