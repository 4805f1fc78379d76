#!/usr/bin/env python3
"""Makes the bash, zsh and fish completions of every program in the completion table.

usage: make-completions.py TABLE OUT-DIR
writes OUT-DIR/bash/NAME, OUT-DIR/zsh/_NAME and OUT-DIR/fish/NAME.fish for each program."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from completion_table import FILE_KINDS, read_table, with_help  # noqa: E402

HEADER = "{comment} {shell} completion for {name}, made by scripts/make-completions.py from\n" \
         "{comment} data/completion/commands.txt: change the table, not this file.\n"


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def ident(name):
    return "_" + name.replace("-", "_")


def commands_of(program):
    """The program's own level (None) and its subcommands, each with its options."""
    return [program.top] + program.commands


# --- bash -----------------------------------------------------------------------------------

def bash(program):
    fn = ident(program.name)
    out = [HEADER.format(comment="#", shell="bash", name=program.name)]
    out.append(f"{fn}_kind() {{\n  case $1 in\n")
    for kind, endings in FILE_KINDS.items():
        out.append(f"    {kind}) _filedir {quote('|'.join(endings))} ;;\n")
    out.append("    folder) _filedir -d ;;\n    none) ;;\n")
    out.append('    *) mapfile -t COMPREPLY < <(compgen -W "${1//|/ }" -- "$cur") ;;\n')
    out.append("  esac\n}\n\n")

    out.append(f"{fn}() {{\n  local cur prev words cword\n  _init_completion || return\n")
    out.append("  local first=1 options='' valued='' repeats=0\n  local -a args=()\n")
    names = [c.name for c in program.commands]
    if names:
        top_options = " ".join(o.name for o in program.top.options)
        words = " ".join(names + [top_options])
        out.append("  if ((cword == 1)); then\n")
        out.append(f'    mapfile -t COMPREPLY < <(compgen -W {quote(words)} -- "$cur")\n')
        out.append("    return\n  fi\n  first=2\n  case ${words[1]} in\n")
        for command in program.commands:
            out.append(f"    {command.name})\n{bash_command(command, '      ')}      ;;\n")
        out.append("    *) return ;;\n  esac\n")
    else:
        out.append(bash_command(program.top, "  "))
    # The value of an option: only the options of the command under way count.
    if names:
        out.append('  case "${words[1]} $prev" in\n')
        for command in program.commands:
            for option in command.options:
                if option.kind:
                    out.append(f"    {quote(command.name + ' ' + option.name)}) {fn}_kind "
                               f"{quote(option.kind)}; return ;;\n")
    else:
        out.append("  case $prev in\n")
        for option in program.top.options:
            if option.kind:
                out.append(f"    {option.name}) {fn}_kind {quote(option.kind)}; return ;;\n")
    out.append("  esac\n")
    out.append('  if [[ $cur == -* ]]; then\n'
               '    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")\n'
               "    return\n  fi\n")
    out.append("  # Which positional argument the word under the cursor is.\n"
               "  local i n=0\n  for ((i = first; i < cword; i++)); do\n"
               '    if [[ " $valued " == *" ${words[i]} "* ]]; then\n      i=$((i + 1))\n'
               "    elif [[ ${words[i]} != -* ]]; then\n      n=$((n + 1))\n    fi\n  done\n"
               "  ((repeats && n >= ${#args[@]})) && n=$((${#args[@]} - 1))\n"
               f'  ((n < ${{#args[@]}})) && {fn}_kind "${{args[n]}}"\n}}\n\n')
    out.append(f"complete -F {fn} {program.name}\n")
    return "".join(out)


def bash_command(command, indent):
    options = with_help(command) if command.name else command.options
    lines = [f"{indent}options={quote(' '.join(o.name for o in options))}\n",
             f"{indent}valued={quote(' '.join(o.name for o in options if o.kind))}\n",
             f"{indent}args=({' '.join(quote(k) for k in command.args)})\n",
             f"{indent}repeats={1 if command.repeats else 0}\n"]
    return "".join(lines)


