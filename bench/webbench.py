"""The page's start against the floor's, alternately, in one Chromium.

    webbench.py <DevTools address> <program's address> <its folder>
                <floor's address> <its folder> <xshot> <pairs> <work> <limit>

A start is timed two ways, to the first frame whose window client area
holds none of the page's own background: the window's every pixel
painted.
- As shown: the frames the browser draws, as its screencast hands them
  over, each with the time it was drawn; from the navigation's start in
  the page (performance.timeOrigin) to that frame's time.
- On demand: from sending the navigation to the first of screenshots
  taken one after another. A screenshot is drawn by the page's main
  thread, so it also waits for whatever the page runs there just after
  the frame: the figure a script would see, late by up to one
  screenshot's time (a few milliseconds here).
Each page starts from an empty cache (the server says no-store), so
every start transfers every file."""

import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
import cdp  # noqa: E402

# The page's background (platform/web/page.css), which shows through
# wherever the window has not painted yet.
BACKGROUND = ("0", "128", "128")

WINDOW = """(() => {
    const root = document.querySelector('#qt-shadow-container')?.shadowRoot;
    const canvas = root?.querySelector('.qt-window canvas.qt-window-content');
    if (!canvas) return null;
    const r = canvas.getBoundingClientRect();
    return r.width > 0 ? {x: r.x, y: r.y, width: r.width, height: r.height} : null;
})()"""


def painted(xshot, shot, limit, box=()):
    """Whether no pixel of the page's background is left in the picture
    (within `box`, x y width height)."""
    found = subprocess.run([xshot, "find", shot, *BACKGROUND, *(str(round(v)) for v in box)], capture_output=True,
                           timeout=limit, env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"})
    return found.returncode == 1


def start_shown(page, url, xshot, work, limit):
    page.navigate("about:blank")
    page.wait_for("a blank page", "location.href === 'about:blank'")
    page.send("Page.startScreencast", {"format": "png", "everyNthFrame": 1})
    seen = len(page.events)
    page.navigate(url)
    client = None
    frames = []
    shot = f"{work}/frame.png"
    deadline = time.monotonic() + limit
    try:
        while time.monotonic() < deadline:
            page.pump(0.01)
            new, seen = page.events[seen:], len(page.events)
            for event in new:
                if event["method"] == "Page.screencastFrame":
                    # Acknowledged at once: the browser holds back the next
                    # frame until then.
                    page.send("Page.screencastFrameAck", {"sessionId": event["params"]["sessionId"]})
                    frames.append(event["params"])
            client = client or page.evaluate(WINDOW)
            while client and frames:
                frame = frames.pop(0)
                page.write_png(shot, frame["data"])
                # The page's own frame (its background drawn around the
                # window, not the blank page's white), the window whole.
                if not painted(xshot, shot, limit) and painted(
                        xshot, shot, limit,
                        (client["x"], client["y"] + frame["metadata"]["offsetTop"], client["width"], client["height"])):
                    origin = page.evaluate("performance.timeOrigin")
                    return frame["metadata"]["timestamp"] - origin / 1000
    finally:
        page.send("Page.stopScreencast")
    raise cdp.Failure(f"{url}: no frame showed the window painted whole")


def start(page, url, xshot, work, limit):
    page.navigate("about:blank")
    page.wait_for("a blank page", "location.href === 'about:blank'")
    began = time.monotonic()
    page.navigate(url)
    client = page.wait_for("the window", WINDOW)
    shot = f"{work}/shot.png"
    deadline = began + limit
    while True:
        page.screenshot(shot, client)
        if painted(xshot, shot, limit):
            return time.monotonic() - began
        if time.monotonic() > deadline:
            raise cdp.Failure(f"{url}: the window was never painted whole")


def transfer(folder, names):
    sizes = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as file:
            sizes[name] = len(gzip.compress(file.read(), compresslevel=6))
    return sizes


def page_files(folder):
    return sorted(name for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name)))


def main():
    devtools, program_url, program, floor_url, floor, xshot, pairs, work, limit = sys.argv[1:10]
    page = cdp.Page(devtools, float(limit))
    times = {(way, who): [] for way in (start_shown, start) for who in ("program", "floor")}
    for _ in range(int(pairs)):
        for way in (start_shown, start):
            times[way, "program"].append(way(page, program_url, xshot, work, float(limit)))
            times[way, "floor"].append(way(page, floor_url, xshot, work, float(limit)))
    page.close()

    def row(figure, value, spread, floor_value, unit, target):
        print(f"{figure:<38} {value:>11.3f} {spread:>9.3f} {unit:<3} {floor_value:>11.3f} "
              f"{value / floor_value:>8.2f}x  {target}")

    def iqr(values):
        q = statistics.quantiles(values, n=4)
        return q[2] - q[0]

    print(f"{'figure':<38} {'median':>11} {'spread':>9} {'':<3} {'floor':>11} {'ratio':>9}  target")
    print("-" * 110)
    for way, figure in ((start_shown, "page start to first full frame, shown"),
                        (start, "  ... to a screenshot of it, on demand")):
        p, f = times[way, "program"], times[way, "floor"]
        row(figure, statistics.median(p) * 1000, iqr(p) * 1000, statistics.median(f) * 1000, "ms",
            "at most 1.10 x" if way is start_shown else "beside it")
    sizes = transfer(program, page_files(program))
    floor_sizes = transfer(floor, page_files(floor))
    mib = 1024 * 1024
    row("transfer, gzip (all the page's files)", sum(sizes.values()) / mib, 0, sum(floor_sizes.values()) / mib,
        "MiB", "at most 1.10 x; a large photograph's")
    for name in sizes:
        raw = os.path.getsize(os.path.join(program, name))
        print(f"  {name:<24} {raw / 1024:>10.1f} KiB, gzip {sizes[name] / 1024:>10.1f} KiB")
    print(f"({pairs} pairs, navigation from 127.0.0.1; machine: {os.cpu_count()} cores)")


if __name__ == "__main__":
    main()
