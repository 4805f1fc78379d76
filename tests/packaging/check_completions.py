#!/usr/bin/env python3
"""The completion scripts at work: what bash, zsh and fish offer for a table of command lines in
a folder of sample files.

usage: check_completions.py COMPLETION-DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

COMPLETIONS = os.path.abspath(sys.argv[1])
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"

FILES = ["walk.tmb", "old.INI", "a.gif", "b.PNG", "sheet.pcx", "notes.txt", "run.aseprite"]
PICTURES = {"b.PNG", "sheet.pcx", "run.aseprite", "sub"}
CASES = [
    ("tamblin-cli ex", {"export"}),
    ("tamblin-cli s", {"settings"}),
    ("tamblin-cli export ", {"walk.tmb", "old.INI", "sub"}),  # settings files first
    ("tamblin-cli export walk.tmb ", {"a.gif", "b.PNG", "sub"}),  # then what it can write
    ("tamblin-cli export --ticks 3 walk.tmb ", {"a.gif", "b.PNG", "sub"}),
    ("tamblin-cli export walk.tmb a.gif ", set()),
    ("tamblin-cli export --", {"--help", "--onion", "--quality", "--ticks", "--watch"}),
    ("tamblin-cli export --quality ", set()),
    ("tamblin-cli frames --policy ", {"0", "1", "2", "3", "4"}),
    ("tamblin-cli contact --policy ", {"0", "1", "2", "3", "4"}),
    ("tamblin-cli frames --orientation ", {"top-down", "bottom-up"}),
    ("tamblin-cli frames --out ", {"sub"}),
    ("tamblin-cli decode ", PICTURES),
    ("tamblin-cli thumbnail ", {"walk.tmb", "old.INI"} | PICTURES),
    ("tamblin-cli thumbnail walk.tmb ", {"b.PNG", "sub"}),
    ("tamblin ", {"walk.tmb", "old.INI"} | PICTURES),
    ("tamblin --play ", {"walk.tmb", "old.INI"} | PICTURES),
    ("tamblin --", {"--help", "--play", "--version", "--background", "--size", "--zoom", "--grid",
                    "--margin", "--spacing", "--count", "--tag", "--layers"}),
]

BASH = r"""
source "$1"
source "$2"
line=$3
read -ra COMP_WORDS <<< "$line"
[[ $line == *" " ]] && COMP_WORDS+=("")
COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
"_${COMP_WORDS[0]//-/_}"
printf '%s\n' "${COMPREPLY[@]}"
"""


# zsh completes only inside its line editor: an interactive zsh on a pseudo-terminal gets the
# line and a Tab, and compadd, wrapped, writes down every match it is given.
ZSH = r"""
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; unsetopt BEEP"
zpty -w z 'compadd() { local -a got; builtin compadd -O got "$@"; print -rl -- $got >> '$3'; builtin compadd "$@"; }'
zpty -w z "print -r -- READY"
zpty -r z line '*READY*'
zpty -r z line '*READY*'
zpty -w -n z "$2"$'\t'
for i in {1..50}; do
  while zpty -r -t z chunk; do :; done
  [[ -s $3 ]] && sleep 0.2 && break
  sleep 0.1
done
zpty -d z
"""


def offered(output, expected):
    got = {line.split("\t")[0].rstrip("/") for line in output.splitlines() if line.strip()}
    # Options offered where an argument may stand are no fault, unless options were asked for.
    if not any(word.startswith("-") for word in expected):
        got = {word for word in got if not word.startswith("-")}
    return got


def main():
    problems = []
    folder = tempfile.mkdtemp(prefix="tamblin-completion-")
    matches_folder = tempfile.mkdtemp(prefix="tamblin-zsh-matches-")
    matches = os.path.join(matches_folder, "matches")
    try:
        for name in FILES:
            open(os.path.join(folder, name), "w").close()
        os.mkdir(os.path.join(folder, "sub"))
        for line, expected in CASES:
            program = line.split()[0]
            runs = {
                "bash": ["bash", "-c", BASH, "bash", BASH_COMPLETION,
                         os.path.join(COMPLETIONS, "bash", program), line],
                "fish": ["fish", "--no-config", "-c",
                         f"source {os.path.join(COMPLETIONS, 'fish', program + '.fish')}; "
                         f"complete -C{subprocess.list2cmdline([line])}"],
                "zsh": ["zsh", "-f", "-c", ZSH, "zsh", os.path.join(COMPLETIONS, "zsh"), line,
                        matches],
            }
            for shell, command in runs.items():
                done = subprocess.run(command, cwd=folder, capture_output=True, text=True,
                                      timeout=60)
                output = done.stdout
                if shell == "zsh":
                    output = ""
                    if os.path.exists(matches):
                        with open(matches, encoding="utf-8") as written:
                            output = written.read()
                        os.remove(matches)
                got = offered(output, expected)
                if done.returncode != 0 or done.stderr.strip() or got != expected:
                    problems.append(f"{shell} on '{line}': offered {sorted(got)}, expected "
                                    f"{sorted(expected)} {done.stderr.strip()}")
    finally:
        shutil.rmtree(folder)
        shutil.rmtree(matches_folder)
    for problem in problems:
        print(problem)
    print(f"{len(CASES) * 3 - len(problems)} passed, {len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
