#!/usr/bin/env bash
# Draws the splash picture about.png with ImageMagick: a garage with a gabled roof
# and three gates on a magenta background. The background is the colour of the
# top-left pixel, which the splash window leaves out of its shape, so the outline is
# drawn without anti-aliasing (no blended fringe around the garage).
set -euo pipefail
cd "$(dirname "$0")"
gates=()
for x in 41 137 233; do
  gates+=(-fill '#C9D3DD' -draw "rectangle $x,198 $((x + 79)),266" -fill '#98A6B4')
  for y in $(seq 206 8 262); do
    gates+=(-draw "line $x,$y $((x + 79)),$y")
  done
done
convert -size 354x282 xc:'#FF00FF' +antialias \
  -fill '#7A2B25' -draw 'polygon 6,112 177,8 348,112' \
  -fill '#2E4A6B' -draw 'rectangle 24,104 330,274' \
  -fill '#F2C14E' -draw 'circle 177,74 177,60' \
  -fill '#7A2B25' -draw 'rectangle 175,60 179,88' -draw 'rectangle 163,72 191,76' \
  "${gates[@]}" \
  -antialias -font DejaVu-Sans-Bold -pointsize 32 -fill white \
  -gravity north -annotate +0+118 'Вельтов ТАВ' \
  -font DejaVu-Sans -pointsize 14 -fill '#D8E2EC' -annotate +0+164 'гаражный кооператив' \
  -type TrueColor PNG24:about.png
