"""What a screen reader reads of the running program, through AT-SPI.

    atspi_check.py <language> <xshot> <texts program> <scratch folder> <limit in seconds>
                   <program> <check box program> [VAR=value...]

Finds the program on the accessibility bus, checks the role, name and
state of every control, and holds a number button up against a plain Qt
check box (in a window of the check box program's) read through the same
bus: the same role, states and actions. Clicks numbers the way Orca's flat
review does (a click through the registry's XTest, at once followed by
whatever "click" or "press" action the button offers) and checks each
toggled exactly once. Then toggles numbers and presses "Rastgele" through
AT-SPI actions and checks what is reported back: states, state-changed
events, the grids' names and captions, the die's name, the red caption on
a screenshot, and the notifications that tell what was done. Finds what
lies at a point as Orca's mouse review does, reads a grid's caption and
the die as Orca's flat review does (over the offsets taken when the review
began),
and checks that no text holds punctuation a screen reader reads out. The
texts expected are the language's .ts file's as the texts program
(tstexts) reads them (English: the sources' own), the window's shape is
what xshot's layout says. It starts the programs itself, once its own
event listeners are registered, so that their bridges know of it from the
start; they end when it does.
"""

import collections
import os
import re
import subprocess
import sys
import time
import types
import warnings

import gi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import programtexts  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Debian 12's Atspi marks the action-name call deprecated without offering
# the call that replaces it.
warnings.filterwarnings("ignore", message="Atspi.Action.get_action_name is deprecated")
# Orca 43 reads a line with a call Atspi has since deprecated, and Qt 6.4's
# bridge answers no newer one.
warnings.filterwarnings("ignore", message="Atspi.Text.get_text_at_offset is deprecated")

LANG, XSHOT, TEXTS_PROGRAM, WORK, LIMIT = sys.argv[1:5] + [float(sys.argv[5])]
PROGRAM, CHECK_BOX_PROGRAM = sys.argv[6:8]
SETTINGS = dict(setting.split("=", 1) for setting in sys.argv[8:])

SHAPE = {}
for line in subprocess.run([XSHOT, "layout"], capture_output=True, text=True, check=True).stdout.splitlines():
    name, *values = line.split()
    SHAPE[name] = int(values[0]) if len(values) == 1 else values
GRIDS, NUMBERS, PICKS = SHAPE["grids"], SHAPE["numbers"], SHAPE["picks"]


PROGRAM_TEXTS = programtexts.Texts(TEXTS_PROGRAM, LANG)


def text(context, source, *args, n=None):
    """The program's text as Qt's tr() and arg() make it."""
    try:
        return PROGRAM_TEXTS.text(context, source, *args, n=n)
    except programtexts.Missing as missing:
        sys.exit(f"FAIL (atspi {LANG}): {missing}")


Box = collections.namedtuple("Box", "x y width height")


def pattern(template, *groups):
    """A regular expression for a text whose arguments are each "@"."""
    result = re.escape(template)
    for group in groups:
        result = result.replace("@", group, 1)
    return re.compile("^" + result + "$")


TEXTS = {
    "grid none": text("TForm1", "Grid %1, none marked", "{}"),
    "grid marked": text("TForm1", "Grid %1, marked %2", "{}", "{}"),
    "grid name": text("TForm1", "Grid %1", "{}"),
    "grid": pattern(text("TForm1", "Grid %1", "@"), "([0-9]+)"),
    "number": text("TSpeedButton", "Grid %1, number %2", "{}", "{}"),
    "die": pattern(text("TRxDice", "Die showing %1", "@"), "([1-6])"),
    "told marked": text("TForm1", "%2 marked, grid %1.", "{0}", "{1}"),
    "told unmarked": text("TForm1", "%2 unmarked, grid %1.", "{0}", "{1}"),
    "told refused": text("TForm1", "%2 not marked, grid %1 already holds %n numbers.", 4, 40, n=PICKS),
    "told filled": pattern(text("TForm1", "Every grid filled with %n random numbers, the die shows %1.", "@", n=PICKS),
                           "([1-6])"),
    "fills": text("TForm1", "Fills every grid with %n random numbers. The numbers are check boxes in %1 grids, "
                  "reached with the screen reader's review keys.", GRIDS, n=PICKS),
    "banner": text("TForm1", "Varnikel v1.0, a program for filling in coupons. Comments and suggestions to "
                   "destek@varnikel.example."),
}
TITLE = "Varnikel v1.0 - 1998"


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


