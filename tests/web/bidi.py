"""A client of WebDriver BiDi, the remote protocol Firefox speaks itself,
over its websocket: one page (a browsing context) driven as cdp.Page
drives Chromium's, with the same methods, so that every check runs in
both browsers unchanged."""

import json

from remote import Failure, Socket

# The keys' codes in WebDriver's table of keys ("Enter" the keypad's), and
# the modifiers a key may be pressed with ("Shift+Tab").
KEYS = {"Return": "\ue006", "Enter": "\ue007", "Space": " ", "Tab": "\ue004", "Shift": "\ue008"}


class Page(Socket):
    # Where the page is told a key of the keypad lies: Firefox's driver
    # gives its keys the location 1 (left), where a keyboard's give 3.
    keypad_location = 1

    def __init__(self, browser_url, limit):
        super().__init__(browser_url, limit)
        self.send("session.new", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": False}}})
        self.context = self.send("browsingContext.getTree", {"maxDepth": 0})["contexts"][0]["context"]
        self.send("session.subscribe", {"events": ["log.entryAdded", "network.beforeRequestSent"]})

    def close(self):
        try:
            self.send("session.end")
        except Failure:
            pass
        self.socket.close()

    def is_event(self, message):
        return message.get("type") == "event"

    def error(self, message):
        return f"{message.get('error')}: {message.get('message')}" if message.get("type") == "error" else None

    def send(self, method, params=None):
        return self.command(method, {"method": method, "params": params or {}})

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

    def screenshot(self, path, clip=None):
        params = {"context": self.context, "origin": "viewport"}
        if clip:
            params["clip"] = {"type": "box", **clip}
        self.write_png(path, self.send("browsingContext.captureScreenshot", params)["data"])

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
