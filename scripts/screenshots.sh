#!/usr/bin/env bash
# Draws the README's pictures (docs/images/dialog.png, frames_dialog.png, view_dialog.png,
# playback.png and onion_grid.png) on the offscreen platform: the settings dialog and its Frames
# and View dialogs with the sample settings, the sample animation after a few steps, and the
# sample figure at 4x with the onion skin and the pixel grid.
# Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
build=$(cd "$root" && cd "$build" && pwd)
cmake --build "$build" --target tamblin-screenshots -j "$(nproc)" >/dev/null
# A settings folder of its own, so the user's tamblin.ini is neither read nor written.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
cd "$root/samples"
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen \
  "$build/tools/screenshots/tamblin-screenshots" "$root/docs/images" "$root/samples/walk.tmb"
