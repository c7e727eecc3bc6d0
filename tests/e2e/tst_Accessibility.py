#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader finds of the window over AT-SPI: each control's role,
name and label, the order in which Tab visits the controls, and the options
worked through their accessible action.

Run in a private X server and a private D-Bus session, as the e2e CMakeLists
does: tests/e2e/with-xvfb dbus-run-session -- /usr/bin/python3 <this file>.
It starts the accessibility bus and the program named in KRESLIVO_BINARY, and
stops both again. Debian's /usr/bin/python3 is the one that sees pyatspi.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in scripts/
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from xsession import Session  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# The window's controls in the order the window holds them, from the bottom
# of the stack (a label lies under the box it overlaps): role, name, and
# whether Tab stops at it.
CONTROLS = [
    ("canvas", "Plátno", False),
    ("push button", "Změnit barvu", True),
    ("label", "Náhodně?", False),
    ("radio button", "Ano", True),
    ("radio button", "Ne", True),
    ("push button", "Smazat plátno", True),
    ("list", "Nástroj", True),
    ("label", "tlouštka:", False),
    ("text", "tlouštka:", True),
]

def wait_for(condition, what, timeout=10.0):
    """Polls `condition` until it returns something true, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


class Accessibility(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Its own process group, so that the bus it starts goes with it.
        cls.bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                   start_new_session=True)
        # pyatspi finds the bus when it is first imported.
        global pyatspi
        import pyatspi
        # The registry starts on the first question. Asked only by the first
        # program, about one run in ten here lost that program: it could not
        # open the display while the registry started.
        pyatspi.Registry.getDesktop(0).childCount
        cls.x = Session()

    @classmethod
    def tearDownClass(cls):
        cls.x.close()
        # The launcher takes its bus down; whatever of the group outlives it
        # goes too.
        cls.bus.terminate()
        cls.bus.wait(timeout=10)
        try:
            os.killpg(cls.bus.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass

    def setUp(self):
        self.start_program("C.UTF-8")

    def start_program(self, language):
        self.config = tempfile.TemporaryDirectory()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL=language,
                   QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=self.config.name)
        self.program = subprocess.Popen([os.environ["KRESLIVO_BINARY"]], env=env)
        self.addCleanup(self.stop_program, self.program, self.config)
        self.controls = wait_for(self.controls_of_window, "the window's controls")

    @staticmethod
    def stop_program(program, config):
        program.kill()
        program.wait(timeout=10)
        config.cleanup()

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.program.pid:
                return app
        return None

    def controls_of_window(self):
        """The controls below the window's unnamed panels, once they are all
        there; the list's items are its own children."""
        if self.program.poll() is not None:
            raise AssertionError(f"the program ended with {self.program.returncode}")
        app = self.application()
        if app is None:
            return None
        found = []

        def collect(accessible):
            for i in range(accessible.childCount):
                child = accessible.getChildAtIndex(i)
                if child.getRoleName() == "filler":
                    collect(child)
                else:
                    found.append(child)

        collect(app)
        return found if len(found) >= len(CONTROLS) else None

    def control(self, role, name):
        matches = [c for c in self.controls if c.getRoleName() == role and c.name == name]
        self.assertEqual(len(matches), 1, f"{role} {name!r}")
        return matches[0]

    def targets(self, accessible, relation):
        return [rel.getTarget(i)
                for rel in accessible.getRelationSet() if rel.getRelationType() == relation
                for i in range(rel.getNTargets())]

    def extents(self, accessible):
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)

    def test_each_control_has_its_role_and_name(self):
        self.assertEqual([(c.getRoleName(), c.name) for c in self.controls],
                         [(role, name) for role, name, _ in CONTROLS])
        for control, (role, name, focusable) in zip(self.controls, CONTROLS):
            with self.subTest(role=role, name=name):
                states = control.getState()
                self.assertEqual(states.contains(pyatspi.STATE_FOCUSABLE), focusable)
                self.assertTrue(states.contains(pyatspi.STATE_SHOWING))

    def test_list_holds_the_three_tools(self):
        tools = self.control("list", "Nástroj")
        items = [tools.getChildAtIndex(i) for i in range(tools.childCount)]
        self.assertEqual([(item.getRoleName(), item.name) for item in items],
                         [("list item", "cara"), ("list item", "ctverce"),
                          ("list item", "elipsa")])

    def test_controls_are_labelled_by_the_labels_beside_them(self):
        cases = [("text", "tlouštka:", "tlouštka:"),
                 ("radio button", "Ano", "Náhodně?"),
                 ("radio button", "Ne", "Náhodně?")]
        for role, name, label_name in cases:
            with self.subTest(role=role, name=name):
                label = self.control("label", label_name)
                labels = self.targets(self.control(role, name), pyatspi.RELATION_LABELLED_BY)
                self.assertEqual([(l.getRoleName(), l.name) for l in labels],
                                 [("label", label_name)])
                # The very label on the window, not one of the same text.
                self.assertEqual(self.extents(labels[0]), self.extents(label))
        box_label = self.targets(self.control("label", "tlouštka:"), pyatspi.RELATION_LABEL_FOR)
        self.assertEqual([(c.getRoleName(), c.name) for c in box_label], [("text", "tlouštka:")])

    def window_background(self):
        """A point of the window's own background, away from every control:
        a click there activates the window and focuses nothing else."""
        app = self.application()
        self.assertEqual(app.childCount, 1, "the window alone, with no dialog")
        window = app.getChildAtIndex(0)
        x, y, width, height = self.extents(window)
        corner = (x + width - 5, y + height - 5)
        for control in self.controls:
            cx, cy, cwidth, cheight = self.extents(control)
            self.assertFalse(cx <= corner[0] < cx + cwidth and cy <= corner[1] < cy + cheight,
                             f"{control.name!r} covers the window's corner")
        return corner

    def focused_name(self):
        focused = [c.name for c in self.controls if c.getState().contains(pyatspi.STATE_FOCUSED)]
        return focused[0] if len(focused) == 1 else None

    def test_keyboard_reaches_every_control(self):
        # Tab stops once among the options; the arrows move between them.
        keys_and_focus = [("Tab", "Ano"), ("Down", "Ne"), ("Tab", "Smazat plátno"),
                          ("Tab", "Nástroj"), ("Tab", "tlouštka:"), ("Tab", "Změnit barvu"),
                          ("shift+Tab", "tlouštka:")]
        self.x.click(self.window_background())
        heard = [wait_for(self.focused_name, "a focused control")]
        for key, _ in keys_and_focus:
            self.x.key(key)
            heard.append(wait_for(lambda: self.focused_name() != heard[-1] and self.focused_name(),
                                  f"the focus to leave {heard[-1]!r}"))
        self.assertEqual(heard, ["Změnit barvu"] + [focus for _, focus in keys_and_focus])

    def test_options_work_through_their_action(self):
        box = self.control("text", "tlouštka:").queryText()

        def thickness():
            return box.getText(0, -1)

        # Random mode runs from start-up: the box soon shows other digits.
        first = thickness()
        wait_for(lambda: thickness() != first, "the thickness to change in random mode")

        no = self.control("radio button", "Ne")
        actions = no.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        self.assertIn("Toggle", names)
        actions.doAction(names.index("Toggle"))
        wait_for(lambda: no.getState().contains(pyatspi.STATE_CHECKED), "Ne to be checked")
        self.assertFalse(self.control("radio button", "Ano").getState()
                         .contains(pyatspi.STATE_CHECKED))
        frozen = thickness()
        time.sleep(0.5)
        self.assertEqual(thickness(), frozen, "the thickness changed after Ne")

    def dialog(self):
        """The program's dialog on the screen, or None: once closed, the
        colour dialog is kept hidden for its next opening."""
        app = self.application()
        for i in range(app.childCount if app else 0):
            window = app.getChildAtIndex(i)
            if (window is not None and window.getRoleName() == "dialog"
                    and window.getState().contains(pyatspi.STATE_SHOWING)):
                return window
        return None

    def test_colour_dialog_speaks_the_users_language(self):
        # The window's own texts stay Czech in any language; Qt's dialog
        # follows the language, as on the desktop the window was made for.
        cases = [("C.UTF-8", "Select Color", {"OK", "Cancel", "Add to Custom Colors"}),
                 ("cs_CZ.UTF-8", "Vybrat barvu", {"OK", "Zrušit", "Přidat k uživatelem stanoveným barvám"})]
        for language, title, buttons in cases:
            with self.subTest(language=language):
                self.stop_program(self.program, self.config)
                self.start_program(language)
                self.assertEqual([(c.getRoleName(), c.name) for c in self.controls],
                                 [(role, name) for role, name, _ in CONTROLS])
                x, y, width, height = self.extents(self.control("push button", "Změnit barvu"))
                self.x.click((x + width // 2, y + height // 2))
                dialog = wait_for(self.dialog, "the colour dialog")
                shown = {b.name for b in pyatspi.findAllDescendants(
                    dialog, lambda a: a.getRoleName() == "push button")}
                self.assertEqual(dialog.name, title)
                self.assertLessEqual(buttons, shown)
                # Keys reach the dialog once it is the active window.
                wait_for(lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE),
                         "the colour dialog to be active")
                self.x.key("Escape")
                wait_for(lambda: self.dialog() is None, "the colour dialog to close")

if __name__ == "__main__":
    # pyatspi warns of its own deprecated calls on every use.
    unittest.main(verbosity=2, warnings="ignore")
