#!/usr/bin/python3
"""The reader as a screen reader meets it: the program runs on an X server with
the accessibility bus of a private D-Bus session, and an AT-SPI client walks the
main window, the five Topics dialogs and the dictionary window, types a word
there and presses Tab through the main window.

It fails on any control that takes the focus without a name, any combo box whose
name is only the item it shows, any label that labels nothing, a menu item that
carries its key in its name, a main window that is not a frame, and a Tab stop
whose focus event names nothing, a dictionary window whose list of head words
is unnamed or unlabelled or whose new definition is not announced once. Where the accessibility bus cannot start it
says so and ends with 77 (skipped).

Run as: atspi_test.py READER_PROGRAM DATA_DIRECTORY. It starts an X server of
its own (Xvfb, on a display number that the server picks) and runs itself again
there in a session bus of its own (dbus-run-session), where the bus starts the
accessibility bus when the client asks for it.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
# Generous: a loaded machine starts the bus, the registry and the reader slowly.
START_TIMEOUT = 90.0
EVENT_TIMEOUT = 20.0


def skip(why):
    print("SKIPPED: " + why, flush=True)
    sys.exit(SKIP)


try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
    import pyatspi
except (ImportError, ValueError) as error:
    skip("no AT-SPI client library (python3-pyatspi): %s" % error)


def accessibility_bus_address():
    """The address of the AT-SPI bus, started on demand by the session bus."""
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                  "GetAddress", None, GLib.VariantType.new("(s)"),
                                  Gio.DBusCallFlags.NONE, int(START_TIMEOUT * 1000), None)
        return reply.unpack()[0]
    except GLib.Error as error:
        return "failed: " + error.message


def pump(seconds):
    """Handles the client's events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(what, predicate, timeout=EVENT_TIMEOUT):
    """Handles events until predicate gives a true value; fails after timeout."""
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while True:
        context.iteration(False)
        result = predicate()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        if not context.iteration(False):
            time.sleep(0.02)


def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except GLib.Error:
        return []


# A list longer than this is not walked into: each item is a call over the bus,
# and list items carry no label or name of their own to check.
LONG_LIST = 100


def walk(acc):
    yield acc
    if acc.getRole() == pyatspi.ROLE_LIST and acc.childCount > LONG_LIST:
        return
    for child in children(acc):
        if child is not None:
            yield from walk(child)


def role_name(acc):
    return acc.getRoleName()


def states(acc):
    return acc.getState()


def relation_types(acc):
    return {r.getRelationType() for r in acc.getRelationSet()}


def describe(acc):
    return "%s %r" % (role_name(acc), acc.name)


def combo_values(acc):
    """What a combo box may show: its items and its edit field's text."""
    values = set()
    for child in children(acc):
        role = child.getRole()
        if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            text = child.queryText()
            values.add(text.getText(0, text.characterCount).strip())
        elif role in (pyatspi.ROLE_LIST, pyatspi.ROLE_MENU):
            values.update((item.name or "").strip() for item in children(child))
    values.discard("")
    return values


def has_words(text):
    return any(c.isalnum() for c in text)


def name_fault(acc):
    """Why the name of a control says nothing of what it is, or None."""
    name = (acc.name or "").strip()
    if not name:
        return "%s without a name" % role_name(acc)
    if acc.getRole() == pyatspi.ROLE_COMBO_BOX and name in combo_values(acc):
        return "combo box named by its value %r" % name
    return None


def faults_of(window):
    """What a screen-reader user would miss in this window."""
    faults = []
    for acc in walk(window):
        role = acc.getRole()
        st = states(acc)
        if not st.contains(pyatspi.STATE_SHOWING):
            continue
        name = acc.name or ""
        if role == pyatspi.ROLE_MENU_ITEM and "\t" in name:
            faults.append("menu item with its key in its name: %r" % name)
        if st.contains(pyatspi.STATE_FOCUSABLE) and role not in (
                pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_LIST_ITEM,
                pyatspi.ROLE_TABLE_CELL):
            fault = name_fault(acc)
            if fault:
                faults.append(fault)
        if role in (pyatspi.ROLE_FRAME, pyatspi.ROLE_PANEL) and acc != window \
                and acc.childCount == 0:
            faults.append("an empty %s beside the controls it should hold" % role_name(acc))
        if role == pyatspi.ROLE_LABEL and has_words(name):
            if pyatspi.RELATION_LABEL_FOR not in relation_types(acc):
                faults.append("label %r labels nothing" % name)
    return faults