# --- zsh ------------------------------------------------------------------------------------

def zsh_text(text):
    """A description inside an _arguments entry: no brackets or colons of its own."""
    return text.replace("[", "(").replace("]", ")").replace(":", "\\:")


def zsh_action(fn, kind):
    if "|" in kind:
        return "(" + " ".join(kind.split("|")) + ")"
    return "{" + f"{fn}_kind {kind}" + "}"


def zsh_entries(fn, command, with_help_option):
    options = with_help(command) if with_help_option else command.options
    entries = []
    for option in options:
        entry = f"{option.name}[{zsh_text(option.description)}]"
        if option.kind:
            entry += f":{option.kind}:{zsh_action(fn, option.kind)}"
        entries.append(entry)
    for position, kind in enumerate(command.args, 1):
        repeat = command.repeats and position == len(command.args)
        entries.append(f"{'*' if repeat else position}:{kind}:{zsh_action(fn, kind)}")
    return " ".join(quote(entry) for entry in entries)


def zsh(program):
    fn = ident(program.name)
    out = [f"#compdef {program.name}\n", HEADER.format(comment="#", shell="zsh",
                                                       name=program.name), "\n"]
    out.append(f"{fn}_kind() {{\n  case $1 in\n")
    for kind, endings in FILE_KINDS.items():
        both = "|".join(endings + [e.upper() for e in endings])
        out.append(f"    {kind}) _files -g {quote(f'*.({both})(-.)')} ;;\n")
    out.append("    folder) _files -/ ;;\n    none) _message 'a value' ;;\n  esac\n}\n\n")
    out.append(f"{fn}() {{\n  local curcontext=$curcontext state state_descr line ret=1\n"
               "  typeset -A opt_args\n")
    if not program.commands:
        out.append(f"  _arguments -s {zsh_entries(fn, program.top, False)} && ret=0\n"
                   "  return ret\n}\n\n")
    else:
        top = zsh_entries(fn, program.top, False)
        out.append(f"  _arguments -C {top} '1:command:->command' '*::argument:->argument'"
                   " && ret=0\n  case $state in\n    command)\n      local -a commands=(\n")
        for command in program.commands:
            out.append(f"        {quote(command.name + ':' + command.description)}\n")
        out.append("      )\n      _describe -t commands 'command' commands && ret=0\n      ;;\n"
                   "    argument)\n"
                   f"      curcontext=${{curcontext%:*:*}}:{program.name}-$words[1]:\n"
                   "      case $words[1] in\n")
        for command in program.commands:
            out.append(f"        {command.name}) _arguments {zsh_entries(fn, command, True)}"
                       " && ret=0 ;;\n")
        out.append("      esac\n      ;;\n  esac\n  return ret\n}\n\n")
    out.append(f'{fn} "$@"\n')
    return "".join(out)


# --- fish -----------------------------------------------------------------------------------

