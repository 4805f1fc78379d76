#!/usr/bin/env python3
"""The desktop entry, the AppStream metainfo, the MIME package and the thumbnailer entry: each
validated by its own tool, all under the one application id, and each doing its job: the MIME
database built from our package knows our file endings and magic, and the thumbnailer's Exec
line makes a thumbnail of a sample settings file.

usage: check_desktop_entries.py SOURCE-DIR CLI"""

import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SOURCE, CLI = (os.path.abspath(p) for p in sys.argv[1:3])
APP_ID = "io.github.tamblin.Tamblin"
DATA = os.path.join(SOURCE, "data")
OUR_TYPES = {"application/x-tamblin-settings", "image/x-aseprite"}
OPENED_TYPES = OUR_TYPES | {"image/png", "image/bmp", "image/vnd.zbrush.pcx", "application/json"}
MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"
problems = []


def tool(*command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        problems.append(f"{' '.join(command)}: {(done.stdout + done.stderr).strip()}")


def entry(path, group):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser[group]


def types_of(value):
    return {item for item in value.split(";") if item}


# The desktop entry.
desktop = os.path.join(DATA, APP_ID + ".desktop")
tool("desktop-file-validate", desktop)
fields = entry(desktop, "Desktop Entry")
if fields.get("Exec") != "tamblin %f":
    problems.append(f"the desktop entry's Exec is '{fields.get('Exec')}', not 'tamblin %f'")
if fields.get("Icon") != APP_ID or not os.path.exists(os.path.join(DATA, APP_ID + ".svg")):
    problems.append(f"the desktop entry's Icon is '{fields.get('Icon')}', or {APP_ID}.svg is missing")
missing = OPENED_TYPES - types_of(fields.get("MimeType", ""))
if missing:
    problems.append(f"the desktop entry's MimeType lacks {', '.join(sorted(missing))}")

# The metainfo.
metainfo = os.path.join(DATA, APP_ID + ".metainfo.xml")
tool("appstreamcli", "validate", "--no-net", metainfo)
component = ElementTree.parse(metainfo).getroot()
if component.findtext("id") != APP_ID:
    problems.append(f"the metainfo's id is '{component.findtext('id')}'")
if component.findtext("launchable") != APP_ID + ".desktop":
    problems.append("the metainfo does not launch the desktop entry")
binaries = {b.text for b in component.iter("binary")}
if binaries != {"tamblin", "tamblin-cli"}:
    problems.append(f"the metainfo provides the binaries {sorted(binaries)}")
for image in component.iter("image"):
    if not os.path.exists(os.path.join(SOURCE, "docs", "images", os.path.basename(image.text))):
        problems.append(f"the screenshot {image.text} is not in docs/images")
if component.find("content_rating") is None or component.find("releases/release[@date]") is None:
    problems.append("the metainfo lacks its content rating or a dated release")

# The MIME package: only types the system lacks, and a database built from it that knows them.
package = os.path.join(DATA, APP_ID + ".mime.xml")
ours = {t.get("type") for t in ElementTree.parse(package).getroot().iter(MIME_NS + "mime-type")}
if ours != OUR_TYPES:
    problems.append(f"the MIME package defines {sorted(ours)}")
system = "/usr/share/mime/packages/freedesktop.org.xml"
if os.path.exists(system):
    known = ElementTree.parse(system).getroot()
    for mime_type in known.iter(MIME_NS + "mime-type"):
        names = {mime_type.get("type")} | {a.get("type") for a in mime_type.iter(MIME_NS + "alias")}
        for name in sorted(names & ours):
            problems.append(f"the system's shared-mime-info defines {name} already: leave it out")
folder = tempfile.mkdtemp(prefix="tamblin-mime-")
try:
    os.mkdir(os.path.join(folder, "packages"))
    shutil.copy(package, os.path.join(folder, "packages", APP_ID + ".xml"))
    tool("update-mime-database", folder)
    with open(os.path.join(folder, "globs2"), encoding="utf-8") as globs:
        globs_text = globs.read()
    for glob, mime_type in (("*.tmb", "application/x-tamblin-settings"),
                            ("*.aseprite", "image/x-aseprite"), ("*.ase", "image/x-aseprite")):
        if not re.search(rf"^\d+:{re.escape(mime_type)}:{re.escape(glob)}$", globs_text, re.M):
            problems.append(f"the MIME database made from our package does not map {glob}")
    with open(os.path.join(folder, "magic"), "rb") as magic:
        magic_bytes = magic.read()
    for mime_type, match in (("application/x-tamblin-settings", b"[Filename]"),
                             ("image/x-aseprite", b"\xe0\xa5")):
        if mime_type.encode() not in magic_bytes or match not in magic_bytes:
            problems.append(f"the MIME database made from our package has no magic for {mime_type}")

    # The thumbnailer: its Exec line, as a file manager fills it in, makes a thumbnail.
    thumbnailer = entry(os.path.join(DATA, APP_ID + ".thumbnailer"), "Thumbnailer Entry")
    if types_of(thumbnailer.get("MimeType", "")) != OUR_TYPES:
        problems.append(f"the thumbnailer is for {thumbnailer.get('MimeType')}")
    out = os.path.join(folder, "thumbnail.png")
    words = [{"%i": os.path.join(SOURCE, "samples", "walk.tmb"), "%o": out, "%s": "128"}.get(w, w)
             for w in thumbnailer.get("Exec", "").split()]
    if words[:1] != [thumbnailer.get("TryExec")] or not {"%i", "%o", "%s"} <= set(
            thumbnailer.get("Exec", "").split()):
        problems.append(f"the thumbnailer's Exec is '{thumbnailer.get('Exec')}'")
    else:
        done = subprocess.run([CLI] + words[1:], capture_output=True, text=True, timeout=60,
                              cwd=folder)
        with open(out, "rb") if os.path.exists(out) else open(os.devnull, "rb") as png:
            header = png.read(24)
        size = (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big"))
        if done.returncode != 0 or header[:8] != b"\x89PNG\r\n\x1a\n" or max(size) != 128:
            problems.append(f"the thumbnailer's command made no 128-pixel PNG of walk.tmb "
                            f"({done.returncode}, {size}): {done.stderr.strip()}")
finally:
    shutil.rmtree(folder)

for problem in problems:
    print(problem)
if not problems:
    print("the desktop entry, the metainfo, the MIME package and the thumbnailer are valid")
sys.exit(1 if problems else 0)
