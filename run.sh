#!/usr/bin/env bash
# Builds the viewer and runs it on example1.xlsx. Without a display it runs
# headless and saves a PNG of the window instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install_deps.sh
BUILD=build/release
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTABULON_BUILD_TESTS=OFF -DTABULON_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" --target tabulon_viewer tabulon_tool
VIEWER="$BUILD/bin/tabulon_viewer"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$VIEWER" "$@"
fi
SHOT="$PWD/build/screenshot.png"
echo "No display found: running the viewer headless." >&2
status=0
QT_QPA_PLATFORM=offscreen "$VIEWER" --screenshot "$SHOT" || status=$?
echo "Saved a picture of the window to $SHOT" >&2
exit $status
