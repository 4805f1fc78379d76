#!/usr/bin/env bash
# Starts the player on the sample animation; without a display, renders it to a GIF instead.
set -euo pipefail
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && cd "$build" && pwd)
cd "$root/samples"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/app/tamblin" "$@"
fi
out="$root/build/tamblin-sample.gif"
echo "No display found: rendering the sample animation to a GIF instead."
"$build/tools/tamblin_cli/tamblin-cli" export "$root/samples/walk.tmb" "$out"
echo "Wrote $out"
