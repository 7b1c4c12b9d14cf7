#!/usr/bin/env python3
"""Prints which folders of src/ include which: one line a folder, its
includes of other folders with their counts, from the quoted #include lines
of the sources and headers. platform/posix and platform/win32 count as
platform/. With --check, fails when the includes run in a circle."""
import collections
import pathlib
import re
import sys

src = pathlib.Path(__file__).resolve().parent.parent / "src"
include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
edges = collections.defaultdict(collections.Counter)
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    folder = path.relative_to(src).parts[0]
    for line in path.read_text(errors="replace").splitlines():
        m = include.match(line)
        if m and m.group(1) != folder and (src / m.group(1)).is_dir():
            edges[folder][m.group(1)] += 1
for folder in sorted((p.name for p in src.iterdir() if p.is_dir()), key=lambda f: -len(edges[f])):
    uses = ", ".join(f"{to} {n}" for to, n in sorted(edges[folder].items()))
    print(f"{folder + '/':14} -> {uses if uses else '(nothing)'}")


def circle():
    """A list of folders that include each other in turn, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for to in sorted(edges[folder]):
            if state.get(to) == "open":
                return path[path.index(to):] + [to]
            if to not in state:
                found = visit(to, path + [to])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(edges):
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


found = circle()
if found:
    print("circle: " + " -> ".join(f + "/" for f in found), file=sys.stderr)
sys.exit(1 if found and "--check" in sys.argv else 0)
