"""The program in a page of Debian's Chromium, driven through the DevTools
protocol as a person would drive it, and read from screenshots with xshot
as the Linux checks read the window.

    web_check.py <case> <browser> <cdp|bidi> <protocol address> <page address> <work folder> <limit> <xshot>

Chromium is driven through its DevTools protocol (cdp.py), Firefox through
WebDriver BiDi (bidi.py), with the same cases. Each case fails by its name,
saying what it saw, with the page's console kept in the work folder
(console.log) beside its screenshots. After every case the console must
hold no error, the page must have asked for nothing but its own files,
and it must have stored nothing."""

import json
import os
import re
import subprocess
import sys
import time

import bidi
import cdp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import programtexts  # noqa: E402

CASES = {}


def case(function):
    CASES[function.__name__.replace("_", "-")] = function
    return function


class Check:
    def __init__(self, browser, protocol, address, url, work, limit, xshot):
        self.browser = browser
        self.url = url
        self.work = work
        self.xshot = xshot
        self.limit = limit
        self.page = {"cdp": cdp, "bidi": bidi}[protocol].Page(address, limit)
        self.page.set_viewport(1024, 768)
        layout = dict(line.split(" ", 1) for line in self.run_xshot("layout").splitlines())
        self.width, self.height = int(layout["width"]), int(layout["height"])
        self.grids, self.numbers, self.picks = int(layout["grids"]), int(layout["numbers"]), int(layout["picks"])
        self.bare = tuple(int(v) for v in layout["bare"].split())
        self.die = layout["die"].split()
        self.fill_box = tuple(map(int, layout["fill"].split()))
        x, y, w, h = self.fill_box
        self.rastgele = (x + w / 2, y + h / 2)
        self.shots = {}

    def fail(self, message):
        raise cdp.Failure(message)

    def run_xshot(self, *arguments):
        done = subprocess.run([self.xshot, *arguments], capture_output=True, text=True, timeout=self.limit,
                              env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"})
        if done.returncode not in (0, 1):
            self.fail(f"xshot {' '.join(arguments)} failed: {done.stderr.strip()}")
        return done.stdout

    # The window as the page has it: the client area is Qt's canvas, the
    # frame its title bar, in the screen's shadow root.
    WINDOW = """(() => {
        const root = document.querySelector('#qt-shadow-container')?.shadowRoot;
        const window = root?.querySelector('.qt-window');
        const canvas = window?.querySelector('canvas.qt-window-content');
        if (!canvas || getComputedStyle(window).display === 'none') return null;
        const box = (element) => { const r = element.getBoundingClientRect();
                                   return {x: r.x, y: r.y, width: r.width, height: r.height}; };
        // The close box is the title bar's last button.
        const close = root.querySelector('.title-bar > .image-button:last-child');
        return {client: box(canvas), frame: box(window),
                title: root.querySelector('.title-bar .window-name')?.textContent ?? null,
                close: close && getComputedStyle(close).display !== 'none' ? box(close) : null,
                viewport: {width: innerWidth, height: innerHeight}};
    })()"""

    def open(self, navigate=True):
        self.started = time.monotonic()
        if navigate:
            self.page.navigate(self.url)
        self.window = self.page.wait_for("the window in the page", self.WINDOW)
        self.client = self.window["client"]
        # The first frame: the window's own grey where no control covers it.
        deadline = time.monotonic() + self.limit
        while True:
            shot = self.shot("first")
            if self.run_xshot("pixel", shot, *map(str, self.bare)).split() == ["192", "192", "192"]:
                break
            if time.monotonic() > deadline:
                self.fail("the window was never painted")
            self.page.pump(0.05)
        self.first_frame = time.monotonic() - self.started

    def shot(self, name, whole=False):
        # One file a name, the latest shot of it: the waits take many.
        if name not in self.shots:
            self.shots[name] = len(self.shots) + 1
        path = f"{self.work}/{self.shots[name]:02d}-{name}.png"
        clip = None if whole else {"x": self.client["x"], "y": self.client["y"], "width": self.client["width"],
                                   "height": self.client["height"]}
        self.page.screenshot(path, clip)
        return path

    def marked(self, name):
        return [tuple(map(int, line.split())) for line in self.run_xshot("cells", self.shot(name)).splitlines()]

    def eventually_marked(self, name, expected):
        deadline = time.monotonic() + self.limit
        while True:
            marked = self.marked(name)
            if expected(marked):
                return marked
            if time.monotonic() > deadline:
                return marked
            self.page.pump(0.05)

    def click_at(self, x, y):
        self.page.click(self.client["x"] + x, self.client["y"] + y)

    def tap_at(self, x, y):
        self.page.tap(self.client["x"] + x, self.client["y"] + y)

    def number_centre(self, grid, number):
        x, y, w, h = map(int, self.run_xshot("number", str(grid), str(number)).split())
        return x + w / 2, y + h / 2

    def click_number(self, grid, number):
        self.click_at(*self.number_centre(grid, number))

    def keep_console(self):
        with open(f"{self.work}/console.log", "w", encoding="utf-8") as out:
            for level, text in self.page.console():
                print(f"{level}: {text}", file=out)
            for url in self.page.requests():
                print(f"request: {url}", file=out)


@case
def window(check):
    """Size, place, caption, close box and first frame; the tab's title."""
    check.open()
    client, frame, viewport = check.client, check.window["frame"], check.window["viewport"]
    if (client["width"], client["height"]) != (check.width, check.height):
        check.fail(f"the client area is {client['width']} x {client['height']}, not {check.width} x {check.height}")
    # Centred as the desktop program centres it: the client area, in the page.
    for axis, size in (("x", "width"), ("y", "height")):
        off = client[axis] + client[size] / 2 - viewport[size] / 2
        if abs(off) > 1:
            check.fail(f"the window is {off:+.0f} pixels off the page's centre along {axis}: {check.window}")
    if check.window["title"] != "Varnikel v1.0 - 1998":
        check.fail(f"the title bar says {check.window['title']!r}")
    if not check.window["close"]:
        check.fail("the title bar has no close box")
    if frame["y"] + frame["height"] < client["y"] + client["height"] or frame["y"] >= client["y"]:
        check.fail(f"the frame {frame} does not hold the client area {client} under a title bar")
    title = check.page.evaluate("document.title")
    if title != "Varnikel v1.0 - 1998":
        check.fail(f"the tab's title is {title!r}")
    if check.marked("empty"):
        check.fail("a number shows red before any click")
    # The title bar's icon: the program's own, drawn at the icon's box in
    # device pixels, once the program has set it after its first frame;
    # never Qt's logo.
    icon = check.page.wait_for("the window's icon in its title bar", ICON)
    if icon["svg"] or icon["canvases"] != 1 or icon["box"] != [10, 10] or icon["pixels"] != [10 * icon["ratio"]] * 2:
        check.fail(f"the title bar's icon is {icon}, not one canvas of the program's icon, 10 x 10")
    if icon["opaque"] < 0.3:
        check.fail(f"the title bar's icon is {icon['opaque']:.0%} opaque: not the program's icon drawn")
    print(f"first frame {check.first_frame:.2f} s after navigation")


# What the title bar's icon holds, once it holds anything.
ICON = """(() => {
    const root = document.querySelector('#qt-shadow-container')?.shadowRoot;
    const icon = root?.querySelector('.title-bar > .image-button:first-child .image');
    const canvas = icon?.querySelector('canvas');
    if (!icon || !icon.firstChild) return null;
    let opaque = 0;
    if (canvas) {
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        for (let i = 3; i < data.length; i += 4) opaque += data[i] > 0;
        opaque /= canvas.width * canvas.height;
    }
    const box = canvas?.getBoundingClientRect();
    return {svg: icon.querySelectorAll('svg').length, canvases: icon.querySelectorAll('canvas').length,
            box: box ? [Math.round(box.width), Math.round(box.height)] : null,
            pixels: canvas ? [canvas.width, canvas.height] : null, ratio: devicePixelRatio, opaque};
})()"""


@case
def click(check):
    """A click marks a number red; a seventh in a full grid is refused; a
    click on a marked one unmarks it."""
    check.open()
    check.click_number(5, 7)
    marked = check.eventually_marked("click", lambda m: m == [(5, 7)])
    if marked != [(5, 7)]:
        check.fail(f"expected only number 7 of grid 5 red, got {marked}")
    for number in (1, 2, 3, 4, 5):
        check.click_number(2, number)
    six = [(2, n) for n in (1, 2, 3, 4, 5)] + [(5, 7)]
    check.click_number(2, 6)
    six = sorted(six + [(2, 6)])
    marked = check.eventually_marked("six", lambda m: m == six)
    if marked != six:
        check.fail(f"expected {six} red, got {marked}")
    check.click_number(2, 40)
    # The refusal shows in that nothing changes: a click after it that
    # does change something has been handled after it.
    check.click_number(5, 7)
    expected = [cell for cell in six if cell != (5, 7)]
    marked = check.eventually_marked("refused", lambda m: m == expected)
    if marked != expected:
        check.fail(f"after a seventh in grid 2 and unmarking grid 5's 7, expected {expected}, got {marked}")


def filled(check, marked):
    grids = {}
    for grid, number in marked:
        grids.setdefault(grid, set()).add(number)
    return len(marked) == check.grids * check.picks and all(
        len(grids.get(g, ())) == check.picks for g in range(1, check.grids + 1))


def same_die(check, a, b):
    return subprocess.run([check.xshot, "same", a, b, *check.die], capture_output=True, timeout=check.limit,
                          env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"}).returncode == 0


def fill_by(check, how, before, before_shot):
    """A fill by `how`: waits for a new sheet with every grid full and a new
    die face; gives the sheet and the shot it was read from."""
    if how == "click":
        check.click_at(*check.rastgele)
    elif how == "tap":
        check.tap_at(*check.rastgele)
    else:
        check.page.key(how)
    name = f"fill-{how}"
    deadline = time.monotonic() + check.limit
    while True:
        marked = check.marked(name)
        shot = f"{check.work}/{check.shots[name]:02d}-{name}.png"
        done = filled(check, marked) and marked != before
        if done and not same_die(check, before_shot, shot):
            break
        if time.monotonic() > deadline:
            if not filled(check, marked):
                check.fail(f"after a fill by {how}, {len(marked)} numbers are red: {marked}")
            if marked == before:
                check.fail(f"a fill by {how} left the sheet as it was")
            check.fail(f"a fill by {how} left the die's face as it was")
        check.page.pump(0.05)
    kept = f"{check.work}/after-{how}.png"
    os.replace(shot, kept)
    return marked, kept


@case
def fill(check):
    """"Rastgele" by a click, by Return, the keypad's Enter and Space: six
    distinct numbers in every grid, each time a new sheet and a new die
    face; twenty fills all differ. The page saw the keys the desktop
    would have had (the keypad's Enter as the keypad's)."""
    check.open()
    listen_to_keys(check)
    before, before_shot = None, check.shot("start")
    sheets = []
    for how in ["click", "Return", "Enter", "Space"] + ["Return"] * 16:
        before, before_shot = fill_by(check, how, before, before_shot)
        sheets.append(tuple(before))
    if len(set(sheets)) != len(sheets):
        check.fail(f"of {len(sheets)} fills, only {len(set(sheets))} differ")
    expect_keys(check, ["Return", "Enter", "Space"] + ["Return"] * 16)


# The keys the page is given, as its scripts see them: key, code, location
# (3 the keypad, as the protocol gives it) and Shift, in the order pressed.
LISTEN = """(() => { window.keysSeen = [];
    addEventListener('keydown', (e) => keysSeen.push([e.key, e.code, e.location, e.shiftKey]), true);
    return true; })()"""
SEEN = {"Return": ["Enter", "Enter", 0, False], "Enter": ["Enter", "NumpadEnter", 3, False],
        "Space": [" ", "Space", 0, False], "Tab": ["Tab", "Tab", 0, False], "Shift+Tab": ["Tab", "Tab", 0, True]}


def listen_to_keys(check):
    check.page.evaluate(LISTEN)


def expect_keys(check, pressed):
    # A modifier's own press is no key the checks look at.
    seen = [k for k in check.page.evaluate("keysSeen") if k[0] != "Shift"]
    keypad = check.page.keypad_location
    if seen != [[key, code, keypad if location == 3 else location, shift]
                for key, code, location, shift in (SEEN[name] for name in pressed)]:
        check.fail(f"for {pressed} pressed the page saw the keys {seen}")


# Where the browser's focus is: the innermost focused element, its tag and
# class or id, through the shadow roots.
FOCUS = """(() => { let element = document.activeElement, last = null;
    while (element) { last = element; element = element.shadowRoot?.activeElement; }
    return last && `${last.tagName.toLowerCase()}.${last.className || last.id}`; })()"""


def frames(box):
    """The strips along a control's edges that hold its frames (the default
    button's, the bevel, the focus frame), not its caption, whose letters
    each build's own font rendering draws."""
    x, y, w, h = map(int, box)
    return [(x, y, w, 8), (x, y + h - 8, w, 8), (x, y, 8, h), (x + w - 8, y, 8, h)]


@case
def tab(check):
    """"Rastgele" shows the focus from the start, its frames as the Linux
    program draws them at its start (windowshots); Tab and Shift+Tab, as
    on the desktop, leave the focus where it is, on "Rastgele", the only
    control that takes it: the browser's focus stays on the window's
    client area, the button looks as it did, nothing is marked, and Space,
    Return and the keypad's Enter then fill."""
    linux = f"{check.work}/linux"
    os.makedirs(linux, exist_ok=True)
    made = subprocess.run([os.environ["LINUX_WINDOWSHOTS"], linux], capture_output=True, text=True,
                          timeout=check.limit, env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"})
    if made.returncode != 0:
        check.fail(f"the Linux program's screenshots failed: {made.stderr.strip()}")
    layout = dict(line.split(" ", 1) for line in check.run_xshot("layout").splitlines())
    button = layout["fill"].split()
    check.open()
    listen_to_keys(check)
    deadline = time.monotonic() + check.limit
    while True:
        shot = check.shot("start")
        if all(same_part(check, f"{linux}/start.png", shot, map(str, part)) for part in frames(button)):
            break
        if time.monotonic() > deadline:
            check.fail("\"Rastgele\" does not show the focus as the Linux program does at its start (linux/start.png)")
        check.page.pump(0.05)
    start_focus = check.page.evaluate(FOCUS)
    if start_focus != "canvas.qt-window-content":
        check.fail(f"at the start the focus is on {start_focus}, not on the window's client area")
    before, before_shot = None, shot
    start = before_shot
    pressed = []
    for how in ("Space", "Return", "Enter"):
        tabs = ["Tab", "Tab", "Shift+Tab", "Tab"]
        for key in tabs:
            check.page.key(key)
        pressed += tabs + [how]
        # The fill comes after the Tabs: once it shows they have been handled.
        before, before_shot = fill_by(check, how, before, before_shot)
        focus = check.page.evaluate(FOCUS)
        if focus != start_focus:
            check.fail(f"after Tab and Shift+Tab and {how}, the focus is on {focus}, not on the window's client area")
        # Its focus frame as at the start, once the press has been let go.
        deadline = time.monotonic() + check.limit
        while not same_part(check, start, check.shot(f"button-{how}"), button):
            if time.monotonic() > deadline:
                check.fail(f"after Tab and Shift+Tab and {how}, \"Rastgele\" does not look as it did at the start")
            check.page.pump(0.05)
    expect_keys(check, pressed)


def same_part(check, a, b, box):
    return subprocess.run([check.xshot, "same", a, b, *box], capture_output=True, timeout=check.limit,
                          env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"}).returncode == 0


# Qt's screen-reader elements of the numbers, by their names.
NUMBER_NAMES = """(() => {
    const root = document.querySelector('#qt-shadow-container')?.shadowRoot;
    return Array.from(root?.querySelectorAll('.qt-window-a11y-container input[type=checkbox]') ?? [],
                      (box) => box.getAttribute('aria-label'));
})()"""


@case
def language(check):
    """With the browser's language that of BROWSER_LANGUAGE, the program
    speaks PROGRAM_LANGUAGE, the one of its own it takes for that: the
    numbers' names in Qt's screen-reader elements and the news of a mark in
    the page's live region are that language's texts (TSTEXTS, the Linux
    build's reader of the translations), and marked as in it; the caption,
    the same in every language, stays, and the page's own words are marked
    as English."""
    browser_language = os.environ["BROWSER_LANGUAGE"]
    language = os.environ["PROGRAM_LANGUAGE"]
    try:
        texts = programtexts.Texts(os.environ["TSTEXTS"], language)
        number = texts.text("TSpeedButton", "Grid %1, number %2", "{}", "{}")
        marked = texts.text("TForm1", "%2 marked, grid %1.", 5, 7)
    except programtexts.Missing as missing:
        check.fail(str(missing))
    check.open()
    asked = check.page.evaluate("navigator.languages")
    if not asked or asked[0] != browser_language:
        check.fail(f"the browser asks for the languages {asked}, not first {browser_language!r}")
    expected = [number.format(g, n) for g in range(1, check.grids + 1) for n in range(1, check.numbers + 1)]
    names = check.page.wait_for("Qt's screen-reader elements of the numbers",
                                f"(() => {{ const n = {NUMBER_NAMES}; return n.length === {len(expected)} && n; }})()")
    if names != expected:
        wrong = [(got, want) for got, want in zip(names, expected) if got != want]
        check.fail(f"asked for {browser_language}, the numbers are named {wrong[0][0]!r} and so on, "
                   f"not {wrong[0][1]!r}")
    check.click_number(5, 7)
    told = check.page.wait_for("the news of the mark in the live region",
                               "document.getElementById('spoken').textContent")
    if told != marked:
        check.fail(f"asked for {browser_language}, the news of a mark on 7 of grid 5 is {told!r}, not {marked!r}")
    if check.window["title"] != "Varnikel v1.0 - 1998":
        check.fail(f"asked for {browser_language}, the title bar says {check.window['title']!r}")
    # Read in that language by the page's screen readers, as its own are in
    # the page's.
    said_in = check.page.evaluate("[document.getElementById('screen').lang, document.getElementById('spoken').lang,"
                                  " document.getElementById('news').lang || document.documentElement.lang]")
    if said_in != [language, language, "en"]:
        check.fail(f"the window's elements, the news and the page's own words are marked as in {said_in}, "
                   f"not [{language!r}, {language!r}, 'en']")


# What the page says once the program has ended: its text, and whether it
# offers to start again.
NEWS = """(() => {
    const news = document.getElementById('news');
    if (!news || news.classList.contains('hidden') || document.getElementById('again').hidden) return null;
    return document.getElementById('said').textContent;
})()"""


@case
def close(check):
    """The close box ends the program with status 0; the page says so and
    starts it again."""
    check.open()
    box = check.window["close"]
    check.page.click(box["x"] + box["width"] / 2, box["y"] + box["height"] / 2)
    said = check.page.wait_for("the page to say the program has ended", NEWS)
    if said != "Varnikel has ended.":
        check.fail(f"after the close box the page says {said!r}")
    if check.page.evaluate(Check.WINDOW):
        check.fail("the window is still shown after the program ended")
    link = check.page.evaluate("(() => { const r = document.querySelector('#again a').getBoundingClientRect();"
                               " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    check.page.click(*link)
    check.open(navigate=False)


@case
def tampered(check):
    """A damaged logo: the page shows the line the Linux program prints,
    and no window."""
    linux = subprocess.run([os.environ["LINUX_TAMPERED"]], capture_output=True, text=True, timeout=check.limit,
                           env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"})
    expected = "\n".join(line for line in linux.stderr.splitlines() if line.startswith("varnikel: "))
    if linux.returncode == 0 or not expected:
        check.fail(f"the Linux program with a damaged logo ended with {linux.returncode}: {linux.stderr!r}")
    check.page.navigate(check.url)
    said = check.page.wait_for("the page to say why the program did not start", NEWS)
    if said != expected:
        check.fail(f"the page says {said!r}, the Linux program {expected!r}")
    if check.page.evaluate(Check.WINDOW):
        check.fail("a window is shown")
    # Its own line on standard error is a warning in the console, not an error.


@case
def tap(check):
    """A tap marks a number as a click does, a tap on a marked one unmarks
    it, and a tap on "Rastgele" fills."""
    check.page.enable_touch()
    check.open()
    check.tap_at(*check.number_centre(3, 17))
    marked = check.eventually_marked("tap", lambda m: m == [(3, 17)])
    if marked != [(3, 17)]:
        check.fail(f"after a tap on number 17 of grid 3, {marked} show red")
    check.tap_at(*check.number_centre(3, 17))
    marked = check.eventually_marked("untap", lambda m: m == [])
    if marked:
        check.fail(f"after a second tap on number 17 of grid 3, {marked} show red")
    fill_by(check, "tap", marked, check.shot("before-tap"))


# The page's scroll extent and where the page has scrolled to.
SCROLL = "({width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight," \
         " x: scrollX, y: scrollY})"


def visible_part(check):
    """The part of the client area inside the viewport, in the viewport's
    coordinates, and where it lies in the client area."""
    check.window = check.page.evaluate(Check.WINDOW)
    client, viewport = check.window["client"], check.window["viewport"]
    check.client = client
    left, top = max(0, client["x"]), max(0, client["y"])
    right = min(viewport["width"], client["x"] + client["width"])
    bottom = min(viewport["height"], client["y"] + client["height"])
    return ({"x": left, "y": top, "width": right - left, "height": bottom - top},
            (round(left - client["x"]), round(top - client["y"])))


def scroll_to(check, x):
    # Asked again until it holds: Firefox puts the page back at its left
    # while the page is still settling after its first frame.
    check.page.wait_for(f"the page to scroll to {x}", f"(scrollTo({x}, 0), Math.abs(scrollX - {x}) < 1)")


def marked_whole(check, name):
    """What shows red in a window wider than the viewport: the page
    scrolled to its left and to its right, each part read."""
    cells = set()
    for x in (0, check.page.evaluate("document.documentElement.scrollWidth - innerWidth")):
        scroll_to(check, x)
        clip, (ox, oy) = visible_part(check)
        path = f"{check.work}/{name}-{x}.png"
        check.page.screenshot(path, clip)
        for line in check.run_xshot("cells", path, str(ox), str(oy)).splitlines():
            cells.add(tuple(map(int, line.split())))
    return sorted(cells)


@case
def phone(check):
    """In a phone's viewport (360 x 640), narrower than the window: the
    window keeps its size and the page scrolls to every part of it; a tap
    on the number farthest right, once scrolled to, marks it, and a tap on
    "Rastgele" there, at the viewport's left edge, fills."""
    check.page.set_viewport(360, 640)
    check.page.enable_touch()
    check.open()
    client, frame = check.client, check.window["frame"]
    if (client["width"], client["height"]) != (check.width, check.height):
        check.fail(f"the client area is {client['width']} x {client['height']}, not {check.width} x {check.height}")
    scroll = check.page.evaluate(SCROLL)
    if frame["x"] < 0 or frame["y"] < 0 or frame["x"] + frame["width"] > scroll["width"] \
            or frame["y"] + frame["height"] > scroll["height"]:
        check.fail(f"the window {frame} lies beyond the page's extent {scroll}: part of it cannot be reached")
    # The last grid's last number, at the window's right.
    x, y = check.number_centre(check.grids, check.numbers)
    scroll_to(check, check.page.evaluate("document.documentElement.scrollWidth - innerWidth"))
    visible_part(check)
    check.tap_at(x, y)
    expected = [(check.grids, check.numbers)]
    deadline = time.monotonic() + check.limit
    while (marked := marked_whole(check, "phone-tap")) != expected and time.monotonic() < deadline:
        check.page.pump(0.05)
    if marked != expected:
        check.fail(f"after a tap on the last number, scrolled to, {marked} show red")
    # "Rastgele" near the viewport's left edge, the page still scrolled to
    # its right: a press that moved the browser's focus out of the window
    # scrolled the page back to its left before the release, which then
    # fell beside the button and filled nothing.
    clip, (ox, oy) = visible_part(check)
    x, y, w, h = check.fill_box
    if not x <= ox + 40 < x + w:
        check.fail(f"scrolled to its right, the page does not show \"Rastgele\" at its left edge ({clip}, {ox})")
    check.tap_at(ox + 40, y + h / 2)
    while not filled(check, marked := marked_whole(check, "phone-fill")) and time.monotonic() < deadline + check.limit:
        check.page.pump(0.05)
    if not filled(check, marked):
        check.fail(f"after a tap on \"Rastgele\" at the viewport's left edge, {len(marked)} numbers show red: {marked}")
    scroll_to(check, 0)
    check.page.screenshot(f"{check.work}/phone.png")


# Chromium's accessibility tree, as screen readers read it: role, name,
# checked state and box of every node that has a role, and for a group the
# names of the check boxes it holds and the texts of its text boxes
# (through nodes it leaves out too).
TREE = "Accessibility.getFullAXTree"


def tree(check):
    nodes = check.page.send(TREE)["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}

    def held(node, role):
        found = set()
        for child in node.get("childIds", []):
            child = by_id.get(child)
            if child:
                if not child.get("ignored") and child.get("role", {}).get("value") == role:
                    found.add(child.get("name" if role == "checkbox" else "value", {}).get("value", ""))
                found |= held(child, role)
        return found

    found = []
    for node in nodes:
        if node.get("ignored"):
            continue
        role = node.get("role", {}).get("value", "")
        name = node.get("name", {}).get("value", "")
        props = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
        group = role == "group"
        found.append({"role": role, "name": name, "checked": props.get("checked"), "id": node.get("backendDOMNodeId"),
                      "live": props.get("live"), "holds": held(node, "checkbox") if group else set(),
                      "texts": held(node, "textbox") if group else set()})
    return found


# The desktop's names of the pictures (the die's with its face).
DIE = re.compile(r"^Die showing ([1-6])$")
PICTURES = ("Varnikel logo",
            "Varnikel v1.0, a program for filling in coupons. Comments and suggestions to destek@varnikel.example.")
FILLED = re.compile(r"the die shows ([1-6])\.$")


def box_of(check, node):
    """A node's element's box in the client area: x, y, width, height."""
    box = check.page.send("DOM.getBoxModel", {"backendNodeId": node["id"]})["model"]["border"]
    return box[0] - check.client["x"], box[1] - check.client["y"], box[4] - box[0], box[5] - box[1]


def inside(point, box):
    x, y, w, h = box
    return x <= point[0] <= x + w and y <= point[1] <= y + h


def centre(box):
    x, y, w, h = box
    return x + w / 2, y + h / 2


def images(check):
    """The window's: the title bar's icon, above the client area, is the
    page's."""
    return [n for n in tree(check) if n["role"] in ("image", "img")
            and inside(centre(box_of(check, n)), (0, 0, check.width, check.height))]


def caption(check, texts, g, boxes):
    """What the desktop's grid caption says of grid g with `boxes` (name:
    checked) in the tree: the program's text (`texts`, its translations)."""
    marked = [str(n) for n in range(1, check.numbers + 1) if boxes.get(f"Grid {g}, number {n}") == "true"]
    if not marked:
        return texts.text("TForm1", "Grid %1, none marked", g)
    return texts.text("TForm1", "Grid %1, marked %2", g, ", ".join(marked))


def check_groups_and_pictures(check, texts):
    """Each grid a group named as the desktop names it, holding its own
    check boxes and lying over them, and its caption, the line that says
    what the grid holds, as a text of its own that follows every mark; the
    die and the pictures images named as on the desktop, the die's over
    the die."""
    nodes = tree(check)
    # The grids' are the innermost groups that hold numbers: Chromium takes
    # Qt's draggable window element, which holds them all, for a group too,
    # and the logo's panel is one as on the desktop, unnamed and holding
    # none.
    holding = [n for n in nodes if n["role"] == "group" and n["holds"]]
    found = [n for n in nodes if n["role"] == "group" and (n["name"] and not n["holds"] or n in holding and not any(
        other["holds"] < n["holds"] for other in holding))]
    wanted = [f"Grid {g}" for g in range(1, check.grids + 1)]
    if sorted(n["name"] for n in found) != sorted(wanted):
        check.fail(f"the tree's named groups are {sorted(n['name'] for n in found)}, not {wanted}")
    groups = {n["name"]: n for n in found}
    boxes = {n["name"]: n["checked"] for n in nodes if n["role"] == "checkbox"}
    for g in range(1, check.grids + 1):
        group = groups[f"Grid {g}"]
        said = caption(check, texts, g, boxes)
        if group["texts"] != {said}:
            check.fail(f"group 'Grid {g}' holds the texts {sorted(group['texts'])}, not its caption {said!r}")
        own = {f"Grid {g}, number {n}" for n in range(1, check.numbers + 1)}
        if group["holds"] != own:
            check.fail(f"group 'Grid {g}' holds {len(group['holds'])} check boxes, {len(group['holds'] & own)} "
                       f"of them its own: {sorted(group['holds'] ^ own)[:5]} are not as they should be")
        area = box_of(check, group)
        for n in (1, check.numbers):
            if not inside(check.number_centre(g, n), area):
                check.fail(f"group 'Grid {g}' lies at {area}, not over its number {n}")
    unnamed = [n for n in nodes if n["role"] in ("image", "img") and not n["name"]]
    if unnamed:
        check.fail(f"the tree has {len(unnamed)} unnamed images, the first at {box_of(check, unnamed[0])}")
    shown = images(check)
    names = sorted(n["name"] for n in shown)
    dice = [n for n in shown if DIE.match(n["name"])]
    if len(shown) != 1 + len(PICTURES) or len(dice) != 1 or sorted(set(names) - {dice[0]["name"]}) != sorted(PICTURES):
        check.fail(f"the tree's images are named {names}, not the die's 'Die showing n' and {list(PICTURES)}")
    if not inside(centre(box_of(check, dice[0])), tuple(map(int, check.die))):
        check.fail(f"the die's image lies at {box_of(check, dice[0])}, not on the die at {' '.join(check.die)}")


def keep_tree(check, name, every=False, heading=None):
    """The tree as it is, in the work folder: every node, or all but the
    unchecked check boxes."""
    with open(f"{check.work}/tree-{name}.txt", "w", encoding="utf-8") as out:
        if heading:
            print(heading, file=out)
        for node in tree(check):
            if every or node["role"] != "checkbox" or node["checked"] == "true":
                held = (f"holding {len(node['holds'])} check boxes and the texts {sorted(node['texts'])}"
                        if node["role"] == "group" else "")
                print(node["role"], repr(node["name"]), node["checked"] or "", node["live"] or "", held, file=out)


def die_name(check):
    return next((n["name"] for n in images(check) if DIE.match(n["name"])), None)


def check_boxes(check):
    return {n["name"]: n["checked"] for n in tree(check) if n["role"] == "checkbox"}


def wait_tree(check, what, expected):
    deadline = time.monotonic() + check.limit
    while True:
        boxes = check_boxes(check)
        wrong = [name for name, state in expected.items() if boxes.get(name) != state]
        if not wrong:
            return boxes
        if time.monotonic() > deadline:
            check.fail(f"{what}: in the accessibility tree, " + "; ".join(
                f"{name!r} is {boxes.get(name, 'missing')}, not {state}" for name, state in
                list((n, expected[n]) for n in wrong)[:5]))
        check.page.pump(0.1)


def settled(check, test):
    """`test` passing, tried again as the tree catches up, up to the limit;
    then its own failure."""
    deadline = time.monotonic() + check.limit
    while True:
        try:
            return test()
        except cdp.Failure:
            if time.monotonic() > deadline:
                raise
        check.page.pump(0.1)


def spoken(check):
    return check.page.evaluate("document.getElementById('spoken').textContent")


@case
def tree_check(check):
    """Chromium's accessibility tree without a switch pressed: every number a
    check box named "Grid g, number n" whose state follows every click,
    refusal and fill, lying where the number is drawn; "Rastgele" and the
    title bar's "Close" buttons; no image unnamed; each grid a group named
    as on the desktop ("Grid g") holding its 49 check boxes, over them, and
    its caption's text, which follows them; the die and the two pictures
    images named as on the desktop, the die's renamed by each face; each
    news in the live region."""
    texts = programtexts.Texts(os.environ["TSTEXTS"], "en")
    check.open()
    names = {f"Grid {g}, number {n}": "false" for g in range(1, check.grids + 1)
             for n in range(1, check.numbers + 1)}
    wait_tree(check, "before any click", names)
    keep_tree(check, "start", every=True)
    roles = {(n["role"], n["name"]) for n in tree(check)}
    for button in ("Rastgele", "Close"):
        if ("button", button) not in roles:
            check.fail(f"no button named {button!r} in the accessibility tree")
    settled(check, lambda: check_groups_and_pictures(check, texts))
    # Each box lies on its number: its centre within the number's button.
    for g, n in ((1, 1), (check.grids, check.numbers), (4, 25)):
        node = next(x for x in tree(check) if x["name"] == f"Grid {g}, number {n}")
        cx, cy = centre(box_of(check, node))
        x, y, w, h = map(int, check.run_xshot("number", str(g), str(n)).split())
        if not inside((cx, cy), (x, y, w, h)):
            check.fail(f"'Grid {g}, number {n}' lies at {cx:.0f},{cy:.0f}, not on its number at {x},{y} {w}x{h}")
    check.click_number(2, 9)
    names["Grid 2, number 9"] = "true"
    wait_tree(check, "after a click on number 9 of grid 2", names)
    settled(check, lambda: check_groups_and_pictures(check, texts))
    check.page.wait_for("the news of the mark in the live region", "document.getElementById('spoken').textContent")
    marked_news = spoken(check)
    keep_tree(check, "clicked", heading=f"news: {marked_news!r}")
    for n in range(1, 6):
        check.click_number(2, n)
        names[f"Grid 2, number {n}"] = "true"
    wait_tree(check, "after grid 2 is full", names)
    before = spoken(check)
    check.click_number(2, 40)
    check.page.wait_for("the news of the refusal", f"document.getElementById('spoken').textContent !== {json.dumps(before)}")
    refused_news = spoken(check)
    wait_tree(check, "after a refused seventh", names)
    settled(check, lambda: check_groups_and_pictures(check, texts))
    keep_tree(check, "refused", heading=f"news: {refused_news!r}")
    check.click_at(*check.rastgele)
    check.page.wait_for("the news of the fill", f"document.getElementById('spoken').textContent !== {json.dumps(refused_news)}")
    fill_news = spoken(check)
    deadline = time.monotonic() + check.limit
    while True:
        boxes = check_boxes(check)
        per_grid = [sum(1 for n in range(1, check.numbers + 1) if boxes.get(f"Grid {g}, number {n}") == "true")
                    for g in range(1, check.grids + 1)]
        shown = check.marked("tree-fill")
        shown_names = {f"Grid {g}, number {n}" for g, n in shown}
        if per_grid == [check.picks] * check.grids and shown_names == {k for k, v in boxes.items() if v == "true"}:
            break
        if time.monotonic() > deadline:
            check.fail(f"after a fill the tree holds {per_grid} checked a grid, the window shows {len(shown)} red")
        check.page.pump(0.1)
    # The die's image renamed by the face it landed on, as the news says.
    face = FILLED.search(fill_news)
    if not face:
        check.fail(f"the news of the fill, {fill_news!r}, does not say the die's face")
    deadline = time.monotonic() + check.limit
    while die_name(check) != f"Die showing {face.group(1)}":
        if time.monotonic() > deadline:
            check.fail(f"after a fill the die's image is named {die_name(check)!r}, the news says the die shows "
                       f"{face.group(1)}")
        check.page.pump(0.1)
    settled(check, lambda: check_groups_and_pictures(check, texts))
    keep_tree(check, "filled", heading=f"news: {fill_news!r}")
    live = [n for n in tree(check) if n["live"] in ("polite", "assertive")]
    if not live:
        check.fail("the tree has no live region")


CASES["tree"] = CASES.pop("tree-check")

# What the page has stored: cookies, local and session storage, IndexedDB.
STORAGE = """(async () => ({cookie: document.cookie, local: localStorage.length, session: sessionStorage.length,
    databases: indexedDB.databases ? (await indexedDB.databases()).length : 0}))()"""


def after_case(check, name):
    errors = [text for level, text in check.page.console() if level in ("error", "exception")]
    if errors:
        check.fail("the console shows errors: " + " | ".join(errors)[:2000])
    own = check.url.rstrip("/")
    # A data: URL is none: the policy refuses the page's own, in the
    # console; Firefox makes one of the page's icon for its tab.
    outside = [url for url in check.page.requests() if not (url.startswith(own + "/") or url == own
                                                           or url == "about:blank" or url.startswith("data:"))]
    if outside:
        check.fail(f"the page asked for what is not its own: {outside[:10]}")
    if name != "close" or check.page.evaluate(NEWS) is None:
        stored = check.page.evaluate(STORAGE)
        if stored != {"cookie": "", "local": 0, "session": 0, "databases": 0}:
            check.fail(f"the page stored {stored}")


def main():
    name, browser, protocol, address, url, work, limit, xshot = sys.argv[1:9]
    check = None
    try:
        check = Check(browser, protocol, address, url, work, float(limit), xshot)
        CASES[name](check)
        after_case(check, name)
    except cdp.Failure as failure:
        print(f"FAIL (web {name} in {browser}): {failure}", file=sys.stderr)
        return 1
    finally:
        if check:
            try:
                check.shot("last", whole=True)
            except Exception:  # the evidence is what can be had
                pass
            check.keep_console()
            check.page.close()
    print(f"ok (web {name} in {browser})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
