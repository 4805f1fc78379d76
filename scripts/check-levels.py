#!/usr/bin/env python3
"""Keeps the level order of src/ and its platform edge.

  scripts/check-levels.py [SOURCE_ROOT]

The subsystems under src/ are ranked in levels, lowest first:

  common; settings and picture; sprite; playback and dialog; export; app

A file includes headers of its own subsystem and of lower levels only. Two subsystems on the same
level do not include each other, so each can change without the other. Every include of ours is
rooted at src/ ("picture/pcx_reader.h"). Qt is used only in a qt/ folder: no Qt header is included
outside one, no file outside one includes a header from one, and no CMake file outside one links a
Qt library.

Prints one line per violation (file:line: what) and exits 1 when there is any, 0 otherwise.
"""

import pathlib
import re
import sys

LEVELS = {
    "common": 0,
    "settings": 1,
    "picture": 1,
    "sprite": 2,
    "playback": 3,
    "dialog": 3,
    "export": 4,
    "app": 5,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# <QWidget>, <QtWidgets/QWidget>, <QtGlobal>, and the old lower-case forms such as <qglobal.h>.
QT_HEADER = re.compile(r"^(Q[A-Za-z]|Qt[A-Za-z]*/|q[a-z0-9_]+\.h$)")
QT_LIBRARY = re.compile(r"\bQt[0-9]*::")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def in_qt_folder(relative):
    return "qt" in relative.parts[:-1]


def check_source(path, relative, problems):
    subsystem = relative.parts[0]
    own_level = LEVELS[subsystem]
    qt_allowed = in_qt_folder(relative)
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        where = f"src/{relative}:{number}"
        bracket, header = match.groups()
        if bracket == "<":
            if QT_HEADER.match(header) and not qt_allowed:
                problems.append(f"{where}: Qt header <{header}> outside a qt/ folder")
            continue
        root = header.split("/", 1)[0]
        if root not in LEVELS or "/" not in header:
            problems.append(f'{where}: "{header}" is not rooted at src/')
            continue
        if root != subsystem and LEVELS[root] >= own_level:
            relation = "the same level" if LEVELS[root] == own_level else "a higher level"
            problems.append(f'{where}: {subsystem} includes "{header}" of {relation}')
        if in_qt_folder(pathlib.PurePosixPath(header)) and not qt_allowed:
            problems.append(f'{where}: "{header}" is Qt code, included outside a qt/ folder')


def check_cmake(path, relative, problems):
    if in_qt_folder(relative):
        return
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), start=1):
        code = line.split("#", 1)[0]
        if QT_LIBRARY.search(code):
            problems.append(f"src/{relative}:{number}: Qt library linked outside a qt/ folder")


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    src = root / "src"
    if not src.is_dir():
        print(f"check-levels: no src/ folder in {root}", file=sys.stderr)
        return 2
    problems = []
    for path in sorted(src.rglob("*")):
        if not path.is_file():
            continue
        relative = pathlib.PurePosixPath(path.relative_to(src).as_posix())
        if path.name == "CMakeLists.txt":
            check_cmake(path, relative, problems)
            continue
        if path.suffix not in SOURCE_SUFFIXES:
            continue
        if len(relative.parts) < 2 or relative.parts[0] not in LEVELS:
            problems.append(f"src/{relative}: outside every subsystem folder")
            continue
        check_source(path, relative, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-levels: {len(problems)} violation(s) of the level order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
