#!/usr/bin/env bash
# Renders every SVG image of a skin with rsvg-convert at 100 % and 200 %, as references
# for the engine's own SVG renderer: <out>/<name>@100.png, <out>/<name>@200.png.
set -euo pipefail
images=${1:?skin Image folder} out=${2:?output folder}
mkdir -p "$out"
for svg in "$images"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert --zoom 1 -o "$out/$name@100.png" "$svg"
  rsvg-convert --zoom 2 -o "$out/$name@200.png" "$svg"
done
touch "$out/stamp"
