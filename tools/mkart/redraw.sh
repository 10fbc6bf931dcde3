#!/usr/bin/env bash
# Redraws the artwork: builds mkart, draws true-colour pictures into a scratch
# folder and reduces the two that need a palette with ImageMagick (Qt writes
# no GIF, and its own 256-colour reduction uses a fixed colour cube).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-tools"
cmake -S "$root" -B "$build" -G Ninja -DPRAVINTA_TOOLS=ON >/dev/null
cmake --build "$build" --target mkart
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/mkart/mkart" "$root/resources" "$root/forms" "$work"
# The background: 8 bits per pixel with its own palette of at most 256 colours.
convert "$work/fundo.png" -dither FloydSteinberg -colors 256 -type Palette BMP3:"$root/resources/fundo.bmp"
convert "$work/abre_impressora.png" -colors 64 "$root/forms/abre_impressora.gif"
