#!/usr/bin/env python3
"""The completion scripts at work: what bash and fish offer for a table of command lines in a
folder of sample files, and that the zsh scripts parse.

usage: check_completions.py COMPLETION-DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

COMPLETIONS = os.path.abspath(sys.argv[1])
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"

FILES = ["walk.tmb", "old.INI", "a.gif", "b.PNG", "sheet.pcx", "notes.txt"]
PICTURES = {"b.PNG", "sheet.pcx", "sub"}
CASES = [
    ("tamblin-cli ex", {"export"}),
    ("tamblin-cli s", {"settings"}),
    ("tamblin-cli export ", {"walk.tmb", "old.INI", "sub"}),  # settings files first
    ("tamblin-cli export walk.tmb ", {"a.gif", "b.PNG", "sub"}),  # then what it can write
    ("tamblin-cli export --ticks 3 walk.tmb ", {"a.gif", "b.PNG", "sub"}),
    ("tamblin-cli export walk.tmb a.gif ", set()),
    ("tamblin-cli export --", {"--help", "--ticks", "--watch"}),
    ("tamblin-cli frames --policy ", {"0", "1", "2", "3"}),
    ("tamblin-cli frames --orientation ", {"top-down", "bottom-up"}),
    ("tamblin-cli frames --out ", {"sub"}),
    ("tamblin-cli decode ", PICTURES),
    ("tamblin-cli thumbnail ", {"walk.tmb", "old.INI"} | PICTURES),
    ("tamblin-cli thumbnail walk.tmb ", {"b.PNG", "sub"}),
    ("tamblin ", {"walk.tmb", "old.INI"} | PICTURES),
    ("tamblin --play ", {"walk.tmb", "old.INI"} | PICTURES),
    ("tamblin --", {"--help", "--play", "--version"}),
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


def offered(output):
    return {line.split("\t")[0].rstrip("/") for line in output.splitlines() if line.strip()}


def main():
    problems = []
    folder = tempfile.mkdtemp(prefix="tamblin-completion-")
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
            }
            for shell, command in runs.items():
                done = subprocess.run(command, cwd=folder, capture_output=True, text=True,
                                      timeout=60)
                got = offered(done.stdout)
                if done.returncode != 0 or done.stderr.strip() or got != expected:
                    problems.append(f"{shell} on '{line}': offered {sorted(got)}, expected "
                                    f"{sorted(expected)} {done.stderr.strip()}")
        for program in ("tamblin", "tamblin-cli"):
            done = subprocess.run(["zsh", "-n", os.path.join(COMPLETIONS, "zsh", "_" + program)],
                                  capture_output=True, text=True, timeout=60)
            if done.returncode != 0:
                problems.append(f"zsh cannot read _{program}: {done.stderr.strip()}")
    finally:
        shutil.rmtree(folder)
    for problem in problems:
        print(problem)
    print(f"{len(CASES) * 2 + 2 - len(problems)} passed, {len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
