#!/usr/bin/python3
# Walks the accessibility tree of a running program as a screen reader sees it, over AT-SPI, and
# prints what a screen reader could not tell its user:
#   unnamed: <window> / <role> at <path>     a control that takes the focus with no name
#   norole:  <window> / <name> at <path>     a control that takes the focus with no role
# Every top-level window of the application is walked, whatever it is, so a window added later is
# covered without naming it here. Then one line per window shown, and one per text of an alert:
#   window:  <role> <name>
#   alert:   <name>: <text of its labels>
#   control: <window> / <role>: <name>       each control shown that takes the focus
#   row:     <name>                          each table row (the unit slots)
#   unit:    <name>: <description>           each picture a screen reader can name (the Unit Plot's units)
# Exit status 0 when the application was found and nothing was missing, 1 otherwise.
#   atspi_walk.py APPLICATION-NAME [SECONDS-TO-WAIT-FOR-IT]
# As an operator with a screen reader moves: presses Tab (through xdotool, in the active window)
# until the control that has the focus is named NAME; exit status 0 once it is, 1 after 150 Tabs.
#   atspi_walk.py APPLICATION-NAME --tab-to NAME
import subprocess
import sys
import time

import pyatspi

SHOWN = (pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE)


def application(name, seconds):
    end = time.time() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        if time.time() > end:
            return None
        time.sleep(0.2)


def shown(node):
    states = node.getState()
    return all(states.contains(s) for s in SHOWN)


def walk(node, window, path, problems, texts):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        where = path + "/" + str(i)
        states = child.getState()
        role = child.getRole()
        if states.contains(pyatspi.STATE_FOCUSABLE) and shown(child):
            print("control: %s / %s: %s" % (window, child.getRoleName(), child.name))
            if not (child.name or "").strip():
                problems.append("unnamed: %s / %s at %s" % (window, child.getRoleName(), where))
            if role in (pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID):
                problems.append("norole: %s / %s at %s" % (window, child.name, where))
        if role == pyatspi.ROLE_LABEL and shown(child) and child.name:
            texts.append(child.name)
        if role == pyatspi.ROLE_TABLE_ROW:
            print("row: %s" % child.name)
        if role == pyatspi.ROLE_IMAGE and shown(child):
            print("unit: %s: %s" % (child.name, child.description))
        walk(child, window, where, problems, texts)


def tab_to(wanted):
    # The focus is followed by its events, as a screen reader follows it: walking the whole tree
    # after every key would take seconds.
    from gi.repository import GLib

    state = {"found": False, "presses": 0}

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None and event.source.name == wanted:
            state["found"] = True
            pyatspi.Registry.stop()

    def press():
        if state["found"]:
            return False
        if state["presses"] >= 150:
            pyatspi.Registry.stop()
            return False
        state["presses"] += 1
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        return True

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(150, press)
    pyatspi.Registry.start()
    if not state["found"]:
        print("missing: Tab never reached %s" % wanted)
        return 1
    print("reached: %s after %d Tabs" % (wanted, state["presses"]))
    return 0


def main():
    name = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2][0].isdigit() else 20
    app = application(name, seconds)
    if app is None:
        print("missing: no application %s on the accessibility bus" % name)
        return 1
    if len(sys.argv) > 3 and sys.argv[2] == "--tab-to":
        return tab_to(sys.argv[3])
    problems = []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is None or not shown(window):
            continue
        texts = []
        walk(window, window.name, str(i), problems, texts)
        print("window: %s %s" % (window.getRoleName(), window.name))
        if window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and texts:
            print("alert: %s: %s" % (window.name, " | ".join(texts)))
        if window.getRole() == pyatspi.ROLE_ALERT and not texts:
            problems.append("unnamed: %s / alert without text" % window.name)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
