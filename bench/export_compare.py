#!/usr/bin/env python3
"""Our APNG and WebP writers against ffmpeg and img2webp on the samples' animations.

For each sample settings file, tamblin-export-frames renders what `tamblin-cli export` shows
(the prepared area, then one picture per tick) as a sequence of palette PNGs with the wait of
each. Then four programs write that sequence as one animation, each as a whole process timed
from outside over several runs:

  ours APNG     tamblin-export-frames encode apng DIR OUT.png
  ffmpeg APNG   ffmpeg -f apng (image2 at the frames' rate, or the concat demuxer when the
                waits differ; ffmpeg then rounds them to its time base)
  ours WebP     tamblin-export-frames encode webp DIR OUT.webp   (lossless, exact, quality 75)
  img2webp      img2webp -lossless -loop 0 -d WAIT FRAME ...   (its defaults: quality 75)

It prints each file's size and the median wall time, and the ratios ours/theirs against the
targets: APNG at most 0.5 x ffmpeg's size and time, WebP at most 1.0 x img2webp's.

  bench/export_compare.py [--build DIR] [--runs N] [--ticks N] [SAMPLE.tmb ...]

ffmpeg and img2webp are measured, never built or linked: install them for a measurement with
`apt-get install ffmpeg webp` (Debian). Exit status 0 when every target is met, 1 when one is
missed, 2 when a tool is missing or a step fails.
"""

import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_SAMPLES = ["walk.tmb", "pingpong.tmb", "doubled.tmb", "walk_tag.tmb", "idle_tag.tmb"]
TARGETS = {"apng": 0.5, "webp": 1.0}


def run(command, cwd=None):
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def timed(command, runs, cwd=None):
    """Median wall seconds of `runs` runs after one warm-up."""
    run(command, cwd)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run(command, cwd)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def read_waits(folder):
    waits = []
    for line in (folder / "frames.txt").read_text().splitlines():
        if line.strip():
            waits.append(int(line.split()[0]))
    return waits


def ffmpeg_command(folder, waits, out):
    base = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
    tail = ["-f", "apng", "-plays", "0", str(out)]
    if len(set(waits)) == 1 and waits[0] > 0:
        return base + ["-framerate", f"1000/{waits[0]}", "-i",
                       str(folder / "frame-%05d.png")] + tail
    listing = ["ffconcat version 1.0"]
    for i, wait in enumerate(waits):
        listing += [f"file 'frame-{i:05d}.png'", f"duration {wait / 1000:.3f}"]
    listing.append(f"file 'frame-{len(waits) - 1:05d}.png'")
    (folder / "list.ffconcat").write_text("\n".join(listing) + "\n")
    return base + ["-f", "concat", "-safe", "0", "-i", str(folder / "list.ffconcat"),
                   "-fps_mode", "passthrough"] + tail


def img2webp_command(folder, waits, out):
    command = ["img2webp", "-lossless", "-loop", "0"]
    for i, wait in enumerate(waits):
        command += ["-d", str(wait), str(folder / f"frame-{i:05d}.png")]
    return command + ["-o", str(out)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--ticks", type=int, default=100)
    parser.add_argument("samples", nargs="*", default=DEFAULT_SAMPLES)
    args = parser.parse_args(argv)

    frames_tool = pathlib.Path(args.build) / "bench" / "tamblin-export-frames"
    missing = [tool for tool in ("ffmpeg", "img2webp") if shutil.which(tool) is None]
    if not frames_tool.exists():
        missing.append(str(frames_tool) + " (build it: make build)")
    if missing:
        print("missing: " + ", ".join(missing) +
              "\n(ffmpeg and img2webp: apt-get install ffmpeg webp)", file=sys.stderr)
        return 2

    met = True
    header = (f"{'sample':<14}{'frames':>7}  {'format':<5}{'ours bytes':>12}{'theirs':>10}"
              f"{'size':>7}{'ours s':>9}{'theirs s':>10}{'time':>7}  target")
    print(header)
    with tempfile.TemporaryDirectory(prefix="export_compare.") as scratch:
        for sample in args.samples:
            folder = pathlib.Path(scratch) / pathlib.Path(sample).stem
            folder.mkdir()
            try:
                run([str(frames_tool), "render", "./" + sample, str(folder), "--ticks",
                     str(args.ticks)], cwd=ROOT / "samples")
            except subprocess.CalledProcessError as failure:
                print(f"{sample}: render failed: {failure.stderr.decode().strip()}",
                      file=sys.stderr)
                return 2
            waits = read_waits(folder)
            pairs = {
                "apng": ([str(frames_tool), "encode", "apng", str(folder), str(folder / "ours.png")],
                         folder / "ours.png",
                         ffmpeg_command(folder, waits, folder / "ffmpeg.apng"),
                         folder / "ffmpeg.apng"),
                "webp": ([str(frames_tool), "encode", "webp", str(folder),
                          str(folder / "ours.webp")],
                         folder / "ours.webp",
                         img2webp_command(folder, waits, folder / "img2webp.webp"),
                         folder / "img2webp.webp"),
            }
            for kind, (ours, ours_file, theirs, theirs_file) in pairs.items():
                try:
                    ours_time = timed(ours, args.runs)
                    theirs_time = timed(theirs, args.runs)
                except subprocess.CalledProcessError as failure:
                    print(f"{sample} {kind}: {' '.join(failure.cmd[:3])} failed: "
                          f"{failure.stderr.decode().strip()}", file=sys.stderr)
                    return 2
                ours_size = ours_file.stat().st_size
                theirs_size = theirs_file.stat().st_size
                size_ratio = ours_size / theirs_size
                time_ratio = ours_time / theirs_time
                target = TARGETS[kind]
                ok = size_ratio <= target and time_ratio <= target
                met = met and ok
                print(f"{sample:<14}{len(waits):>7}  {kind:<5}{ours_size:>12}{theirs_size:>10}"
                      f"{size_ratio:>7.2f}{ours_time:>9.3f}{theirs_time:>10.3f}{time_ratio:>7.2f}"
                      f"  <= {target} {'met' if ok else 'MISSED'}")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
