#!/usr/bin/env python3
"""The man pages, the completion table and the completion scripts against what the programs say.

Every option that a --help names must be documented in the man page (in the program's OPTIONS
or in its subcommand's section) and be in the completion table and in every completion script;
every subcommand of "tamblin-cli --help" must have its man section and its completions; nothing
may be documented or completed that --help no longer names; and the settings keys of tamblin(1)
must be the ones the program reads, with the defaults it gives them.

usage: check_docs.py SOURCE-DIR COMPLETION-DIR CLI [GUI]"""

import os
import re
import subprocess
import sys

SOURCE, COMPLETIONS, CLI = sys.argv[1:4]
GUI = sys.argv[4] if len(sys.argv) > 4 else None
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
from completion_table import FILE_KINDS, read_table, with_help  # noqa: E402

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*")
problems = []


def run(*arguments):
    done = subprocess.run(arguments, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        problems.append(f"'{' '.join(arguments)}' ended with {done.returncode}")
    return done.stdout


def man_sections(name):
    """The man page's source as {heading: text}: "# X" headings and "## Y" subsections."""
    with open(os.path.join(SOURCE, "data", "man", name + ".1.scd"), encoding="utf-8") as page:
        text = page.read().replace("\\_", "_")
    sections, heading = {}, ""
    for line in text.splitlines():
        match = re.match(r"#{1,2} (.*)", line)
        if match:
            heading = match.group(1).strip()
            sections[heading] = ""
        else:
            sections[heading] = sections.get(heading, "") + line + "\n"
    return sections


def documented(text):
    """The options a man section describes: the ones that open a line of its own in bold."""
    return set(re.findall(r"^\*(--[a-z][a-z0-9-]*)\*", text, re.M))


def compare(what, named, have, where):
    for option in sorted(named - have):
        problems.append(f"{where} lacks {option}, which {what} names")
    for option in sorted(have - named):
        problems.append(f"{where} has {option}, which {what} does not name")


programs = {program.name: program for program in read_table(
    os.path.join(SOURCE, "data", "completion", "commands.txt"))}


def scripts_of(program):
    name = program.name
    files = {"bash": f"bash/{name}", "zsh": f"zsh/_{name}", "fish": f"fish/{name}.fish"}
    texts = {}
    for shell, path in files.items():
        with open(os.path.join(COMPLETIONS, path), encoding="utf-8") as script:
            texts[shell] = script.read()
    return texts


def check_scripts(program, command, options):
    """Each shell's script completes the subcommand's name and each of its options."""
    texts = scripts_of(program)
    for shell, text in texts.items():
        where = f"the {shell} completion of {program.name}"
        if command and not re.search(rf"(?<![\w-]){re.escape(command)}(?![\w-])", text):
            problems.append(f"{where} lacks the command {command}")
        for option in options:
            pattern = rf"-l {option[2:]}\b" if shell == "fish" else rf"{re.escape(option)}(?![\w-])"
            if not re.search(pattern, text):
                problems.append(f"{where} lacks {option}" + (f" of {command}" if command else ""))


# tamblin: its own options.
if GUI:
    program = programs.get("tamblin")
    if program is None:
        problems.append("the completion table lacks the program tamblin")
    else:
        named = set(OPTION.findall(run(GUI, "--help")))
        compare("'tamblin --help'", named, documented(man_sections("tamblin").get("OPTIONS", "")),
                "tamblin(1), OPTIONS,")
        compare("'tamblin --help'", named, {o.name for o in program.top.options},
                "the completion table of tamblin")
        check_scripts(program, None, sorted(named))

# tamblin-cli: its subcommands and each one's options.
program = programs.get("tamblin-cli")
if program is None:
    problems.append("the completion table lacks the program tamblin-cli")
else:
    usage = run(CLI, "--help")
    listed = re.search(r"^commands:\n((?:  .*\n)+)", usage, re.M)
    commands = [line.split()[0] for line in listed.group(1).splitlines()] if listed else []
    if not commands:
        problems.append("'tamblin-cli --help' lists no commands")
    sections = man_sections("tamblin-cli")
    table = {command.name: command for command in program.commands}
    for name in sorted(set(table) - set(commands)):
        problems.append(f"the completion table has the command {name}, which "
                        "'tamblin-cli --help' does not list")
    for name in sorted(set(s for s in sections if re.fullmatch(r"[a-z-]+", s)) - set(commands)):
        problems.append(f"tamblin-cli(1) has a section {name}, which 'tamblin-cli --help' "
                        "does not list")
    # The command lines name the commands' options; the program's own are the rest.
    own = usage.replace(listed.group(1), "") if listed else usage
    compare("'tamblin-cli --help'", set(OPTION.findall(own)),
            {o.name for o in program.top.options}, "the completion table of tamblin-cli")
    compare("'tamblin-cli --help'", set(OPTION.findall(own)), documented(sections.get("OPTIONS", "")),
            "tamblin-cli(1), OPTIONS,")
    check_scripts(program, None, sorted(o.name for o in program.top.options))
    for name in commands:
        named = set(OPTION.findall(run(CLI, name, "--help"))) - {"--help"}
        if name not in sections:
            problems.append(f"tamblin-cli(1) lacks a section for the command {name}")
        else:
            compare(f"'tamblin-cli {name} --help'", named, documented(sections[name]),
                    f"tamblin-cli(1), section {name},")
        if name not in table:
            problems.append(f"the completion table lacks the command {name}")
            continue
        have = {o.name for o in with_help(table[name])} - {"--help"}
        compare(f"'tamblin-cli {name} --help'", named, have,
                f"the completion table of tamblin-cli {name}")
        check_scripts(program, name, sorted(named | {"--help"}))

# The playback keys: the ones "tamblin --help" lists, each line's keys, are the KEYS of tamblin(1).
if GUI is not None:
    usage = run(GUI, "--help")
    listed = re.search(r"^Keys during playback:\n((?:  .*\n)+)", usage, re.M)
    helped = set()
    for line in (listed.group(1).splitlines() if listed else []):
        if not line.startswith("   "):
            helped.add(re.split(r"\s{2,}", line.strip())[0])
    if not helped:
        problems.append("'tamblin --help' lists no playback keys")
    keys_man = man_sections("tamblin").get("KEYS", "")
    manual_keys = {", ".join(name.replace("\\\\", "\\") for name in re.findall(r"\*([^*]+)\*", line))
                   for line in keys_man.splitlines() if line.startswith("*")}
    for keys in sorted(helped - manual_keys):
        problems.append(f"tamblin(1), KEYS, lacks {keys}, which 'tamblin --help' lists")
    for keys in sorted(manual_keys - helped):
        problems.append(f"tamblin(1), KEYS, has {keys}, which 'tamblin --help' does not list")

# The picture endings: the completions and the man pages name the ones the reader table has,
# which "tamblin-cli decode --help" lists, every spelling of each.
decode_help = " ".join(run(CLI, "decode", "--help").split())
listed = re.search(r"reader chosen by PICTURE's [a-z ]+\(([^)]*)\)", decode_help)
if not listed:
    problems.append("'tamblin-cli decode --help' lists no picture endings")
else:
    spellings = [word.strip() for word in listed.group(1).split(",")]
    # The completions name endings without their dot (".aseprite" completes as *.aseprite).
    endings = list(dict.fromkeys(word.lower().lstrip(".") for word in spellings))
    if FILE_KINDS["picture"] != endings:
        problems.append(f"the completion kind picture completes {FILE_KINDS['picture']}, the "
                        f"readers take {endings}")
    for kind in ("sheet", "playable"):
        for ending in sorted(set(endings) - set(FILE_KINDS[kind])):
            problems.append(f"the completion kind {kind} lacks the picture ending {ending}")
    decode_man = " ".join(man_sections("tamblin-cli").get("decode", "").split())
    manual = re.search(r"of _PICTURE_ \(([^)]*)\)", decode_man)
    if not manual or re.findall(r"\*([^*]+)\*", manual.group(1)) != spellings:
        problems.append(f"tamblin-cli(1), section decode, does not list the endings {spellings}")
    names = re.search(r"Runs the (.*?) reader chosen", decode_help)
    info_man = " ".join(man_sections("tamblin-cli").get("info", "").split())
    if names and f"header facts of a {names.group(1)} file" not in info_man:
        problems.append(f"tamblin-cli(1), section info, does not name the formats {names.group(1)}")
    gui_man = " ".join(man_sections("tamblin").get("DESCRIPTION", "").split())
    written = list(dict.fromkeys(word.lower() for word in spellings))  # with their dots
    ending_list = ", ".join(f"*{e}*" for e in written[:-1]) + f" or *{written[-1]}*"
    if f"a name ending in {ending_list}" not in gui_man:
        problems.append(f"tamblin(1), DESCRIPTION, does not name the endings {ending_list}")

# The settings keys: "tamblin-cli settings" of a missing file prints every key with its default.
defaults = {}
section = ""
for line in run(CLI, "settings", os.path.join(COMPLETIONS, "no-such-settings-file.tmb")).splitlines():
    if line.startswith("["):
        section = line
    elif "=" in line:
        key, _, value = line.partition("=")
        defaults[(section, key)] = value
manual = {}
for heading, text in man_sections("tamblin").items():
    if re.fullmatch(r"\[\w+\]", heading):
        for key, value in re.findall(r"\*(\w+)=([^*]*)\*", text):
            manual[(heading, key)] = value
if not defaults:
    problems.append("'tamblin-cli settings' of a missing file printed no keys")
for section, key in sorted(set(defaults) - set(manual)):
    problems.append(f"tamblin(1) lacks the settings key {section} {key}")
for section, key in sorted(set(manual) - set(defaults)):
    problems.append(f"tamblin(1) has the settings key {section} {key}, which the program "
                    "does not read")
for entry in sorted(set(defaults) & set(manual)):
    if defaults[entry] != manual[entry]:
        problems.append(f"tamblin(1) gives {entry[0]} {entry[1]} the default '{manual[entry]}', "
                        f"the program '{defaults[entry]}'")

for problem in problems:
    print(problem)
if not problems:
    print("the man pages and the completions name every option and command that --help names")
sys.exit(1 if problems else 0)
