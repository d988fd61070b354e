"""What a screen reader reads of the running program, through AT-SPI.

    atspi_check.py <language> <xshot> <translations folder> <scratch folder> <limit in seconds>
                   <program> [VAR=value...]

Finds the program on the accessibility bus, checks the role, name and
state of every control, then presses numbers and "Rastgele" through AT-SPI
actions, as a screen reader user does, and checks what is reported back:
states, state-changed events, the grids' descriptions, the die's name, and
the red caption on a screenshot, and the notifications that tell what a
press did. The texts expected are the language's .ts file's (English: the
sources' own), the window's shape is what xshot's layout says. It starts the
program itself, once its own event listener is registered, so that the
program's bridge knows of it from the start; the program ends when it does.
"""

import atexit
import os
import re
import subprocess
import sys
import time
import warnings
import xml.etree.ElementTree as ElementTree

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Debian 12's Atspi marks the action-name call deprecated without offering
# the call that replaces it.
warnings.filterwarnings("ignore", message="Atspi.Action.get_action_name is deprecated")

LANG, XSHOT, TRANSLATIONS, WORK, LIMIT = sys.argv[1:5] + [float(sys.argv[5])]
PROGRAM, SETTINGS = sys.argv[6], dict(setting.split("=", 1) for setting in sys.argv[7:])

SHAPE = {}
for line in subprocess.run([XSHOT, "layout"], capture_output=True, text=True, check=True).stdout.splitlines():
    name, *values = line.split()
    SHAPE[name] = int(values[0]) if len(values) == 1 else values
GRIDS, NUMBERS, PICKS = SHAPE["grids"], SHAPE["numbers"], SHAPE["picks"]


def translations(language):
    """The .ts file's texts by (context, source); none for the sources' own language."""
    if language == "en":
        return {}
    texts = {}
    for context in ElementTree.parse(f"{TRANSLATIONS}/varnikel_{language}.ts").getroot().iter("context"):
        for message in context.iter("message"):
            translation = message.find("translation")
            forms = [form.text or "" for form in translation.iter("numerusform")]
            # Counts here are never 1: the last form serves, in languages with one form or more.
            texts[(context.findtext("name"), message.findtext("source"))] = forms[-1] if forms else translation.text
    return texts


TRANSLATED = translations(LANG)


def text(context, source, *args, n=None):
    """The program's text as Qt's tr() and arg() make it."""
    result = TRANSLATED.get((context, source), source)
    if n is not None:
        result = result.replace("%n", str(n))
    for i, arg in enumerate(args, start=1):
        result = result.replace(f"%{i}", str(arg))
    return result


TEXTS = {
    "grid": text("TForm1", "Grid %1", "{}"),
    "number": text("TSpeedButton", "Grid %1, number %2", "{}", "{}"),
    "none": text("TPanel", "none marked"),
    "marked": text("TPanel", "marked: %1", "{}"),
    "die": re.compile("^" + re.escape(text("TRxDice", "Die showing %1", "@")).replace("@", "([1-6])") + "$"),
    "told marked": text("TForm1", "Grid %1, number %2 marked.", 3, 17),
    "told unmarked": text("TForm1", "Grid %1, number %2 unmarked.", 3, 17),
    "told refused": text("TForm1", "Grid %1 already holds %n numbers; %2 is not marked.", 4, 40, n=PICKS),
    "told drawn": text("TForm1", "Drawn: %1.", "@").split("@")[0],
    "drawn grid": text("TForm1", "grid %1: %2", "{}", "{}"),
    "fills": text("TForm1", "Fills every grid with %n random numbers", n=PICKS),
}
TITLE = "Varnikel v1.0 - 1998"


def fail(message):
    print(f"FAIL (atspi {LANG}): {message}", file=sys.stderr)
    sys.exit(1)


def ensure_running():
    if program.poll() is not None:
        fail(f"the program ended with status {program.returncode}")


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


def find_app():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == "varnikel":
            frames = [c for c in children(app) if c is not None and c.get_role() == Atspi.Role.FRAME]
            if frames:
                return frames[0]
    return None


