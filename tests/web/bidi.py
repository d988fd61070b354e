"""A client of WebDriver BiDi, the remote protocol Firefox speaks itself,
over its websocket: one page (a browsing context) driven as cdp.Page
drives Chromium's, with the same methods, so that every check runs in
both browsers unchanged."""

import base64
import json
import time

import websocket

from cdp import Failure

# The keys' codes in WebDriver's table of keys ("Enter" the keypad's), and
# the modifiers a key may be pressed with ("Shift+Tab").
KEYS = {"Return": "\ue006", "Enter": "\ue007", "Space": " ", "Tab": "\ue004", "Shift": "\ue008"}


class Page:
    # Where the page is told a key of the keypad lies: Firefox's driver
    # gives its keys the location 1 (left), where a keyboard's give 3.
    keypad_location = 1

    def __init__(self, browser_url, limit):
        self.limit = limit
        self.socket = websocket.create_connection(browser_url, timeout=limit, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.send("session.new", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": False}}})
        self.context = self.send("browsingContext.getTree", {"maxDepth": 0})["contexts"][0]["context"]
        self.send("session.subscribe", {"events": ["log.entryAdded", "network.beforeRequestSent"]})

    def close(self):
        try:
            self.send("session.end")
        except Failure:
            pass
        self.socket.close()

    def _receive(self, deadline):
        self.socket.settimeout(max(0.05, deadline - time.monotonic()))
        try:
            message = json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if message.get("type") == "event":
            self.events.append(message)
        return message

    def send(self, method, params=None):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params or {}}))
        deadline = time.monotonic() + self.limit
        while time.monotonic() < deadline:
            message = self._receive(deadline)
            if message and message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise Failure(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})
        raise Failure(f"{method}: no answer in {self.limit} s")

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._receive(deadline)

    def set_viewport(self, width, height):
        self.send("browsingContext.setViewport", {"context": self.context,
                                                  "viewport": {"width": width, "height": height}})

    def navigate(self, url):
        self.send("browsingContext.navigate", {"context": self.context, "url": url, "wait": "none"})

    def evaluate(self, expression):
        # As JSON text: BiDi's own serialisation of values is not plain data.
        result = self.send("script.evaluate", {
            "expression": f"(async () => JSON.stringify(await ({expression})))()",
            "target": {"context": self.context}, "awaitPromise": True, "resultOwnership": "none"})
        if result.get("type") == "exception":
            raise Failure(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def wait_for(self, what, expression):
        deadline = time.monotonic() + self.limit
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() >= deadline:
                raise Failure(f"gave up after {self.limit} s waiting for {what}")
            self.pump(0.05)

    def screenshot(self, path, clip=None):
        params = {"context": self.context, "origin": "viewport"}
        if clip:
            params["clip"] = {"type": "box", **clip}
        data = self.send("browsingContext.captureScreenshot", params)["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def _pointer(self, kind, x, y):
        x, y = round(x), round(y)
        self.send("input.performActions", {"context": self.context, "actions": [{
            "type": "pointer", "id": kind, "parameters": {"pointerType": kind},
            "actions": [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})

    def click(self, x, y):
        self._pointer("mouse", x, y)

    def enable_touch(self):
        """A touch pointer needs nothing first."""

    def tap(self, x, y):
        self._pointer("touch", x, y)

    def key(self, name):
        values = [KEYS[part] for part in name.split("+")]
        self.send("input.performActions", {"context": self.context, "actions": [{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown", "value": v} for v in values]
            + [{"type": "keyUp", "value": v} for v in reversed(values)]}]})

    def console(self):
        return [(event["params"].get("level", "info"), event["params"].get("text") or "")
                for event in self.events if event["method"] == "log.entryAdded"]

    def requests(self):
        return [event["params"]["request"]["url"] for event in self.events
                if event["method"] == "network.beforeRequestSent"]
