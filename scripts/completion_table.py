"""Reads data/completion/commands.txt, the table of programs, subcommands, arguments and options
from which the shell completions are made and against which the man pages are checked."""

import re
from dataclasses import dataclass, field

# The file endings each kind of argument completes (folders are always offered as well, to
# walk into; for animation-out a folder is also a place to write to). "folder" completes
# folders only, "none" nothing (a number or a name).
FILE_KINDS = {
    "settings": ["tmb", "ini"],
    "picture": ["pcx", "bmp", "png", "aseprite", "ase"],
    "sheet": ["pcx", "bmp", "png", "json", "aseprite", "ase"],
    "playable": ["tmb", "ini", "pcx", "bmp", "png", "json", "aseprite", "ase"],
    "image-out": ["ppm", "png"],
    "png": ["png"],
    "json": ["json"],
    "animation-out": ["gif", "png", "apng", "webp"],
}
OTHER_KINDS = {"folder", "none"}


@dataclass
class Option:
    name: str  # with its dashes: --ticks
    kind: str | None  # None: takes no value
    description: str


@dataclass
class Command:
    name: str | None  # None: the program's own options and arguments
    description: str = ""
    args: list[str] = field(default_factory=list)
    repeats: bool = False  # the last argument kind repeats
    options: list[Option] = field(default_factory=list)


@dataclass
class Program:
    name: str
    top: Command = field(default_factory=lambda: Command(None))
    commands: list[Command] = field(default_factory=list)


def check_kind(kind, where):
    if kind in FILE_KINDS or kind in OTHER_KINDS or "|" in kind:
        return kind
    raise ValueError(f"{where}: unknown kind '{kind}'")


def read_table(path):
    programs = []
    current = None
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            where = f"{path}:{number}"
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            word, _, rest = line.partition(" ")
            rest = rest.strip()
            if word == "program":
                programs.append(Program(rest))
                current = programs[-1].top
            elif current is None:
                raise ValueError(f"{where}: '{word}' before any program")
            elif word == "command":
                name, _, description = rest.partition(" ")
                current = Command(name, description.strip())
                programs[-1].commands.append(current)
            elif word == "args":
                kinds = rest.split()
                if kinds and kinds[-1].endswith("..."):
                    kinds[-1] = kinds[-1][:-3]
                    current.repeats = True
                current.args = [check_kind(kind, where) for kind in kinds]
            elif word == "option":
                written, _, description = rest.partition(" ")
                name, _, kind = written.partition("=")
                if not re.fullmatch(r"--[a-z][a-z0-9-]*", name):
                    raise ValueError(f"{where}: '{name}' is no long option")
                current.options.append(
                    Option(name, check_kind(kind, where) if kind else None, description.strip())
                )
            else:
                raise ValueError(f"{where}: unknown line '{word}'")
    return programs


def with_help(command):
    """The command's options, with the --help that every subcommand takes."""
    options = list(command.options)
    if not any(option.name == "--help" for option in options):
        options.append(Option("--help", None, "show the help"))
    return options