# The checks, in the order they run on the one program started: each is
# told what the earlier ones found (`seen`) and fails with its name.
CASES = []


def case(function):
    CASES.append(function)
    return function


seen = types.SimpleNamespace()


def ensure_running():
    if seen.program.poll() is not None:
        fail(f"the program ended with status {seen.program.returncode}")


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, predicate):
    """Waits for predicate() to hold, delivering AT-SPI events meanwhile."""
    deadline = time.monotonic() + LIMIT
    while True:
        pump()
        ensure_running()
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(f"gave up after {LIMIT:.0f} s waiting for {what}")
        time.sleep(0.05)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find_app(name):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == name:
            # A plain QWidget window is a filler.
            frames = [c for c in children(app) if c is not None and c.get_role() in (Atspi.Role.FRAME, Atspi.Role.FILLER)]
            if frames:
                return frames[0]
    return None


def checked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def state_names(node):
    return sorted(state.value_nick for state in node.get_state_set().get_states())


def action_names(node):
    if "Action" not in node.get_interfaces():
        return []
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def act(node, action):
    names = action_names(node)
    if action not in names:
        fail(f"{node.get_name()} offers no {action} action, only {names}")
    Atspi.Action.do_action(node, names.index(action))


def press(node):
    act(node, "Press")


def toggle(node):
    act(node, "Toggle")


