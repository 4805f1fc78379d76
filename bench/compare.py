#!/usr/bin/env python3
"""Ours against SDL and against the floors on the standard workload: ratios with their spread.

Runs tamblin-bench with repetitions (or reads the JSON it wrote before) and prints one line per
pair of cases: the median and minimum time of each, the ratio of the medians, the spread of
that ratio over the repetitions (the lowest and highest ratio of one repetition of ours to the
same repetition of the other case, and the coefficient of variation of each side), and the
target the ratio is held to. A target is judged on the ratio of the medians; where the spread
reaches past the target the line says so, since such a verdict does not hold from run to run.
Ratios are only meaningful within one run.

The run is pinned to one core (the last one this process may use, or --cpu N), so that the
scheduler does not move it between cores mid-case; --no-pin leaves it free.

  bench/compare.py [--binary PATH] [--json FILE] [--repetitions N] [--cpu N | --no-pin]
                   [-- extra args]

Exit status 0 when every pair present meets its target, 1 when one misses, 2 on usage errors.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

POSITIONS = ["unclipped", "clip_left_top", "clip_right_bottom"]
FILES = [
    ("ReadPCX", "picture_640x480_8bit_rle.pcx", 0.25),
    ("ReadBMP", "picture_640x480_8bit_rle8.bmp", 0.25),
    ("ReadBMP", "picture_640x480_8bit_rle8_absolute.bmp", 0.25),
    ("ReadBMP", "picture_640x480_8bit.bmp", 1.0),
    ("ReadBMP", "picture_640x480_24bit.bmp", 1.0),
    ("ReadPNG", "picture_640x480_8bit.png", 0.5),
    ("ReadPNG", "picture_640x480_rgb.png", 0.5),
    ("ReadPNG", "picture_640x480_rgba.png", 0.5),
]

# The PNG files against the floor of reading them, Inflate/<file>: (file, target for ReadPNG).
PNG_FLOORS = [
    ("picture_640x480_8bit.png", 1.5),
    ("picture_640x480_rgb.png", 2.0),
    ("picture_640x480_rgba.png", 2.0),
    ("sprite_96x128_rgba.png", None),
]
# PNG files of at most 256 colours, whose loading to a palette picture is reported against the
# same floor (its target is the floor plus one pass over the pixels).
LOAD_TO_PALETTE = ["picture_640x480_8bit.png", "sprite_96x128_rgba.png"]

# (ours, theirs, largest ratio ours / theirs that meets the target, or None: reported only)
PAIRS = (
    [(f"BlitObject/packed/{p}", f"SDL/blit_key_rle/{p}", 1.0) for p in POSITIONS]
    + [(f"BlitObject/plain/{p}", f"SDL/blit_key/{p}", 0.5) for p in POSITIONS]
    + [
        ("BlitBackground/own/unclipped", "memcpy_rows", 1.5),
        ("BlitBackground/block/unclipped", "memcpy_rows", 1.5),
        ("PresentRect/1x", "SDL/present_1x", 1.0),
        ("PresentRect/2x", "SDL/present_2x", 0.5),
    ]
    + [(f"PresentRect/{n}x", f"FillOutput/{n}x", 2.0) for n in range(3, 9)]
    + [(f"{reader}/{name}", f"SDL/decode/{name}", target) for reader, name, target in FILES]
    + [("HalftoneFrom24/640x480", "SDL/convert_24_to_8/640x480", 1.0)]
    + [(f"ReadPNG/{name}", f"Inflate/{name}", target) for name, target in PNG_FLOORS]
    + [(f"LoadPicture/{name}", f"Inflate/{name}", None) for name in LOAD_TO_PALETTE]
    # True colour.
    + [(f"BlitObject32/packed/{p}", f"SDL/blit_blend/{p}", 0.5) for p in POSITIONS]
    + [(f"BlitObject32/packed/{p}", f"Pixman/over/{p}", 1.0) for p in POSITIONS]
    + [(f"BlitObject32/plain/{p}", f"Pixman/over/{p}", 1.0) for p in POSITIONS]
    + [
        ("BlitBackground32/unclipped", "memcpy_rows32", 1.5),
        ("PresentRect32/1x", "SDL/present32_1x", 1.0),
    ]
    + [(f"PresentRect32/{n}x", f"FillOutput/{n}x", 2.0) for n in range(2, 9)]
)
ALONE = [
    "StepAnimation/workload",
    "CutGrid/4096x4096/64x64/packed",
    "CutGrid/4096x4096/64x64/plain",
]

UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def default_binary():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for build in ("build/bench", "build/release"):
        path = os.path.join(root, build, "bench", "tamblin-bench")
        if os.path.exists(path):
            return path
    return os.path.join(root, "build", "bench", "bench", "tamblin-bench")


def pinned_core(requested):
    """The core to pin the run to: the one asked for, else the last one this process may use."""
    if requested is not None:
        return requested
    return max(os.sched_getaffinity(0))


def run_binary(binary, repetitions, core, extra):
    command = [
        binary,
        f"--benchmark_repetitions={repetitions}",
        "--benchmark_format=json",
        # Repetitions of all cases in random order: a slow spell of the machine then spreads
        # over both sides of a pair instead of landing on one.
        "--benchmark_enable_random_interleaving=true",
    ] + extra

    def pin():
        if core is not None:
            os.sched_setaffinity(0, {core})

    if core is not None:
        print(f"pinned to core {core}", file=sys.stderr)
    result = subprocess.run(command, stdout=subprocess.PIPE, check=False, text=True,
                            preexec_fn=pin)
    if result.returncode != 0:
        sys.exit(f"compare.py: {' '.join(command)} failed with status {result.returncode}")
    return json.loads(result.stdout)


def collect(report):
    """Per case: the real time in ns of each repetition (by repetition index), or the error that
    skipped it."""
    times, errors = {}, {}
    for entry in report.get("benchmarks", []):
        if entry.get("run_type", "iteration") != "iteration":
            continue  # the aggregates are recomputed from the repetitions
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            errors[name] = entry.get("error_message", "error")
            continue
        scale = UNITS[entry.get("time_unit", "ns")]
        runs = times.setdefault(name, {})
        runs[entry.get("repetition_index", len(runs))] = entry["real_time"] * scale
    return times, errors


def cv(values):
    """Coefficient of variation in per cent (0 for a single value)."""
    if len(values) < 2:
        return 0.0
    return 100.0 * statistics.stdev(values) / statistics.mean(values)


def spread(a, b):
    """Lowest and highest ratio of a repetition of `a` to the same repetition of `b`."""
    ratios = [a[i] / b[i] for i in a if i in b and b[i] > 0]
    return (min(ratios), max(ratios)) if ratios else (float("nan"), float("nan"))


def show(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:8.3f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:8.2f} us"
    return f"{ns:8.1f} ns"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=default_binary())
    parser.add_argument("--json", help="read this JSON report instead of running the binary")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--cpu", type=int, help="pin the run to this core (default: the last "
                        "core this process may use)")
    parser.add_argument("--no-pin", action="store_true", help="do not pin the run to a core")
    parser.add_argument("extra", nargs="*", help="further arguments for the binary")
    args = parser.parse_args()
    if args.no_pin and args.cpu is not None:
        parser.error("--cpu and --no-pin exclude each other")

    if args.json:
        with open(args.json, encoding="utf-8") as handle:
            report = json.load(handle)
    else:
        core = None if args.no_pin else pinned_core(args.cpu)
        report = run_binary(args.binary, args.repetitions, core, args.extra)
    times, errors = collect(report)

    header = (f"{'ours':40} {'median':>11} {'min':>11} {'cv':>5}   {'reference':44} "
              f"{'median':>11} {'min':>11} {'cv':>5}  {'ratio':>7}  {'spread':>13}  target")
    print(header)
    print("-" * len(header))
    missed = 0
    for ours, theirs, target in PAIRS:
        goal = f"<= {target:.2f}x" if target is not None else "reported"
        absent = [n for n in (ours, theirs) if n not in times]
        if absent:
            why = "; ".join(f"{n}: {errors.get(n, 'not in the report')}" for n in absent)
            print(f"{ours:40} {'-':>11} {'-':>11} {'-':>5}   {theirs:44} {'-':>11} {'-':>11} "
                  f"{'-':>5}  {'-':>7}  {'-':>13}  {goal}  skipped ({why})")
            continue
        a, b = times[ours], times[theirs]
        a_values, b_values = list(a.values()), list(b.values())
        ratio = statistics.median(a_values) / statistics.median(b_values)
        low, high = spread(a, b)
        verdict = ""
        if target is not None:
            verdict = "met" if ratio <= target else "MISSED"
            if low <= target < high:
                verdict += " (spread crosses the target)"
            if ratio > target:
                missed += 1
        print(f"{ours:40} {show(statistics.median(a_values))} {show(min(a_values))} "
              f"{cv(a_values):4.1f}%   {theirs:44} {show(statistics.median(b_values))} "
              f"{show(min(b_values))} {cv(b_values):4.1f}%  {ratio:6.2f}x  "
              f"{low:5.2f}-{high:5.2f}x  {goal}  {verdict}")
    for name in ALONE:
        if name in times:
            values = list(times[name].values())
            print(f"{name:40} {show(statistics.median(values))} {show(min(values))} "
                  f"{cv(values):4.1f}%")
        else:
            print(f"{name:40} skipped ({errors.get(name, 'not in the report')})")
    repetitions = {len(v) for v in times.values()}
    print(f"\nrepetitions per case: {sorted(repetitions)}; ratio = ratio of the medians (the "
          "target is judged on it); spread = lowest and highest ratio of one repetition to the "
          "same repetition of the reference; cv = coefficient of variation of the repetitions")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
