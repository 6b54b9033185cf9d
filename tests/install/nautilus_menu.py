# SPDX-License-Identifier: GPL-3.0-or-later
"""Loads the installed GNOME Files extension with the real Nautilus 4.0
introspection data, as nautilus-python does, and asks it for the menu of
real files: each file is described to it through the Nautilus.FileInfo
interface from what GIO reads of the file (its type and its content type
from the MIME database of the session).

  nautilus_menu.py EXTENSION PLAIN_FILE ZLT_FILE FOLDER ARGUMENTS_FILE

Checks: encrypt for the plain file, decrypt for the .zlt file, nothing for
the folder or for two files; activating an entry starts `zeltra` through
its desktop entry, and the stand-in `zeltra` first on PATH writes the
arguments it got into ARGUMENTS_FILE."""

import importlib.machinery
import os
import sys
import time
import types

import gi

gi.require_version("Nautilus", "4.0")
from gi.repository import Gio, GObject, Nautilus  # noqa: E402

failures = []


def fail(message):
    failures.append(message)
    print(f"FEHLER: {message}", file=sys.stderr)


class FileInfo(GObject.Object, Nautilus.FileInfo):
    """A file as Nautilus describes it to extensions."""

    def __init__(self, path):
        super().__init__()
        self.location = Gio.File.new_for_path(path)
        self.info = self.location.query_info("standard::type,standard::content-type", Gio.FileQueryInfoFlags.NONE)

    def do_get_location(self):
        return self.location

    def do_get_uri(self):
        return self.location.get_uri()

    def do_get_uri_scheme(self):
        return self.location.get_uri_scheme()

    def do_get_name(self):
        return self.location.get_basename()

    def do_get_file_type(self):
        return self.info.get_file_type()

    def do_is_directory(self):
        return self.info.get_file_type() == Gio.FileType.DIRECTORY

    def do_get_mime_type(self):
        return Gio.content_type_get_mime_type(self.info.get_content_type())

    def do_is_mime_type(self, mime_type):
        return Gio.content_type_is_mime_type(self.info.get_content_type(), mime_type)

    def do_is_gone(self):
        return False


def load_provider(path):
    loader = importlib.machinery.SourceFileLoader("zeltra_menu", str(path))
    module = types.ModuleType(loader.name)
    module.__file__ = str(path)
    loader.exec_module(module)
    providers = [value for value in vars(module).values()
                 if isinstance(value, type) and issubclass(value, Nautilus.MenuProvider)
                 and value.__module__ == module.__name__]
    if len(providers) != 1:
        sys.exit(f"FEHLER: {path} hat nicht genau einen Nautilus.MenuProvider: {providers}")
    return providers[0]()


def menu(provider, paths):
    items = provider.get_file_items([FileInfo(path) for path in paths])
    return [(item.props.label, item.props.icon) for item in items], items


def main():
    extension, plain, zlt, folder, arguments_file = sys.argv[1:6]
    provider = load_provider(extension)
    icon = "org.example.zeltra"

    #   files | entries expected
    cases = [
        ([plain], [("Mit Zeltra verschlüsseln", icon)]),
        ([zlt], [("Mit Zeltra entschlüsseln", icon)]),
        ([folder], []),
        ([plain, zlt], []),
        ([plain, plain], []),
    ]
    for paths, expected in cases:
        entries, _ = menu(provider, paths)
        if entries != expected:
            fail(f"Menü für {[os.path.basename(p) for p in paths]}: erwartet {expected}, erhalten {entries}")

    # Choosing the entry starts the window as a double-click does.
    for path in (plain, zlt):
        _, items = menu(provider, [path])
        if not items:
            continue
        if os.path.exists(arguments_file):
            os.remove(arguments_file)
        items[0].activate()
        end = time.monotonic() + 60
        while not os.path.exists(arguments_file) and time.monotonic() < end:
            time.sleep(0.1)
        if not os.path.exists(arguments_file):
            fail(f"{os.path.basename(path)}: zeltra wurde nicht gestartet")
            continue
        with open(arguments_file, encoding="utf-8") as arguments:
            received = arguments.read()
        if received != path + "\n":
            fail(f"{os.path.basename(path)}: zeltra erhielt »{received}«, erwartet »{path}«")

    sys.exit(1 if failures else 0)


main()