def extents(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return Box(box.x, box.y, box.width, box.height)


def centre(node):
    box = extents(node)
    return box.x + box.width // 2, box.y + box.height // 2


def contains(node, x, y):
    box = extents(node)
    return box.x <= x < box.x + box.width and box.y <= y < box.y + box.height


def text_of(node):
    if "Text" not in node.get_interfaces():
        return ""
    return Atspi.Text.get_text(node, 0, -1)


def orca_at_point(root, x, y):
    """What Orca 43's mouse review finds at a point: the first child, in
    order, holding it (a leaf, or a push button, or the first found inside
    a container), else the only child holding it that has text."""
    leaf = root.get_child_count() == 0 or root.get_role() in (Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON)
    if contains(root, x, y):
        if leaf:
            return root
    elif leaf:
        return None
    with_text = []
    for child in children(root):
        found = orca_at_point(child, x, y)
        if found:
            return found
        if contains(child, x, y) and re.search(r"[^\ufffc\s]", text_of(child)):
            with_text.append(child)
    return with_text[0] if len(with_text) == 1 else None


# Every change of a checked state the program reports, by name.
changes = []


def on_checked(event):
    changes.append((event.source.get_name(), bool(event.detail1)))


listener = Atspi.EventListener.new(on_checked)
listener.register("object:state-changed:checked")

# What the program tells through notifications that appear: what screen
# readers speak whatever holds the focus.
told = []


def on_showing(event):
    if event.detail1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
        states = event.source.get_state_set()
        told.append((event.source.get_name(), states.contains(Atspi.StateType.VISIBLE)))


notification_listener = Atspi.EventListener.new(on_showing)
notification_listener.register("object:state-changed:showing")

# The texts an image says it now holds: the die's faces, as a screen reader
# reviewing the screen is told of them.
image_texts = []


def on_text_inserted(event):
    if event.source.get_role() == Atspi.Role.IMAGE:
        image_texts.append(event.any_data)


text_listener = Atspi.EventListener.new(on_text_inserted)
text_listener.register("object:text-changed:insert")


def news_in(name):
    """The news a notification tells: what came while the one before was
    still being spoken is told together, one news after another."""
    return re.split(r"(?<=\.) ", name)


def told_of(text, prefix=False):
    for name, visible in told:
        if any(news == text or (prefix and news.startswith(text)) for news in news_in(name)):
            if visible:
                fail(f"the notification '{name}' is visible on the screen")
            return name
    return None


@case
def the_window_lists_its_controls():
    """The frame, titled, holding the grids by their number, "Rastgele",
    the die showing 4, and the logo and the banner, named."""
    seen.frame = frame = wait_for("the program on the accessibility bus, with its frame", lambda: find_app("varnikel"))
    if frame.get_name() != TITLE:
        fail(f"the frame is named '{frame.get_name()}', not '{TITLE}'")
    grids, images, buttons = {}, [], []
    for child in children(frame):
        role = child.get_role()
        name = child.get_name()
        if role == Atspi.Role.PUSH_BUTTON:
            buttons.append(child)
        elif role == Atspi.Role.IMAGE:
            images.append(child)
        elif role in (Atspi.Role.PANEL, Atspi.Role.GROUPING, Atspi.Role.FILLER):
            match = TEXTS["grid"].match(name or "")
            if match:
                grids[int(match.group(1))] = child
            elif name:
                fail(f"a panel is named '{name}'")
            else:
                images.extend(c for c in children(child) if c.get_role() == Atspi.Role.IMAGE)
        elif role != Atspi.Role.NOTIFICATION:
            fail(f"the frame lists a {child.get_role_name()} named '{name}'")
    if sorted(grids) != list(range(1, GRIDS + 1)):
        fail(f"expected {GRIDS} grids named by their number, found {sorted(grids)}")
    rastgele = [b for b in buttons if b.get_name() == "Rastgele"]
    if not rastgele:
        fail(f"no push button named Rastgele among {[b.get_name() for b in buttons]}")
    die = [i for i in images if TEXTS["die"].match(i.get_name() or "")]
    pictures = [i for i in images if i not in die]
    if len(die) != 1 or TEXTS["die"].match(die[0].get_name()).group(1) != "4":
        fail(f"expected the die as an image showing 4, found images {[i.get_name() for i in images]}")
    if len(pictures) != 2 or not all(p.get_name() for p in pictures):
        fail(f"expected the logo and the banner as named images, found {[p.get_name() for p in pictures]}")
    if TEXTS["banner"] not in [p.get_name() for p in pictures]:
        fail(f"no picture is named by the banner's text, '{TEXTS['banner']}': {[p.get_name() for p in pictures]}")
    seen.grids, seen.rastgele, seen.die, seen.pictures = grids, rastgele[0], die[0], pictures


@case
def every_number_is_a_check_box():
    """Each a check box with its name, unchecked, never focusable; each grid
    with a caption first, before its numbers, saying what it holds, along
    the grid's top edge and over no number, and no label, which a screen
    reader would say in place of the grid's short name."""
    seen.numbers, seen.captions = numbers, captions = {}, {}
    for g, grid in seen.grids.items():
        kids = children(grid)
        if len(kids) != 1 + NUMBERS:
            fail(f"grid {g} has {len(kids)} children, not its caption and {NUMBERS} numbers")
        captions[g] = kids[0]
        if captions[g].get_role() != Atspi.Role.LABEL or captions[g].get_name() != TEXTS["grid none"].format(g):
            fail(f"grid {g}'s first child is a {captions[g].get_role_name()} saying '{captions[g].get_name()}'")
        edge, box = extents(captions[g]), extents(grid)
        if (edge.x, edge.y, edge.width) != (box.x, box.y, box.width) or edge.height <= 0:
            fail(f"grid {g}'s caption lies at {edge}, not along the top edge of the grid at {box}")
        if grid.get_relation_set() or captions[g].get_relation_set():
            fail(f"grid {g} or its caption has relations: "
                 f"{[r.get_relation_type().value_nick for r in grid.get_relation_set() + captions[g].get_relation_set()]}")
        for k, box in enumerate(kids[1:], start=1):
            expected = TEXTS["number"].format(g, k)
            if box.get_role() != Atspi.Role.CHECK_BOX:
                fail(f"'{box.get_name()}' is a {box.get_role_name()}, not a check box")
            if box.get_name() != expected:
                fail(f"number {k} of grid {g} is named '{box.get_name()}', not '{expected}'")
            states = box.get_state_set()
            if states.contains(Atspi.StateType.CHECKED) or states.contains(Atspi.StateType.FOCUSABLE):
                fail(f"'{expected}' starts checked or focusable")
            numbers[(g, k)] = box
            number = extents(box)
            if edge.x < number.x + number.width and number.x < edge.x + edge.width \
               and edge.y < number.y + number.height and number.y < edge.y + edge.height:
                fail(f"grid {g}'s caption at {edge} lies over '{expected}' at {number}")


@case
def a_number_reads_as_a_qt_check_box():
    """Role, actions, states and interfaces, unmarked and marked."""
    qt_frame = wait_for("the check box program on the accessibility bus", lambda: find_app("checkboxwindow"))
    qt_box = [c for c in children(qt_frame) if c.get_role() == Atspi.Role.CHECK_BOX]
    if len(qt_box) != 1:
        fail(f"the check box program shows {[c.get_role_name() for c in children(qt_frame)]}")
    qt_box = qt_box[0]
    number = seen.numbers[(5, 17)]
    for marked in (False, True):
        if marked:
            toggle(qt_box)
            toggle(number)
            wait_for("the check box and the number to be checked", lambda: checked(qt_box) and checked(number))
        # Less Press, which Qt 6.8's check box offers beside Toggle: Orca's
        # flat-review click runs it when unsure its click landed, and a number
        # offering it would toggle twice.
        qt_actions = [name for name in action_names(qt_box) if name != "Press"]
        for what, ours, qts in (("role", number.get_role_name(), qt_box.get_role_name()),
                                ("actions", action_names(number), qt_actions),
                                ("states", state_names(number), state_names(qt_box)),
                                ("interfaces", sorted(number.get_interfaces()), sorted(qt_box.get_interfaces()))):
            if ours != qts:
                fail(f"{'a marked' if marked else 'an unmarked'} number's {what} are {ours}, a Qt check box's {qts}")
    toggle(number)
    wait_for("grid 5 number 17 to be unchecked again", lambda: not checked(number))


def red_cells():
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(TITLE)}$"],
                            capture_output=True, text=True).stdout.split()
    if not window:
        return set()
    shot = f"{WORK}/shot.png"
    if subprocess.run([XSHOT, "grab", window[0], shot]).returncode != 0:
        return set()
    lines = subprocess.run([XSHOT, "cells", shot], capture_output=True, text=True).stdout.splitlines()
    return {tuple(map(int, line.split())) for line in lines}