def fish(program):
    fn = "_" + ident(program.name)
    name = program.name
    out = [HEADER.format(comment="#", shell="fish", name=name), "\n"]
    # The files of a kind that start with the word under the cursor, and every folder (to walk
    # into); a leading ~/ stays as it was typed.
    out.append(f"function {fn}_files --argument-names kind\n    set -l endings\n"
               "    switch $kind\n")
    for kind, endings in FILE_KINDS.items():
        out.append(f"        case {kind}\n            set endings {quote('|'.join(endings))}\n")
    out.append("        case folder\n        case '*'\n            return\n    end\n"
               "    set -l token (commandline -ct)\n    set -l home 0\n"
               "    if test \"$token\" = '~'; or string match -q -- '~/*' $token\n"
               "        set token $HOME(string sub -s 2 -- $token)\n        set home 1\n    end\n"
               "    for path in $token*\n        set -l shown $path\n"
               "        if test $home = 1\n"
               "            set shown '~'(string sub -s (math (string length -- $HOME) + 1) -- $path)\n"
               "        end\n"
               "        if test -d $path\n            echo $shown/\n"
               "        else if test -n \"$endings\"; and string match -qri -- \"\\\\.($endings)\\$\" $path\n"
               "            echo $shown\n        end\n    end\nend\n\n")
    # The kind of the positional argument under the cursor: options and their values skipped.
    out.append(f"function {fn}_argument_is --argument-names kind\n"
               "    set -l tokens (commandline -opc)\n"
               "    set -l first 2\n    set -l valued\n    set -l args\n    set -l repeats 0\n")
    if program.commands:
        out.append("    set first 3\n    switch $tokens[2]\n")
        for command in program.commands:
            out.append(f"        case {command.name}\n{fish_command(command, True)}")
        out.append("        case '*'\n            return 1\n    end\n")
    else:
        out.append(fish_command(program.top, False).replace("            ", "    "))
    out.append("    set -l n 0\n    set -l skip 0\n"
               "    for token in $tokens[$first..-1]\n"
               "        if test $skip = 1\n            set skip 0\n"
               "        else if contains -- $token $valued\n            set skip 1\n"
               "        else if not string match -q -- '-*' $token\n"
               "            set n (math $n + 1)\n        end\n    end\n"
               "    if test $repeats = 1 -a $n -ge (count $args)\n"
               "        set n (math (count $args) - 1)\n    end\n"
               "    set -l at (math $n + 1)\n"
               "    test $n -lt (count $args); and test \"$args[$at]\" = \"$kind\"\nend\n\n")
    out.append(f"complete -c {name} -f\n")
    if program.commands:
        for command in program.commands:
            out.append(f"complete -c {name} -n __fish_use_subcommand -a {command.name}"
                       f" -d {quote(command.description)}\n")
        levels = [(program.top, "__fish_use_subcommand")] + [
            (c, f"'__fish_seen_subcommand_from {c.name}'") for c in program.commands]
    else:
        levels = [(program.top, None)]
    for command, condition in levels:
        options = with_help(command) if command.name else command.options
        when = f" -n {condition}" if condition else ""
        for option in options:
            line = f"complete -c {name}{when} -l {option.name[2:]}"
            if option.kind:
                line += f" -x -a {quote(fish_values(fn, option.kind))}"
            out.append(f"{line} -d {quote(option.description)}\n")
        for kind in sorted(set(command.args)):
            test = f"{fn}_argument_is {quote(kind)}"
            cond = f"{condition.strip(chr(39))}; and {test}" if condition else test
            if command.name is None and program.commands:
                continue  # the program's own level has no positional arguments but commands
            out.append(f"complete -c {name} -n {quote(cond)} -a {quote(fish_values(fn, kind))}\n")
    return "".join(out)


def fish_values(fn, kind):
    return " ".join(kind.split("|")) if "|" in kind else f"({fn}_files {kind})"


def fish_command(command, is_subcommand):
    options = with_help(command) if is_subcommand else command.options
    pad = "            "
    return (f"{pad}set valued {' '.join(o.name for o in options if o.kind)}\n"
            f"{pad}set args {' '.join(command.args)}\n"
            f"{pad}set repeats {1 if command.repeats else 0}\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    table, out_dir = sys.argv[1], sys.argv[2]
    for program in read_table(table):
        for shell, file_name, make in (("bash", program.name, bash),
                                       ("zsh", "_" + program.name, zsh),
                                       ("fish", program.name + ".fish", fish)):
            os.makedirs(os.path.join(out_dir, shell), exist_ok=True)
            with open(os.path.join(out_dir, shell, file_name), "w", encoding="utf-8") as out:
                out.write(make(program))


if __name__ == "__main__":
    main()