class Reader:
    """The reader program in a directory of its own, with the data set beside it."""

    def __init__(self, program, data):
        self.dir = tempfile.mkdtemp(prefix="velumi-atspi-")
        shutil.copy(program, os.path.join(self.dir, "velumi"))
        for name in os.listdir(data):
            if name not in ("velumi", "velumi-cli", "installer") and not name.startswith("."):
                os.symlink(os.path.join(data, name), os.path.join(self.dir, name))
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "XDG_DATA_HOME": os.path.join(self.dir, "data"),
            "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
        })
        env.pop("VELUMI", None)
        self.errors = open(os.path.join(self.dir, "stderr"), "w+")
        self.process = subprocess.Popen([os.path.join(self.dir, "velumi")], cwd=self.dir,
                                        env=env, stderr=self.errors)

    def lost_display(self):
        """True when the reader ended because it found no X server."""
        self.errors.seek(0)
        return "could not connect to display" in self.errors.read()

    def application(self):
        if self.process.poll() is not None:
            raise AssertionError("the reader ended with %d" % self.process.returncode)
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.errors.seek(0)
        sys.stderr.write(self.errors.read())
        self.errors.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def focused_in(window):
    return next((a for a in walk(window) if states(a).contains(pyatspi.STATE_FOCUSED)), None)


def top_windows(app):
    return [w for w in children(app) if w is not None
            and states(w).contains(pyatspi.STATE_SHOWING)]


# X modifier masks: what the keyboard holds down while a key is pressed.
MODIFIER_MASKS = {"Control": 1 << 2, "Alt": 1 << 3}


def press(key, modifiers=()):
    """A key as the keyboard gives it (XTest through the registry)."""
    mask = sum(MODIFIER_MASKS[m] for m in modifiers)
    if mask:
        pyatspi.Registry.generateKeyboardEvent(mask, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(_keysym(key), None, pyatspi.KEY_SYM)
    if mask:
        pyatspi.Registry.generateKeyboardEvent(mask, None, pyatspi.KEY_UNLOCKMODIFIERS)


_KEYSYMS = {"Tab": 0xff09, "Escape": 0xff1b, "Next": 0xff56, "Prior": 0xff55,
            "Return": 0xff0d, "BackSpace": 0xff08}


def _keysym(name):
    if name in _KEYSYMS:
        return _KEYSYMS[name]
    return ord(name)


class Announcements:
    """The notifications of one application shown to the screen reader, by name."""

    def __init__(self):
        self.names = []
        pyatspi.Registry.registerEventListener(self._on_event, "object:state-changed:showing")

    def _on_event(self, event):
        try:
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                self.names.append(event.source.name or "")
        except GLib.Error:
            pass


def type_keys(text):
    for key in text:
        press(key)


class FocusLog:
    """The focus events of one application, in order."""

    def __init__(self, pid):
        self.pid = pid
        self.events = []
        pyatspi.Registry.registerEventListener(self._on_event, "object:state-changed:focused")

    def _on_event(self, event):
        try:
            # The bus is the test's own: the reader is its only application.
            if event.detail1:
                self.events.append((event.source.getRole(), role_name(event.source),
                                    event.source.name or "", event.source))
        except GLib.Error:
            pass

    def next_after(self, count):
        return wait_for("a focus event", lambda: len(self.events) > count and self.events[count])


INNER = "VELUMI_ATSPI_INNER"
# The inner run's status when the reader found no X server on the display the
# server gave: another server starting at the same time on this machine can
# take the display's socket away. The run is made again on a new server.
LOST_DISPLAY = 75


def run_on_own_display():
    """Xvfb and a private session bus round the test; the test's own status."""
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            skip("%s is not installed" % tool)
    for attempt in range(3):
        status = run_once_on_own_display()
        if status != LOST_DISPLAY:
            return status
        print("the X server's display was lost; again on a new one", flush=True)
    return 1


def run_once_on_own_display():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        # The server writes its display number once it takes connections.
        with os.fdopen(read_end) as ready:
            number = ready.readline().strip()
        if not number:
            skip("the X server (Xvfb) did not start")
        env = dict(os.environ, DISPLAY=":" + number)
        env[INNER] = "1"
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)
    finally:
        server.terminate()
        server.wait()