def told_toggle(g, k, marked):
    return TEXTS["told marked" if marked else "told unmarked"].format(g, k)


@case
def a_flat_review_click_toggles_once():
    """Orca 43's flat-review click, with the pointer elsewhere, when it reads
    the pointer back before its click moved it: a click through the
    registry at its click point (a pixel left of the centre), a second one
    at the centre, and the button's "click" or "press" action, all arriving
    together (the registry holds Orca's clicks while it waits on Orca for
    the key's release). A click on another number follows; once that one is
    told, the first has been handled too, and the number has toggled
    exactly once, as its state-changed events say (the news of two clicks
    so close together is read after both, when it names the second). Each
    try comes a key press's time after the last, as a player's do."""
    box, marker = seen.numbers[(3, 17)], seen.numbers[(GRIDS, 1)]
    fallbacks = [name for name in action_names(box) if name.lower() in ("click", "press")]
    x, y = centre(box)
    for attempt in range(6):
        marked = attempt % 2 == 0
        before = len(changes)
        told.clear()
        time.sleep(0.2)
        Atspi.generate_mouse_event(1, 1, "abs")
        Atspi.generate_mouse_event(x - 1, y, "b1c")
        Atspi.generate_mouse_event(x, y, "b1c")
        for name in fallbacks:
            Atspi.Action.do_action(box, action_names(box).index(name))
        Atspi.generate_mouse_event(*centre(marker), "b1c")
        wait_for(f"the click on grid {GRIDS} number 1 to be told",
                 lambda m=marked: told_of(told_toggle(GRIDS, 1, m)))
        toggles = [change for change in changes[before:] if change[0] == box.get_name()]
        if toggles != [(box.get_name(), marked)] or checked(box) != marked:
            fail(f"click {attempt + 1} on grid 3 number 17 made {toggles}, "
                 f"leaving it {'checked' if checked(box) else 'unchecked'}")
    return f"6 clicks (actions after the click: {fallbacks}), each one toggle"


