#!/usr/bin/env python3
"""Our APNG exports decoded by ffmpeg and compared, tick by tick, with the PNG sequence.

The tests read an APNG back with our own reader and its default image with libpng; this script
adds a decoder written by others for every frame after the first, with their rectangles,
dispose and blend operations and delays. For each sample settings file:

  tamblin-cli export SAMPLE DIR/       the run as one RGB PNG a tick, and ticks.json
  tamblin-cli export SAMPLE OUT.png    the same run as an animated PNG

Both are decoded by ffmpeg to RGB (the pictures of DIR/ as they are, OUT.png frame by frame with
each frame's time). The check: every frame of OUT.png starts at a tick's start or inside a tick
(a long wait may be cut into pieces), and equals, pixel for pixel, the picture of the tick it is
shown in; every tick's start is the start of a frame, unless the picture is the one before (frames
that do not change are merged); and no frame starts after the run's end. A palette file below 8
bits a pixel is first written again at 8 bits (ffmpeg places such frames wrongly when their x
offset is not 0; see widened_to_8_bits).

  bench/apng_decode_check.py [--build DIR] [--ticks N] [SAMPLE.tmb ...]

Without samples named, every settings file in samples/. ffmpeg is used, never built or linked:
install it for a check with `apt-get install ffmpeg` (Debian). Exit status 0 when every sample
matches, 1 when one does not, 2 when a tool is missing or a step fails.
"""

import argparse
import json
import pathlib
import shutil
import subprocess
import sys
import struct
import tempfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SAMPLES = ROOT / "samples"


def chunks_of(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))


def unfiltered(stream, width, height, depth):
    """The rows of one frame at one palette index a byte (filters undone, bits unpacked)."""
    row_bytes = (width * depth + 7) // 8
    raw = zlib.decompress(stream)
    prior = bytearray(row_bytes)
    rows = []
    for y in range(height):
        kind = raw[y * (row_bytes + 1)]
        row = bytearray(raw[y * (row_bytes + 1) + 1:(y + 1) * (row_bytes + 1)])
        for i in range(row_bytes):
            a = row[i - 1] if i else 0
            b = prior[i]
            c = prior[i - 1] if i else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prior = row
        mask = (1 << depth) - 1
        rows.append(bytes((row[x * depth // 8] >> (8 - depth - x * depth % 8)) & mask
                          for x in range(width)))
    return rows


def widened_to_8_bits(data):
    """The same animation with palette indices of 8 bits, or None when they have 8 already.

    ffmpeg's APNG decoder places the frames of a palette file below 8 bits a pixel wrongly
    when their x offset is not 0 (a 4-bit frame at x 2 is drawn from x 4 on); the format itself
    allows them. The frames are written again at 8 bits, everything else as it is, so that what
    is checked is the composing of the frames, their operations and their delays.
    """
    header = next(body for kind, body in chunks_of(data) if kind == b"IHDR")
    width, height, depth, colour = struct.unpack(">IIBB", header[:10])
    if colour != 3 or depth >= 8:
        return None
    out = [data[:8]]
    frames = []  # [fcTL body, stream], in order
    for kind, body in chunks_of(data):
        if kind == b"fcTL":
            frames.append([body, b""])
        elif kind == b"IDAT" and frames:
            frames[-1][1] += body
        elif kind == b"fdAT":
            frames[-1][1] += body[4:]
    sequence = 0
    written = False
    for kind, body in chunks_of(data):
        if kind == b"IHDR":
            out.append(chunk(kind, body[:8] + bytes([8]) + body[9:]))
        elif kind in (b"fcTL", b"IDAT", b"fdAT"):
            if written:
                continue
            written = True
            for index, (control, stream) in enumerate(frames):
                w, h = struct.unpack(">II", control[4:12])
                rows = unfiltered(stream, w, h, depth)
                packed = zlib.compress(b"".join(b"\0" + row for row in rows))
                out.append(chunk(b"fcTL", struct.pack(">I", sequence) + control[4:]))
                sequence += 1
                if index == 0:
                    out.append(chunk(b"IDAT", packed))
                else:
                    out.append(chunk(b"fdAT", struct.pack(">I", sequence) + packed))
                    sequence += 1
        else:
            out.append(chunk(kind, body))
    return b"".join(out)


def output(command, cwd=None):
    return subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE).stdout


def frame_size(path):
    text = output(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                   "stream=width,height", "-of", "csv=p=0", str(path)]).decode()
    width, height = text.strip().splitlines()[0].split(",")
    return int(width), int(height)


