# SPDX-License-Identifier: GPL-3.0-or-later
"""Zeltra in the context menu of GNOME Files (Nautilus, through
nautilus-python 4.0): "Mit Zeltra verschlüsseln" for one local file that is
not a Zeltra file, "Mit Zeltra entschlüsseln" for one Zeltra file
(application/x-zeltra). Nothing for a folder or for several files: the window
takes one file.

The entry starts the window through Zeltra's desktop entry, exactly as a
double-click on a .zlt file does, so the file arrives as the one argument
of its Exec line."""

import sys

import gi

gi.require_version("Nautilus", "4.0")
from gi.repository import Gio, GLib, GObject, Nautilus  # noqa: E402

DESKTOP_ENTRY = "org.example.zeltra.desktop"
ICON = "org.example.zeltra"
ZELTRA_TYPE = "application/x-zeltra"


def _single_local_file(files):
    """The one selected file when it is a regular file on this machine."""
    if len(files) != 1:
        return None
    info = files[0]
    if info.get_uri_scheme() != "file" or info.get_file_type() != Gio.FileType.REGULAR:
        return None
    return info


def _start_window(location):
    app = Gio.DesktopAppInfo.new(DESKTOP_ENTRY)
    if app is None:
        print(f"Zeltra: der Desktop-Eintrag {DESKTOP_ENTRY} fehlt", file=sys.stderr)
        return
    try:
        app.launch([location], None)
    except GLib.Error as error:
        print(f"Zeltra ließ sich nicht starten: {error.message}", file=sys.stderr)


class ZeltraMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, files):
        info = _single_local_file(files)
        if info is None:
            return []
        if info.get_mime_type() == ZELTRA_TYPE:
            name, label, tip = "Zeltra::decrypt", "Mit Zeltra entschlüsseln", "zum Entschlüsseln"
        else:
            name, label, tip = "Zeltra::encrypt", "Mit Zeltra verschlüsseln", "zum Verschlüsseln"
        item = Nautilus.MenuItem(
            name=name, label=label, tip=f"Die Datei im Fenster von Zeltra {tip} öffnen", icon=ICON
        )
        location = info.get_location()
        item.connect("activate", lambda _item: _start_window(location))
        return [item]