@case
def a_double_click_toggles_twice():
    """Two clicks a hand makes, as quick as a double click, on one number
    and then another: each counts."""
    for g, k in ((5, 30), (6, 31)):
        box = seen.numbers[(g, k)]
        before = len(changes)
        Atspi.generate_mouse_event(*centre(box), "b1c")
        wait_for(f"grid {g} number {k} to be checked", lambda b=box: checked(b))
        time.sleep(0.12)
        Atspi.generate_mouse_event(*centre(box), "b1c")
        wait_for(f"grid {g} number {k} to be unchecked again", lambda b=box: not checked(b))
        toggles = [change for change in changes[before:] if change[0] == box.get_name()]
        if toggles != [(box.get_name(), True), (box.get_name(), False)]:
            fail(f"a double click on grid {g} number {k} made {toggles}")


@case
def a_toggle_marks_and_unmarks():
    """Checked, reported, named in its grid's caption, shown red, told; a
    second toggle undoes it."""
    box, captions = seen.numbers[(3, 17)], seen.captions
    toggle(box)
    wait_for("grid 3 number 17 to be checked", lambda: checked(box))
    wait_for("the state-changed event of grid 3 number 17", lambda: (box.get_name(), True) in changes)
    wait_for("grid 3's caption to say its mark", lambda: captions[3].get_name() == TEXTS["grid marked"].format(3, "17"))
    if seen.grids[3].get_name() != TEXTS["grid name"].format(3):
        fail(f"grid 3 is named '{seen.grids[3].get_name()}' once marked")
    wait_for("number 17 of grid 3 to show red on the screen", lambda: red_cells() == {(3, 17)})
    wait_for(f"a notification '{told_toggle(3, 17, True)}'", lambda: told_of(told_toggle(3, 17, True)))
    if seen.rastgele.get_description() != TEXTS["fills"]:
        fail(f"Rastgele is described as '{seen.rastgele.get_description()}'")
    toggle(box)
    wait_for("grid 3 number 17 to be unchecked", lambda: not checked(box))
    wait_for("the state-changed event unchecking grid 3 number 17", lambda: (box.get_name(), False) in changes)
    wait_for(f"a notification '{told_toggle(3, 17, False)}'", lambda: told_of(told_toggle(3, 17, False)))


@case
def one_past_a_full_grid_is_refused():
    """As many marks as a grid holds fill grid 4; one more is refused, and
    told once it is handled."""
    numbers = seen.numbers
    wanted = (2, 9, 20, 31, 44, 49) + tuple(range(1, NUMBERS + 1))
    full = sorted(list(dict.fromkeys(k for k in wanted if k != 40 and k <= NUMBERS))[:PICKS])
    for k in full:
        toggle(numbers[(4, k)])
    wait_for(f"{PICKS} numbers of grid 4 checked",
             lambda: sum(checked(numbers[(4, k)]) for k in range(1, NUMBERS + 1)) == PICKS)
    wait_for("grid 4's caption to say its marks",
             lambda: seen.captions[4].get_name() == TEXTS["grid marked"].format(4, ", ".join(map(str, full))))
    seventh = numbers[(4, 40)]
    toggle(seventh)
    wait_for(f"a notification '{TEXTS['told refused']}'", lambda: told_of(TEXTS["told refused"]))
    if checked(seventh) or (seventh.get_name(), True) in changes:
        fail("a seventh press in a full grid was taken")


