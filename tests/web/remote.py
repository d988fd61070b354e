"""What the two browsers' remote protocols share: a websocket that carries
commands, each answered by its id, and events, kept in order as they come;
the page's expressions waited for; a screenshot written out. cdp.Page and
bidi.Page say only how their protocol words these."""

import base64
import json
import time

import websocket


class Failure(Exception):
    """A check's failure, said in its words."""


class Socket:
    def __init__(self, browser_url, limit):
        self.limit = limit
        self.socket = websocket.create_connection(browser_url, timeout=limit, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def is_event(self, message):
        raise NotImplementedError

    def error(self, message):
        """What went wrong, where the answer says so; else None."""
        raise NotImplementedError

    def _receive(self, deadline):
        self.socket.settimeout(max(0.05, deadline - time.monotonic()))
        try:
            message = json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if self.is_event(message):
            self.events.append(message)
        return message

    def command(self, method, request):
        """Sends `request` with the next id; its answer's result, taking in
        the events that come first."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, **request}))
        deadline = time.monotonic() + self.limit
        while time.monotonic() < deadline:
            message = self._receive(deadline)
            if message and message.get("id") == self.next_id:
                error = self.error(message)
                if error:
                    raise Failure(f"{method}: {error}")
                return message.get("result", {})
        raise Failure(f"{method}: no answer in {self.limit} s")

    def pump(self, seconds):
        """Takes in the events that come within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._receive(deadline)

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

    @staticmethod
    def write_png(path, data):
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
