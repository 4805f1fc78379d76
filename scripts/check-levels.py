#!/usr/bin/env python3
"""Keeps the level order of src/ and its platform edge.

  scripts/check-levels.py [SOURCE_ROOT]

The subsystems under src/ are ranked in levels, lowest first:

  common; settings, clocks, png and form; aseprite; picture; sprite; sheet and overlay;
  display and timeline; engine and dialog; animation; reload; export; app

A file includes headers of its own subsystem and of lower levels only. Two subsystems on the same
level do not include each other, so each can change without the other. Inside a subsystem the
includes form no cycle: a header and the source file of the same name count as one unit, and no
unit reaches itself again through the includes of its subsystem's units. Every include of ours is
rooted at src/ ("picture/pcx_reader.h"). Qt is used only in a qt/ folder: no Qt header is included
outside one, no file outside one includes a header from one, and no CMake file outside one links a
Qt library. The Linux kernel's own interfaces (inotify, eventfd, signalfd, epoll) are used only in
a linux/ folder.

Prints one line per violation (file:line: what) and exits 1 when there is any, 0 otherwise.
"""

import pathlib
import re
import sys

LEVELS = {
    "common": 0,
    "settings": 1,
    "clocks": 1,
    "png": 1,
    "form": 1,
    "aseprite": 2,
    "picture": 3,
    "sprite": 4,
    "sheet": 5,
    "overlay": 5,
    "display": 6,
    "timeline": 6,
    "engine": 7,
    "dialog": 7,
    "animation": 8,
    "reload": 9,
    "export": 10,
    "app": 11,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# <QWidget>, <QtWidgets/QWidget>, <QtGlobal>, and the old lower-case forms such as <qglobal.h>.
QT_HEADER = re.compile(r"^(Q[A-Za-z]|Qt[A-Za-z]*/|q[a-z0-9_]+\.h$)")
QT_LIBRARY = re.compile(r"\bQt[0-9]*::")
LINUX_HEADERS = {"sys/inotify.h", "sys/eventfd.h", "sys/signalfd.h", "sys/epoll.h"}
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def in_qt_folder(relative):
    return "qt" in relative.parts[:-1]


def in_linux_folder(relative):
    return "linux" in relative.parts[:-1]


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
            if header in LINUX_HEADERS and not in_linux_folder(relative):
                problems.append(f"{where}: Linux header <{header}> outside a linux/ folder")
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


def unit_of(relative):
    """A header and its source file are one unit: "display/anim_area" for both."""
    return relative.with_suffix("").as_posix()


def include_edges(path, relative, edges):
    own = unit_of(relative)
    subsystem = relative.parts[0]
    text = path.read_text(encoding="utf-8", errors="replace")
    for line in text.splitlines():
        match = INCLUDE.match(line)
        if not match or match.group(1) != '"':
            continue
        header = pathlib.PurePosixPath(match.group(2))
        if header.parts[0] != subsystem:
            continue
        target = unit_of(header)
        if target != own:
            edges.setdefault(own, set()).add(target)


def check_cycles(edges, problems):
    """Every cycle of includes among the units of one subsystem, each reported once."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    components = []
    counter = [0]

    def visit(unit):
        # Tarjan's strongly connected components, with an explicit stack of iterators.
        work = [(unit, iter(sorted(edges.get(unit, ()))))]
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    components.append(sorted(component))

    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    for component in sorted(components):
        subsystem = component[0].split("/", 1)[0]
        names = ", ".join(f"src/{unit}" for unit in component)
        problems.append(f"src/{subsystem}: include cycle among {names}")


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
    edges = {}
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
        include_edges(path, relative, edges)
    check_cycles(edges, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-levels: {len(problems)} violation(s) of the level order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
