#!/usr/bin/env python3
"""Checks every #include of the tree against the layer table beside this script.

Usage: check-layers.py [ROOT]. Prints each include that crosses the table and
exits 1 when there is any. A folder's private/ folder is its own: only the
folder itself, and the folders whose row names that private folder, include it.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def read_table(path):
    table = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, allowed = line.partition(":")
        if not sep:
            sys.exit(f"{path}:{number}: expected 'folder: folders it may include'")
        table[folder.strip()] = set(allowed.split())
    return table


def owner(relative, table):
    """The longest folder of the table that holds `relative`, or None."""
    parts = relative.split("/")
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in table:
            return folder
    return None


def within(target, folder):
    return target == folder or target.startswith(folder + "/")


def private_folder(path):
    """The private folder that holds `path` ("a/b/private"), or None."""
    parts = path.split("/")
    if "private" not in parts[:-1]:
        return None
    return "/".join(parts[: parts.index("private") + 1])


def crossing(relative, included, table, root):
    """Why `relative` may not include `included`, or None when it may."""
    if "/" not in included:
        return None  # a file beside it
    folder, target = owner(relative, table), owner(included, table)
    private = private_folder(included)
    if private:
        parent = private.rsplit("/", 1)[0]
        if within(relative, parent) or private in table.get(folder, ()):
            return None
        return f"{private} is {parent}'s own"
    if target is None:
        if (root / included).exists():
            return f"{folder} may not use a folder the table does not name"
        return None  # a generated header
    if target == folder or any(within(target, a) for a in table[folder]):
        return None
    return f"{folder} may not use {target}"


def main():
    here = pathlib.Path(__file__).resolve().parent
    root = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else here.parent
    table = read_table(here / "layers.txt")
    tops = sorted({folder.split("/")[0] for folder in table})
    crossings = []
    for top in tops:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            if owner(relative, table) is None:
                continue
            for included in INCLUDE.findall(path.read_text(errors="replace")):
                why = crossing(relative, included, table, root)
                if why:
                    crossings.append(f"{relative}: includes {included}: {why}")
    for line in crossings:
        print(line)
    if crossings:
        print(f"{len(crossings)} include(s) cross the layers of scripts/layers.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