@case
def quick_clicks_are_told_together():
    """Three clicks on numbers in quick succession: a screen reader that
    cuts what it says at each press (Orca 43) would have said only the
    last. The news waits for the next click, and the three are told in one
    notification, each once and in order."""
    marks = [told_toggle(7, k, True) for k in (11, 22, 33)]
    told.clear()
    for k in (11, 22, 33):
        Atspi.generate_mouse_event(*centre(seen.numbers[(7, k)]), "b1c")
    wait_for("the last click to be told", lambda: told_of(marks[-1]))
    names = [name for name, _ in told if any(news in marks for news in news_in(name))]
    if names != [" ".join(marks)]:
        fail(f"three quick clicks were told as {names}")
    return f"told as {names}"


def review_line(node):
    """The line of text Orca 43's flat review makes of a node when the
    review begins: the offsets of its first line, which it reads again each
    time it says the line; none for a node without text with a word in it."""
    if not re.search(r"\w", text_of(node)):
        return None
    line = Atspi.Text.get_text_at_offset(node, 0, Atspi.TextBoundaryType.LINE_START)
    return line.start_offset, line.end_offset


def reviewed(node, line):
    return Atspi.Text.get_text(node, *line).strip()


@case
def flat_review_reads_a_grid_as_it_is_now():
    """The grid's line, taken while it holds nothing, says each mark and
    unmark as it comes, up to its longest, and what a fill drew: what
    flat review reads there without leaving it."""
    caption = seen.captions[6]
    line = review_line(caption)
    if line is None:
        fail(f"grid 6's caption has no text for flat review to read, only the name '{caption.get_name()}'")
    if reviewed(caption, line) != TEXTS["grid none"].format(6):
        fail(f"flat review reads grid 6 as '{reviewed(caption, line)}'")
    marked = list(range(NUMBERS - PICKS + 1, NUMBERS + 1))
    steps = [(k, marked[:i]) for i, k in enumerate(marked, start=1)] + [(marked[0], marked[1:])]
    for k, holds in steps:
        toggle(seen.numbers[(6, k)])
        expected = TEXTS["grid marked"].format(6, ", ".join(map(str, holds)))
        wait_for(f"grid 6's caption to say '{expected}'", lambda e=expected: caption.get_name() == e)
        if reviewed(caption, line) != expected:
            fail(f"after number {k}, flat review still reads grid 6 as '{reviewed(caption, line)}', not '{expected}'")
    seen.review_line = line


@case
def rastgele_fills_every_grid():
    """Every grid holds as many checked as it may, its caption naming them
    in order; the fill is told with the die's new face, which the die's
    line, taken before the fill as flat review takes it, reads too."""
    face_before = seen.die.get_name()
    die_line = review_line(seen.die)
    if die_line is None:
        fail(f"the die has no text for flat review to read, only the name '{face_before}'")
    if reviewed(seen.die, die_line) != face_before:
        fail(f"flat review reads the die as '{reviewed(seen.die, die_line)}' while it is named '{face_before}'")
    image_texts.clear()
    press(seen.rastgele)

    def filled():
        marks = {g: [k for k in range(1, NUMBERS + 1) if checked(seen.numbers[(g, k)])] for g in seen.grids}
        return marks if all(len(m) == PICKS for m in marks.values()) else None

    marks = wait_for(f"{PICKS} checked numbers in every grid after Rastgele", filled)
    for g, marked in marks.items():
        expected = TEXTS["grid marked"].format(g, ", ".join(map(str, marked)))
        wait_for(f"grid {g}'s caption to say '{expected}'", lambda g=g, e=expected: seen.captions[g].get_name() == e)
    if reviewed(seen.captions[6], seen.review_line) != seen.captions[6].get_name():
        fail(f"after the fill, flat review reads grid 6 as '{reviewed(seen.captions[6], seen.review_line)}', "
             f"not '{seen.captions[6].get_name()}'")
    news = wait_for("a notification that every grid was filled", lambda: [
        news for name, visible in told for news in news_in(name) if TEXTS["told filled"].match(news)])
    die = seen.die
    wait_for("the die to show a new face", lambda: die.get_name() != face_before and TEXTS["die"].match(die.get_name()))
    face = TEXTS["die"].match(die.get_name()).group(1)
    if TEXTS["told filled"].match(news[-1]).group(1) != face:
        fail(f"the fill was told as '{news[-1]}' while the die shows {face}")
    if reviewed(die, die_line) != die.get_name():
        fail(f"after the fill, flat review reads the die as '{reviewed(die, die_line)}', not '{die.get_name()}'")
    wait_for(f"the die's text to be told changed to '{die.get_name()}'", lambda: die.get_name() in image_texts)
    return f"{sum(len(m) for m in marks.values())} checked, told '{news[-1]}', die now '{die.get_name()}'"