def main():
    program, data = sys.argv[1], sys.argv[2]
    if not os.environ.get(INNER):
        return run_on_own_display()
    address = accessibility_bus_address()
    if address.startswith("failed"):
        skip("the AT-SPI bus did not start (%s)" % address)

    reader = Reader(program, data)
    faults = []
    try:
        try:
            app = wait_for("the reader on the accessibility bus", reader.application,
                           START_TIMEOUT)
        except AssertionError:
            if reader.process.poll() is not None and reader.lost_display():
                return LOST_DISPLAY
            raise
        focus = FocusLog(reader.process.pid)
        main_window = wait_for("the main window", lambda: next(
            (w for w in top_windows(app) if "Versalume" in (w.name or "")), None), START_TIMEOUT)
        # The start-up puts the focus in a field once the window is up.
        first = wait_for("the first focus", lambda: focused_in(main_window), START_TIMEOUT)
        if main_window.getRole() != pyatspi.ROLE_FRAME:
            faults.append("main window: role %s, not a frame" % role_name(main_window))
        faults += ["main window: " + f for f in faults_of(main_window)]
        # How two words combine is heard with the words: one group holds them.
        holders = {}
        for acc in walk(main_window):
            if (acc.getRole(), acc.name) in ((pyatspi.ROLE_RADIO_BUTTON, "And"),
                                             (pyatspi.ROLE_RADIO_BUTTON, "And Not"),
                                             (pyatspi.ROLE_TEXT, "Second word")):
                holders[acc.name] = describe(acc.parent)
        if len(set(holders.values())) != 1 or main_window.name in holders.get("And", ""):
            faults.append("main window: the words and And / Or / And Not are not one group: %s"
                          % holders)

        # The Topics dialogs, each opened as the user opens it, walked and closed.
        for letter, caption in (("i", "Insert Topic"), ("r", "Rename Topic"),
                                ("d", "Delete Topic"), ("s", "Insert Verse"),
                                ("l", "Delete Verse")):
            seen = len(focus.events)
            press("t", ("Alt",))
            # The menu is open once one of its items has the focus.
            wait_for("the Topics menu", lambda: any(
                e[0] == pyatspi.ROLE_MENU_ITEM for e in focus.events[seen:]))
            press(letter)
            dialog = wait_for(caption, lambda: next(
                (w for w in top_windows(app) if (w.name or "") == caption), None))
            # The dialog is whole once its first control has the focus.
            wait_for(caption + " taking the focus", lambda: focused_in(dialog))
            faults += ["%s: %s" % (caption, f) for f in faults_of(dialog)]
            press("Escape")
            wait_for(caption + " closing", lambda: all(
                (w.name or "") != caption for w in top_windows(app)))
        # The dictionary window (Ctrl+E): the list of head words beside the
        # definition is named by its label, and a new definition is announced.
        announcements = Announcements()
        caption = "Easton's 1897 Bible Dictionary"
        press("e", ("Control",))
        dictionary = wait_for("the dictionary window", lambda: next(
            (w for w in top_windows(app) if (w.name or "") == caption), None))
        word = wait_for("the Word field taking the focus", lambda: (
            lambda now: now if now is not None and now.getRole() == pyatspi.ROLE_TEXT
            else None)(focused_in(dictionary)))
        type_keys("abra")
        headwords = wait_for("the head words of ABRA", lambda: next(
            (a for a in walk(dictionary) if a.getRole() == pyatspi.ROLE_LIST
             and 0 < a.childCount <= LONG_LIST), None))
        faults += ["dictionary: " + f for f in faults_of(dictionary)]
        labelled = [describe(t) for a in walk(dictionary)
                    if a.getRole() == pyatspi.ROLE_LABEL and (a.name or "").strip() == "Headwords:"
                    for r in a.getRelationSet()
                    if r.getRelationType() == pyatspi.RELATION_LABEL_FOR
                    for t in (r.getTarget(i) for i in range(r.getNTargets()))]
        if (headwords.name or "").strip() != "Headwords:" or labelled != [describe(headwords)]:
            faults.append("dictionary: the list of head words is %s; its label labels %s"
                          % (describe(headwords), labelled))
        listed = [c.name for c in children(headwords)]
        if "ABRAHAM" not in listed or any(not n.startswith("ABRA") for n in listed):
            faults.append("dictionary: the head words of 'abra' are %s" % listed)
        for _ in "abra":
            press("BackSpace")
        type_keys("moses")
        press("Return")
        wait_for("the new definition announced", lambda: "Moses" in announcements.names)
        if (word.name or "").strip() != "Word:":
            faults.append("dictionary: the Word field is %s" % describe(word))
        press("Escape")
        wait_for("the dictionary closing", lambda: all(
            (w.name or "") != caption for w in top_windows(app)))
        if announcements.names != ["Moses"]:
            faults.append("dictionary: announced %s for one new definition"
                          % announcements.names)

        # Tab round the window: every stop is named in its focus event.
        stops = []
        for _ in range(40):
            seen = len(focus.events)
            press("Tab")
            focus.next_after(seen)
            # One Tab may report more than one object: the stop is the one that
            # holds the focus once the events are in; each one reported is heard.
            source = wait_for("the focus to settle", lambda: (
                lambda now: now if now is not None and now == focus.events[-1][3] else None)(
                    focused_in(main_window)))
            stops.append(describe(source))
            for _, _, _, heard in focus.events[seen:]:
                fault = name_fault(heard)
                if fault:
                    faults.append("Tab stop %d: %s" % (len(stops), fault))
            if source == first:
                break
        else:
            faults.append("Tab never came back to where it started: %s" % stops)
        print("Tab stops: " + "; ".join(stops), flush=True)
    finally:
        reader.close()

    for fault in faults:
        print("FAULT: " + fault, flush=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
