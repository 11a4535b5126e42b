#!/usr/bin/env bash
# Draws the program's command pictures with ImageMagick, each at 64 × 64 and 32 × 32:
# persons, cars, boxes and analytics for the main window's register commands, the
# program's own icon, and the log window's "clear" picture. Every picture is drawn at
# 256 × 256 on a transparent background and scaled down, so the edges stay smooth.
set -euo pipefail
cd "$(dirname "$0")"

# draw NAME DRAW-ARGUMENTS...: writes NAME-64.png and NAME-32.png (and, with
# LARGE=yes, the drawing itself as NAME-256.png, for the desktop's icon theme).
draw() {
  local name=$1
  shift
  local large=()
  [ "${LARGE:-no}" = no ] || large=(-write "PNG32:$name-256.png")
  convert -size 256x256 xc:none "$@" "${large[@]}" -filter Lanczos \
    \( +clone -resize 64x64 -write "PNG32:$name-64.png" +delete \) \
    -resize 32x32 "PNG32:$name-32.png"
}

# Two people, the one behind a little darker.
draw persons \
  -fill '#3C6E9E' -draw 'circle 168,70 168,30' -draw 'roundrectangle 100,122 236,236 44,44' \
  -stroke white -strokewidth 10 \
  -fill '#5B9BD5' -draw 'circle 98,92 98,48' -draw 'roundrectangle 22,146 174,246 48,48'

# A car seen from the side: body, cabin with windows, two wheels.
draw cars \
  -fill '#C0392B' -draw 'polygon 66,104 92,58 170,58 202,104' \
  -draw 'roundrectangle 12,100 244,176 26,26' \
  -fill '#D6EAF8' -draw 'polygon 84,102 102,70 130,70 130,102' -draw 'polygon 142,102 142,70 164,70 186,102' \
  -fill '#2C3E50' -draw 'circle 64,180 64,142' -draw 'circle 192,180 192,142' \
  -fill '#BDC3C7' -draw 'circle 64,180 64,162' -draw 'circle 192,180 192,162'

# A garage box with a flat roof and a rolling gate.
gate=()
for y in $(seq 122 18 230); do gate+=(-draw "line 60,$y 196,$y"); done
draw boxes \
  -fill '#7A2B25' -draw 'polygon 8,64 128,14 248,64 248,88 8,88' \
  -fill '#95A5A6' -draw 'rectangle 24,84 232,244' \
  -fill '#D5DBDF' -draw 'rectangle 56,106 200,244' \
  -stroke '#7F8C8D' -strokewidth 6 "${gate[@]}"

# A bar chart on two axes.
draw analytics \
  -fill '#27AE60' -draw 'rectangle 52,148 92,228' \
  -fill '#F39C12' -draw 'rectangle 112,92 152,228' \
  -fill '#2E86C1' -draw 'rectangle 172,36 212,228' \
  -fill '#34495E' -draw 'rectangle 24,20 36,240' -draw 'rectangle 24,228 244,240'

# The program: a gabled garage with its gate and the cooperative's yellow sign.
LARGE=yes draw tav \
  -fill '#7A2B25' -draw 'polygon 4,110 128,8 252,110' \
  -fill '#2E4A6B' -draw 'rectangle 26,100 230,248' \
  -fill '#C9D3DD' -draw 'rectangle 62,150 194,248' \
  -stroke '#98A6B4' -strokewidth 8 -draw 'line 62,174 194,174' -draw 'line 62,198 194,198' -draw 'line 62,222 194,222' \
  -stroke none -fill '#F2C14E' -draw 'circle 128,70 128,48'

# A sheet of paper with a red cross: clears the log.
draw clear \
  -fill white -stroke '#5D6D7E' -strokewidth 10 -draw 'polygon 40,12 170,12 216,58 216,244 40,244' \
  -stroke '#AEB6BF' -strokewidth 10 -draw 'line 72,76 184,76' -draw 'line 72,112 184,112' \
  -stroke '#C0392B' -strokewidth 30 -draw 'line 96,136 232,240' -draw 'line 232,136 96,240'
