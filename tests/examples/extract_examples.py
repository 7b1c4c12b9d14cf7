#!/usr/bin/env python3
"""Writes every C block of the API guide to a file of its own.

Each block fenced with ```c must open with a comment naming its file,
"/* name.c: ... */", so that no example in the guide escapes being built and
run. Files are rewritten only when their text changed. Prints the names,
separated by semicolons, for CMake.
"""
import pathlib
import re
import sys

NAME = re.compile(r"/\* ([a-z0-9_]+)\.c:")
MAIN = re.compile(r"^int main\(")
FAIL = re.compile(r"\breturn 1;")
REPORT = r'return fprintf(stderr, "%s:%d: this check failed\\n", __FILE__, __LINE__) < 0 || 1;'


def checked(body, guide, first_line):
    """The example as built: its lines keep the guide's numbers (#line), and
    each "return 1;" of main says on standard error which check failed, since
    a program under Wine that only exits 1 leaves no trace of why."""
    out = ["#include <stdio.h>\n", f'#line {first_line} "{guide.name}"\n']
    depth = None
    for line in body:
        if depth is None and MAIN.match(line):
            depth = 0
        if depth is not None:
            line = FAIL.sub(REPORT, line)
            depth += line.count("{") - line.count("}")
            if depth <= 0 and "}" in line:
                depth = None
        out.append(line)
    return "".join(out)


def blocks(text):
    lines = text.splitlines(keepends=True)
    inside = None
    for number, line in enumerate(lines, 1):
        if inside is None and line.rstrip() == "```c":
            inside = (number, [])
        elif inside is not None and line.rstrip() == "```":
            yield inside
            inside = None
        elif inside is not None:
            inside[1].append(line)
    if inside is not None:
        sys.exit(f"unterminated C block at line {inside[0]}")


def main():
    guide, out_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    names = []
    for line, body in blocks(guide.read_text(encoding="utf-8")):
        found = NAME.match(body[0]) if body else None
        if not found:
            sys.exit(f"{guide}:{line}: a C block must start with /* name.c: ... */")
        name = found.group(1)
        if name in names:
            sys.exit(f"{guide}:{line}: a second example named {name}.c")
        names.append(name)
        target = out_dir / f"{name}.c"
        text = checked(body, guide, line + 1)
        if not target.exists() or target.read_text(encoding="utf-8") != text:
            target.write_text(text, encoding="utf-8")
    print(";".join(names), end="")


if __name__ == "__main__":
    main()
