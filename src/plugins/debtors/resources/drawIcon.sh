#!/usr/bin/env bash
# Draws the plug-in's command picture debtors-64.png with ImageMagick: a sheet of a
# ledger with ruled lines and a red minus sign over its corner. Drawn at 256 × 256 on a
# transparent background and scaled down, so the edges stay smooth.
set -euo pipefail
cd "$(dirname "$0")"
lines=()
for y in 70 104 138 172; do lines+=(-draw "line 58,$y 170,$y"); done
convert -size 256x256 xc:none \
  -fill '#FDFEFE' -stroke '#5D6D7E' -strokewidth 8 -draw 'roundrectangle 34,18 194,238 14,14' \
  -stroke '#AEB6BF' -strokewidth 8 "${lines[@]}" \
  -stroke none -fill '#C0392B' -draw 'circle 184,184 184,120' \
  -fill white -draw 'roundrectangle 146,174 222,194 6,6' \
  -filter Lanczos -resize 64x64 PNG32:debtors-64.png