def decoded(path, size, pattern=False):
    """The RGB pictures ffmpeg decodes from a file (or from a numbered picture sequence)."""
    command = ["ffmpeg", "-v", "error"]
    if pattern:
        command += ["-f", "image2", "-framerate", "1"]
    command += ["-i", str(path), "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt",
                "rgb24", "-"]
    raw = output(command)
    picture = size[0] * size[1] * 3
    if len(raw) % picture:
        raise ValueError(f"{path}: {len(raw)} bytes is not a whole number of pictures")
    return [raw[i:i + picture] for i in range(0, len(raw), picture)]


def frame_starts(path):
    """Each frame's start in milliseconds, as ffmpeg reads the file's delays."""
    text = output(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                   "frame=pts_time", "-of", "csv=p=0", str(path)]).decode()
    return [round(float(line.strip().rstrip(",")) * 1000) for line in text.split()]


def check(sample, cli, ticks, scratch):
    """A list of the faults found; empty when the file shows exactly the run."""
    place = pathlib.Path(scratch) / pathlib.Path(sample).stem
    folder = place / "ticks"
    place.mkdir()
    settings = "./" + sample
    output([str(cli), "export", settings, str(folder) + "/"] + ticks, cwd=SAMPLES)
    output([str(cli), "export", settings, str(place / "ours.png")] + ticks, cwd=SAMPLES)
    wide = widened_to_8_bits((place / "ours.png").read_bytes())
    if wide is not None:
        (place / "ours.png").write_bytes(wide)
    listing = json.loads((folder / "ticks.json").read_text())["ticks"]
    waits = [tick["duration"] for tick in listing]
    size = frame_size(place / "ours.png")
    if frame_size(folder / listing[0]["file"]) != size:
        return [f"the APNG is {size[0]}x{size[1]}, the pictures are not"]
    pictures = decoded(folder / "tick-%04d.png", size, pattern=True)
    frames = decoded(place / "ours.png", size)
    starts = frame_starts(place / "ours.png")
    if len(pictures) != len(waits):
        return [f"{len(pictures)} pictures for {len(waits)} ticks"]
    if len(frames) != len(starts):
        return [f"{len(frames)} frames decoded, {len(starts)} frame times"]

    tick_starts = [0]
    for wait in waits:
        tick_starts.append(tick_starts[-1] + wait)
    faults = []
    for index, (start, frame) in enumerate(zip(starts, frames)):
        # The tick shown at `start`: the last one begun by then (a tick of 0 ms is never shown
        # alone, its picture is drawn over at once).
        tick = max(i for i in range(len(waits)) if tick_starts[i] <= start)
        if start >= tick_starts[-1]:
            faults.append(f"frame {index} starts at {start} ms, after the run's end")
        elif frame != pictures[tick]:
            differ = sum(1 for a, b in zip(frame, pictures[tick]) if a != b)
            faults.append(f"frame {index} at {start} ms differs from tick {tick} "
                          f"in {differ} bytes")
    shown = set(starts)
    for tick in range(1, len(waits)):
        if waits[tick] and tick_starts[tick] not in shown and pictures[tick] != pictures[tick - 1]:
            faults.append(f"tick {tick} at {tick_starts[tick]} ms starts no frame, "
                          "but its picture changes")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--ticks", type=int)
    parser.add_argument("samples", nargs="*")
    args = parser.parse_args(argv)
    samples = args.samples or sorted(path.name for path in SAMPLES.glob("*.tmb"))

    cli = pathlib.Path(args.build).resolve() / "tools" / "tamblin_cli" / "tamblin-cli"
    missing = [tool for tool in ("ffmpeg", "ffprobe") if shutil.which(tool) is None]
    if not cli.exists():
        missing.append(str(cli) + " (build it: make build)")
    if missing:
        print("missing: " + ", ".join(missing) + "\n(ffmpeg: apt-get install ffmpeg)",
              file=sys.stderr)
        return 2
    ticks = ["--ticks", str(args.ticks)] if args.ticks else []

    matched = True
    with tempfile.TemporaryDirectory(prefix="apng_decode_check.") as scratch:
        for sample in samples:
            try:
                faults = check(sample, cli, ticks, scratch)
            except (subprocess.CalledProcessError, ValueError) as failure:
                detail = getattr(failure, "stderr", None)
                text = detail.decode().strip() if detail else str(failure)
                print(f"{sample}: {text}", file=sys.stderr)
                return 2
            matched = matched and not faults
            print(f"{sample:<26}{'matches' if not faults else 'DIFFERS'}", flush=True)
            for fault in faults[:10]:
                print(f"  {fault}")
            if len(faults) > 10:
                print(f"  ... and {len(faults) - 10} more")
    return 0 if matched else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