def checked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def press(node):
    if "Action" not in node.get_interfaces():
        fail(f"{node.get_name()} offers no action")
    names = [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
    if "Press" not in names:
        fail(f"{node.get_name()} offers no Press action, only {names}")
    Atspi.Action.do_action(node, names.index("Press"))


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


def told_of(text, prefix=False):
    for name, visible in told:
        if name == text or (prefix and name.startswith(text)):
            if visible:
                fail(f"the notification '{name}' is visible on the screen")
            return name
    return None


with open(f"{WORK}/err", "w") as err:
    program = subprocess.Popen([PROGRAM], env={**os.environ, **SETTINGS}, stdout=subprocess.DEVNULL, stderr=err)


@atexit.register
def end_program():
    if program.poll() is None:
        program.terminate()
        program.wait()


frame = wait_for("the program on the accessibility bus, with its frame", find_app)
if frame.get_name() != TITLE:
    fail(f"the frame is named '{frame.get_name()}', not '{TITLE}'")

# The controls by role.
grids, images, buttons = {}, [], []
for child in children(frame):
    role = child.get_role()
    name = child.get_name()
    if role == Atspi.Role.PUSH_BUTTON:
        buttons.append(child)
    elif role == Atspi.Role.IMAGE:
        images.append(child)
    elif role in (Atspi.Role.PANEL, Atspi.Role.GROUPING, Atspi.Role.FILLER):
        match = [g for g in range(1, GRIDS + 1) if name == TEXTS["grid"].format(g)]
        if match:
            grids[match[0]] = child
        else:
            images.extend(c for c in children(child) if c.get_role() == Atspi.Role.IMAGE)
if sorted(grids) != list(range(1, GRIDS + 1)):
    fail(f"expected {GRIDS} named grids, found {sorted(grids)}")

# Every number: a check box with its name, unchecked, never focusable.
numbers = {}
for g, grid in grids.items():
    if grid.get_description() != TEXTS["none"]:
        fail(f"grid {g} is described as '{grid.get_description()}' at start")
    kids = children(grid)
    if len(kids) != NUMBERS:
        fail(f"grid {g} has {len(kids)} children, not {NUMBERS}")
    for k, box in enumerate(kids, start=1):
        expected = TEXTS["number"].format(g, k)
        if box.get_role() != Atspi.Role.CHECK_BOX:
            fail(f"'{box.get_name()}' is a {box.get_role_name()}, not a check box")
        if box.get_name() != expected:
            fail(f"number {k} of grid {g} is named '{box.get_name()}', not '{expected}'")
        states = box.get_state_set()
        if states.contains(Atspi.StateType.CHECKED) or states.contains(Atspi.StateType.FOCUSABLE):
            fail(f"'{expected}' starts checked or focusable")
        numbers[(g, k)] = box

rastgele = [b for b in buttons if b.get_name() == "Rastgele"]
if not rastgele:
    fail(f"no push button named Rastgele among {[b.get_name() for b in buttons]}")
die = [i for i in images if TEXTS["die"].match(i.get_name() or "")]
pictures = [i for i in images if i not in die]
if len(die) != 1 or TEXTS["die"].match(die[0].get_name()).group(1) != "4":
    fail(f"expected the die as an image showing 4, found images {[i.get_name() for i in images]}")
if len(pictures) != 2 or not all(p.get_name() for p in pictures):
    fail(f"expected the logo and the banner as named images, found {[p.get_name() for p in pictures]}")
die = die[0]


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


# A press marks the number: checked, reported, described, shown red.
box = numbers[(3, 17)]
press(box)
wait_for("grid 3 number 17 to be checked", lambda: checked(box))
wait_for("the state-changed event of grid 3 number 17", lambda: (box.get_name(), True) in changes)
if grids[3].get_description() != TEXTS["marked"].format("17"):
    fail(f"grid 3 is described as '{grids[3].get_description()}'")
wait_for("number 17 of grid 3 to show red on the screen", lambda: red_cells() == {(3, 17)})
wait_for(f"a notification '{TEXTS['told marked']}'", lambda: told_of(TEXTS["told marked"]))
if rastgele[0].get_description() != TEXTS["fills"]:
    fail(f"Rastgele is described as '{rastgele[0].get_description()}'")

# A second press unmarks it.
press(box)
wait_for("grid 3 number 17 to be unchecked", lambda: not checked(box))
wait_for("the state-changed event unchecking grid 3 number 17", lambda: (box.get_name(), False) in changes)
wait_for(f"a notification '{TEXTS['told unmarked']}'", lambda: told_of(TEXTS["told unmarked"]))

# As many marks as a grid holds fill grid 4; one more press is refused.
wanted = (2, 9, 20, 31, 44, 49) + tuple(range(1, NUMBERS + 1))
full = sorted(list(dict.fromkeys(k for k in wanted if k != 40 and k <= NUMBERS))[:PICKS])
for k in full:
    press(numbers[(4, k)])
wait_for(f"{PICKS} numbers of grid 4 checked",
         lambda: sum(checked(numbers[(4, k)]) for k in range(1, NUMBERS + 1)) == PICKS)
if grids[4].get_description() != TEXTS["marked"].format(", ".join(map(str, full))):
    fail(f"grid 4 is described as '{grids[4].get_description()}'")
seventh = numbers[(4, 40)]
press(seventh)
# The refusal is told once it is handled.
wait_for(f"a notification '{TEXTS['told refused']}'", lambda: told_of(TEXTS["told refused"]))
if checked(seventh) or (seventh.get_name(), True) in changes:
    fail("a seventh press in a full grid was taken")

# "Rastgele": every grid holds as many checked as it may, each naming them in order.
face_before = die.get_name()
press(rastgele[0])


def filled():
    # Before the fill, only grid 4 is full.
    marks = {g: [k for k in range(1, NUMBERS + 1) if checked(numbers[(g, k)])] for g in grids}
    return marks if all(len(m) == PICKS for m in marks.values()) else None


marks = wait_for(f"{PICKS} checked numbers in every grid after Rastgele", filled)
for g, marked in marks.items():
    expected = TEXTS["marked"].format(", ".join(map(str, marked)))
    wait_for(f"grid {g} to be described as '{expected}'", lambda g=g, e=expected: grids[g].get_description() == e)
drawn = wait_for("a notification of what was drawn", lambda: told_of(TEXTS["told drawn"], prefix=True))
for g, marked in marks.items():
    if TEXTS["drawn grid"].format(g, ", ".join(map(str, marked))) not in drawn:
        fail(f"the notification '{drawn}' does not tell grid {g}'s {marked}")
wait_for("the die to show a new face", lambda: die.get_name() != face_before and TEXTS["die"].match(die.get_name()))
ensure_running()
print(f"ok: {len(numbers)} check boxes, a press marks and unmarks, one past a full grid is refused, "
      f"Rastgele checks {sum(len(m) for m in marks.values())}, die now '{die.get_name()}'")
