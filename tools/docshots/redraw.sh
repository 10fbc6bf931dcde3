#!/usr/bin/env bash
# Redraws the pictures of docs/: builds docshots, fills each bundled form in
# the real window (offscreen unless QT_QPA_PLATFORM says otherwise), and keeps
# the window's picture area and the printed pages (through pdftoppm).
#     tools/docshots/redraw.sh [dpi]        (BUILD_DIR: the build folder, build-tools by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-tools}"
cmake -S "$root" -B "$build" -G Ninja -DPRAVINTA_TOOLS=ON >/dev/null
cmake --build "$build" --target docshots
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tools/docshots/docshots" "$root" "$root/docs" "$@"
