# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives a real PCManFM-Qt on a virtual X display as a person does: it
right-clicks a file, chooses an entry of the context menu, and reads what
the window then opened shows, all through the accessibility interface
(AT-SPI) that screen readers use, with real mouse clicks from xdotool.

  pcmanfm_qt_menu.py FOLDER FILE_NAME ENTRY OUTPUT_DIR

Writes into OUTPUT_DIR: menu (the entries of the context menu, one per
line), Quelldatei and Zieldatei (the texts of the window's fields of those
names) and argv (the command line of the window's process, NUL-separated).
Runs inside its own D-Bus session with DISPLAY set; the accessibility bus
is started here, after the file manager's window is up (see below)."""

import os
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Generous: the machine running the tests may be loaded.
TIMEOUT = 60


def fail(message):
    print(f"FEHLER: {message}", file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Lets the accessibility events in for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.05)


def poll(find, timeout):
    """What find gives once it gives something, or None after timeout."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        pump(0.1)
    return None


def wait_for(find, what, timeout=TIMEOUT):
    found = poll(find, timeout)
    if not found:
        fail(f"{what} erschien nicht binnen {timeout} s")
    return found


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=TIMEOUT)


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def descendant(node, matches, depth=0):
    if node is None or depth > 25:
        return None
    try:
        if matches(node):
            return node
        count = node.get_child_count()
    except GLib.Error:
        return None
    for index in range(count):
        found = descendant(node.get_child_at_index(index), matches, depth + 1)
        if found:
            return found
    return None


def named(role, name):
    return lambda node: node.get_role() == role and node.get_name() == name


def click(node, button):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    x = extents.x + extents.width // 2
    y = extents.y + extents.height // 2
    xdotool("mousemove", str(x), str(y), "click", str(button))


def open_context_menu(manager, file_name, shown):
    """Right-clicks the file where the file manager shows it now; the menu,
    or None when none showed (a click while the view was still being laid
    out)."""
    item = wait_for(lambda: descendant(manager, named(Atspi.Role.LIST_ITEM, file_name)), file_name)
    # The context menu is a window of its own, outside the file manager's
    # tree; it announces itself when it is shown.
    shown.clear()
    click(item, 3)
    return poll(lambda: next((node for node in shown if node.get_role() == Atspi.Role.POPUP_MENU), None), 15)


def start_file_manager(folder):
    """PCManFM-Qt with its window up. libfm-qt 1.2 can hang while it opens
    the folder of its command line (the job it waits for may finish before
    it starts waiting); such a start shows no window, and it is started
    again."""
    for _ in range(4):
        process = subprocess.Popen(["pcmanfm-qt", "--profile", "zeltra-test", folder],
                                   stdout=subprocess.DEVNULL)
        try:
            subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid)],
                           stdout=subprocess.DEVNULL, check=True, timeout=30)
            return process
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    fail("PCManFM-Qt zeigte kein Fenster")


def main():
    folder, file_name, entry, output = sys.argv[1:5]
    # Qt 5 joins the accessibility bus reliably only when the bus appears
    # after the application has started; the window is up first.
    file_manager = start_file_manager(folder)
    try:
        Atspi.init()
        manager = wait_for(lambda: application("pcmanfm-qt"), "PCManFM-Qt (AT-SPI)")
        # Registered once the file manager has joined: it then hears of the
        # new listener and sends the events asked for.
        shown = []
        listener = Atspi.EventListener.new(lambda event: shown.append(event.source) if event.detail1 else None)
        listener.register("object:state-changed:showing")
        menu = None
        for _ in range(5):
            menu = open_context_menu(manager, file_name, shown)
            if menu is not None:
                break
        if menu is None:
            fail(f"kein Kontextmenü nach fünf Rechtsklicks auf {file_name}")
        entries = [menu.get_child_at_index(i) for i in range(menu.get_child_count())]
        with open(os.path.join(output, "menu"), "w", encoding="utf-8") as out:
            out.writelines(f"{node.get_name()}\n" for node in entries if node.get_name())
        chosen = next((node for node in entries if node.get_name() == entry), None)
        if chosen is None:
            fail(f"kein Eintrag »{entry}« im Kontextmenü")
        click(chosen, 1)

        zeltra = wait_for(lambda: application("Zeltra"), "das Fenster von Zeltra (AT-SPI)")
        pid = zeltra.get_process_id()
        try:
            for field in ("Quelldatei", "Zieldatei"):
                box = wait_for(lambda: descendant(zeltra, named(Atspi.Role.TEXT, field)), f"das Feld {field}")
                text = Atspi.Text.get_text(box, 0, -1)
                with open(os.path.join(output, field), "w", encoding="utf-8") as out:
                    out.write(text)
            with open(f"/proc/{pid}/cmdline", "rb") as source, open(os.path.join(output, "argv"), "wb") as out:
                out.write(source.read())
        finally:
            os.kill(pid, signal.SIGTERM)
    finally:
        file_manager.terminate()
        file_manager.wait()


main()
