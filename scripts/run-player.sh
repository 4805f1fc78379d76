#!/usr/bin/env bash
# Starts the player in samples/, where the default settings find Gehen.pcx and Tropen.bmp.
# Without a display it says so and renders the sample animation to a GIF instead.
# Usage: scripts/run-player.sh [BUILD_DIR] [SETTINGS-FILE]
set -euo pipefail
build=${1:-build/release}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && cd "$build" && pwd)
cd "$root/samples"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/app/qt/tamblin" "$@"
fi
out="$root/build/tamblin-sample.gif"
echo "No display found: rendering the sample animation to a GIF instead."
"$build/tools/tamblin_cli/tamblin-cli" export "$root/samples/walk.tmb" "$out"
echo "Wrote $out"