@case
def mouse_review_finds_what_lies_there():
    """The banner, named by its text, where the bevel frames it; a grid's
    caption, saying what it holds, on its top edge, and Qt's own answer
    there and on its left edge; a number on the number."""
    frame = seen.frame
    banner = [p for p in seen.pictures if contains(p, *centre(p)) and extents(p).width > extents(p).height][0]
    bx, by = extents(banner).x, extents(banner).y
    for x, y in ((bx + 1, by + 1), centre(banner)):
        found = orca_at_point(frame, x, y)
        if found is None or found.get_name() != banner.get_name():
            fail(f"at ({x}, {y}) it finds {found.get_role_name() if found else 'nothing'}, not the banner")
    for g in (1, GRIDS):
        box, caption = extents(seen.grids[g]), seen.captions[g]
        for x, y in ((box.x + box.width // 2, box.y + 1), centre(seen.numbers[(g, 17)])):
            found = orca_at_point(frame, x, y)
            wanted = caption if y == box.y + 1 else seen.numbers[(g, 17)]
            if found is None or found.get_name() != wanted.get_name() or found.get_role() != wanted.get_role():
                fail(f"at ({x}, {y}) on grid {g} it finds {found.get_role_name() if found else 'nothing'} "
                     f"'{found.get_name() if found else ''}', not '{wanted.get_name()}'")
        for x, y in ((box.x + 1, box.y + box.height // 2), (box.x + box.width // 2, box.y + 1)):
            deepest = frame
            while deepest is not None and deepest.get_child_count():
                below = deepest.get_accessible_at_point(x, y, Atspi.CoordType.SCREEN)
                if below is None:
                    break
                deepest = below
            if deepest.get_name() != caption.get_name() or deepest.get_role() != Atspi.Role.LABEL:
                fail(f"Qt finds a {deepest.get_role_name()} at ({x}, {y}) on grid {g}'s edge")


def all_nodes(node):
    yield node
    for child in children(node):
        yield from all_nodes(child)


@case
def no_text_says_punctuation():
    """No text of the program's says ':' or ';', which screen readers read out."""
    texts = [name for name, _ in told]
    for node in all_nodes(seen.frame):
        texts += [node.get_name() or "", node.get_description() or "", text_of(node)]
    spoken = [t for t in texts if ":" in t or ";" in t]
    if spoken:
        fail(f"texts that screen readers read punctuation of: {sorted(set(spoken))}")
    ensure_running()


def main():
    with open(f"{WORK}/err", "w") as err:
        seen.program = subprocess.Popen([PROGRAM], env={**os.environ, **SETTINGS},
                                        stdout=subprocess.DEVNULL, stderr=err)
        seen.check_box_program = subprocess.Popen([CHECK_BOX_PROGRAM], env={**os.environ, **SETTINGS},
                                                  stdout=subprocess.DEVNULL, stderr=err)
    try:
        for check in CASES:
            name = check.__name__.replace("_", " ")
            try:
                said = check()
            except Failure as failure:
                print(f"FAIL (atspi {LANG}: {name}): {failure}", file=sys.stderr)
                return 1
            print(f"ok ({name}{': ' + said if said else ''})")
        return 0
    finally:
        for started in (seen.program, seen.check_box_program):
            if started.poll() is None:
                started.terminate()
                started.wait(timeout=LIMIT)


sys.exit(main())
