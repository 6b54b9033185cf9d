#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the marked examples of the README against a built zeltra-cli and
compares what they print with what the README shows.

An example is a ```console block right after a line

    <!-- Beispiel: SETUP -->

(": SETUP" may be left out). Each example runs in a fresh folder that stands
for /home/anna, which is also HOME: SETUP first (a bash command, unseen by
the reader), then each line beginning with "$ " as a bash command, with
standard input empty and standard error joined to standard output. The
lines after a command are what it printed; the folder's path shows as
/home/anna. zeltra-cli is found on PATH.

    readme_examples.py ZELTRA_CLI README.md            compare
    readme_examples.py --update ZELTRA_CLI README.md   write the real output
                                                       into the README
"""

import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

MARK = re.compile(r"^<!-- Beispiel(?::\s*(?P<setup>.*?))?\s*-->$")
HOME = "/home/anna"


class Example:
    def __init__(self, line, setup, start, end, shown):
        self.line = line  # of the marker, counted from 1
        self.setup = setup
        self.start = start  # index of the first line inside the block
        self.end = end  # index of the closing ```
        self.shown = shown  # the lines inside the block

    def commands(self):
        return [line[2:] for line in self.shown if line.startswith("$ ")]


def find_examples(lines):
    examples = []
    for i, line in enumerate(lines):
        match = MARK.match(line)
        if not match:
            continue
        if i + 1 >= len(lines) or lines[i + 1] != "```console":
            raise SystemExit(f"README.md:{i + 1}: the marker must stand right above a ```console block")
        end = lines.index("```", i + 2)
        examples.append(Example(i + 1, match.group("setup") or "", i + 2, end, lines[i + 2 : end]))
    return examples


def run(command, home, env):
    done = subprocess.run(
        ["bash", "-c", command],
        cwd=home,
        env=env,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        timeout=120,
    )
    return done.stdout.decode("utf-8", "backslashreplace").replace(home, HOME)


def real_output(example, cli):
    with tempfile.TemporaryDirectory(prefix="zeltra-readme-") as folder:
        home = os.path.join(os.path.realpath(folder), "anna")
        os.mkdir(home)
        env = dict(os.environ)
        env.update(HOME=home, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        env["PATH"] = os.path.dirname(os.path.abspath(cli)) + os.pathsep + env.get("PATH", "")
        if example.setup:
            setup = subprocess.run(["bash", "-c", example.setup], cwd=home, env=env, stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=120)
            if setup.returncode != 0:
                raise SystemExit(f"README.md:{example.line}: the setup failed:\n{setup.stderr.decode()}")
        lines = []
        for command in example.commands():
            lines.append("$ " + command)
            lines.extend(run(command, home, env).splitlines())
        return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--update", action="store_true", help="write the real output into the README")
    parser.add_argument("cli")
    parser.add_argument("readme")
    args = parser.parse_args()
    if os.path.basename(args.cli) != "zeltra-cli":
        raise SystemExit("the program must be named zeltra-cli, as the examples call it")

    with open(args.readme, encoding="utf-8") as file:
        lines = file.read().split("\n")
    examples = find_examples(lines)
    if not examples:
        raise SystemExit("no marked example in " + args.readme)

    differing = 0
    # From the last to the first, so that an update keeps the earlier places.
    for example in reversed(examples):
        real = real_output(example, args.cli)
        if real == example.shown:
            continue
        differing += 1
        if args.update:
            lines[example.start : example.end] = real
            continue
        print(f"README.md:{example.line}: the example differs from the real output:")
        sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
            example.shown, real, "README.md", "zeltra-cli", lineterm=""))

    if args.update:
        with open(args.readme, "w", encoding="utf-8") as file:
            file.write("\n".join(lines))
        print(f"{differing} of {len(examples)} examples written anew")
        return 0
    if differing:
        print(f"{differing} of {len(examples)} examples differ; after checking the output above, take it with:\n"
              f"  python3 {sys.argv[0]} --update {args.cli} {args.readme}")
        return 1
    print(f"{len(examples)} examples as in the README")
    return 0


if __name__ == "__main__":
    sys.exit(main())
