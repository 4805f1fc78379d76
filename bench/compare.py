#!/usr/bin/env python3
"""Ours against SDL on the standard workload: medians, minimums and their ratio per pair.

Runs tamblin-bench with repetitions (or reads the JSON it wrote before) and prints one line per
pair of cases with the median and minimum time of each, the ratio of the medians and of the
minimums, and the target that ratio is held to. Ratios are only meaningful within one run.

  bench/compare.py [--binary PATH] [--json FILE] [--repetitions N] [--cpu N] [-- extra args]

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

# (ours, theirs, largest ratio ours / theirs that meets the target)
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


def run_binary(binary, repetitions, cpu, extra):
    command = [
        binary,
        f"--benchmark_repetitions={repetitions}",
        "--benchmark_format=json",
        # Repetitions of all cases in random order: a slow spell of the machine then spreads
        # over both sides of a pair instead of landing on one.
        "--benchmark_enable_random_interleaving=true",
    ] + extra
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    result = subprocess.run(command, stdout=subprocess.PIPE, check=False, text=True)
    if result.returncode != 0:
        sys.exit(f"compare.py: {' '.join(command)} failed with status {result.returncode}")
    return json.loads(result.stdout)


def collect(report):
    """Per case: the real times of its repetitions in ns, or the error that skipped it."""
    times, errors = {}, {}
    for entry in report.get("benchmarks", []):
        if entry.get("run_type", "iteration") != "iteration":
            continue  # the aggregates are recomputed from the repetitions
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            errors[name] = entry.get("error_message", "error")
            continue
        scale = UNITS[entry.get("time_unit", "ns")]
        times.setdefault(name, []).append(entry["real_time"] * scale)
    return times, errors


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
    parser.add_argument("--cpu", type=int, help="pin the run to this core with taskset")
    parser.add_argument("extra", nargs="*", help="further arguments for the binary")
    args = parser.parse_args()

    if args.json:
        with open(args.json, encoding="utf-8") as handle:
            report = json.load(handle)
    else:
        report = run_binary(args.binary, args.repetitions, args.cpu, args.extra)
    times, errors = collect(report)

    header = (f"{'ours':46} {'median':>11} {'min':>11}   {'SDL / reference':50} "
              f"{'median':>11} {'min':>11}  {'ratio med':>9} {'ratio min':>9}  target")
    print(header)
    print("-" * len(header))
    missed = 0
    for ours, theirs, target in PAIRS:
        absent = [n for n in (ours, theirs) if n not in times]
        if absent:
            why = "; ".join(f"{n}: {errors.get(n, 'not in the report')}" for n in absent)
            print(f"{ours:46} {'-':>11} {'-':>11}   {theirs:50} {'-':>11} {'-':>11}  "
                  f"{'-':>9} {'-':>9}  <= {target:.2f}x  skipped ({why})")
            continue
        a, b = times[ours], times[theirs]
        ratio_median = statistics.median(a) / statistics.median(b)
        ratio_min = min(a) / min(b)
        verdict = "met" if ratio_median <= target else "MISSED"
        if verdict == "MISSED":
            missed += 1
        print(f"{ours:46} {show(statistics.median(a))} {show(min(a))}   {theirs:50} "
              f"{show(statistics.median(b))} {show(min(b))}  {ratio_median:8.2f}x "
              f"{ratio_min:8.2f}x  <= {target:.2f}x  {verdict}")
    for name in ALONE:
        if name in times:
            print(f"{name:46} {show(statistics.median(times[name]))} {show(min(times[name]))}")
        else:
            print(f"{name:46} skipped ({errors.get(name, 'not in the report')})")
    repetitions = {len(v) for v in times.values()}
    print(f"\nrepetitions per case: {sorted(repetitions)}; targets judged on the median ratio")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
