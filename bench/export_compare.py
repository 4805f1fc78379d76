#!/usr/bin/env python3
"""Our APNG and WebP exports against ffmpeg and img2webp on the samples' animations.

For each sample settings file, `tamblin-cli export SAMPLE DIR/` writes the animation as the
player shows it: one RGB PNG a tick (tick-0000.png, ...) and ticks.json with each one's wait.
Then four programs write that animation, each as a whole process timed from outside over
several runs:

  ours APNG     tamblin-cli export SAMPLE OUT.png    (plays the animation and writes it)
  ffmpeg APNG   ffmpeg -f apng from the folder's pictures (image2 at the frames' rate, or the
                concat demuxer when the waits differ; ffmpeg then rounds them to its time base)
  ours WebP     tamblin-cli export SAMPLE OUT.webp   (lossless, exact, quality 75)
  img2webp      img2webp -lossless -loop 0 -d WAIT FRAME ...   (its defaults: quality 75)

Ours is timed from the settings file, the playing of every tick included; theirs from the
pictures already on disk. Without --ticks every export is the one `tamblin-cli export` writes by
default: one whole loop, at most 500 ticks. It prints each file's size and the median wall
time, and the ratios ours/theirs against the targets: APNG at most 0.5 x ffmpeg's size and time,
WebP at most 1.0 x img2webp's.

  bench/export_compare.py [--build DIR] [--runs N] [--ticks N] [SAMPLE.tmb ...]

Without samples named, every settings file in samples/. ffmpeg and img2webp are measured, never
built or linked: install them for a measurement with `apt-get install ffmpeg webp` (Debian).
Exit status 0 when every target is met, 1 when one is missed, 2 when a tool is missing or a
step fails.
"""

import argparse
import json
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
SAMPLES = ROOT / "samples"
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


def read_ticks(folder):
    """The pictures' names and waits, as ticks.json lists them."""
    ticks = json.loads((folder / "ticks.json").read_text())["ticks"]
    return [tick["file"] for tick in ticks], [tick["duration"] for tick in ticks]


def ffmpeg_command(folder, files, waits, out):
    base = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
    tail = ["-f", "apng", "-plays", "0", str(out)]
    if len(set(waits)) == 1 and waits[0] > 0:
        return base + ["-framerate", f"1000/{waits[0]}", "-i",
                       str(folder / "tick-%04d.png")] + tail
    listing = ["ffconcat version 1.0"]
    for name, wait in zip(files, waits):
        listing += [f"file '{name}'", f"duration {wait / 1000:.3f}"]
    listing.append(f"file '{files[-1]}'")
    (folder / "list.ffconcat").write_text("\n".join(listing) + "\n")
    return base + ["-f", "concat", "-safe", "0", "-i", str(folder / "list.ffconcat"),
                   "-fps_mode", "passthrough"] + tail


def img2webp_command(folder, files, waits, out):
    command = ["img2webp", "-lossless", "-loop", "0"]
    for name, wait in zip(files, waits):
        command += ["-d", str(wait), str(folder / name)]
    return command + ["-o", str(out)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--ticks", type=int)
    parser.add_argument("samples", nargs="*")
    args = parser.parse_args(argv)
    samples = args.samples or sorted(path.name for path in SAMPLES.glob("*.tmb"))

    cli = pathlib.Path(args.build) / "tools" / "tamblin_cli" / "tamblin-cli"
    missing = [tool for tool in ("ffmpeg", "img2webp") if shutil.which(tool) is None]
    if not cli.exists():
        missing.append(str(cli) + " (build it: make build)")
    if missing:
        print("missing: " + ", ".join(missing) +
              "\n(ffmpeg and img2webp: apt-get install ffmpeg webp)", file=sys.stderr)
        return 2
    ticks = ["--ticks", str(args.ticks)] if args.ticks else []

    met = True
    print(f"{'sample':<17}{'ticks':>6}  {'format':<5}{'ours bytes':>12}{'theirs':>10}"
          f"{'size':>7}{'ours s':>9}{'theirs s':>10}{'time':>7}  target")
    with tempfile.TemporaryDirectory(prefix="export_compare.") as scratch:
        for sample in samples:
            place = pathlib.Path(scratch) / pathlib.Path(sample).stem
            folder = place / "ticks"
            place.mkdir()
            settings = "./" + sample
            try:
                run([str(cli), "export", settings, str(folder) + "/"] + ticks, cwd=SAMPLES)
            except subprocess.CalledProcessError as failure:
                print(f"{sample}: export failed: {failure.stderr.decode().strip()}",
                      file=sys.stderr)
                return 2
            files, waits = read_ticks(folder)
            pairs = {
                "apng": ([str(cli), "export", settings, str(place / "ours.png")] + ticks,
                         place / "ours.png",
                         ffmpeg_command(folder, files, waits, place / "ffmpeg.apng"),
                         place / "ffmpeg.apng"),
                "webp": ([str(cli), "export", settings, str(place / "ours.webp")] + ticks,
                         place / "ours.webp",
                         img2webp_command(folder, files, waits, place / "img2webp.webp"),
                         place / "img2webp.webp"),
            }
            for kind, (ours, ours_file, theirs, theirs_file) in pairs.items():
                try:
                    ours_time = timed(ours, args.runs, cwd=SAMPLES)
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
                print(f"{sample:<17}{len(waits):>6}  {kind:<5}{ours_size:>12}{theirs_size:>10}"
                      f"{size_ratio:>7.2f}{ours_time:>9.3f}{theirs_time:>10.3f}{time_ratio:>7.2f}"
                      f"  <= {target} {'met' if ok else 'MISSED'}", flush=True)
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
