#!/usr/bin/env bash
# Draws the reading screen's interface pictures with ImageMagick into resources/sprites/reading/:
#   message_panel.png   a white rounded panel with a soft rim, nine-sliced (44 px) and tinted by layouts
#   name_plate.png      a white rounded plate (30 px slices): name plates, price tags, the name field
#   option.png          a white rounded button with a darker lower edge (44 px slices)
#   crystal.png         the crystal currency's gem
#   lock.png            the padlock of a locked photo
#   emotions/<e>.png    one face icon per emotion: neutral, happy, sad, shocked, angry, horny,
#                       suspicious, flirty, surprised
# The bytes depend only on the drawing (no dates in the files), so re-running changes nothing.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: tools/art/make_reading_sprites.sh [OUT_DIR]

Draws the reading screen's panels, buttons, crystal, padlock and the nine emotion icons (PNG) with
ImageMagick's convert into resources/sprites/reading of this checkout, or into OUT_DIR.
Needs imagemagick.
TXT
}
source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" 1 "$@"
out="${1:-$root/resources/sprites/reading}"
mkdir -p "$out/emotions"

# An open arc of an ellipse as short lines with round ends: arc CX CY RX RY FROM TO (degrees,
# clockwise from the right, as the screen's y goes down). ImageMagick closes its own arcs,
# ellipses, polylines and paths with a chord when it strokes them.
arc() {
  awk -v cx="$1" -v cy="$2" -v rx="$3" -v ry="$4" -v a0="$5" -v a1="$6" 'BEGIN {
    printf "stroke-linecap round"
    for (i = 0; i < 16; i++) {
      b0 = (a0 + (a1 - a0) * i / 16) * 3.14159265358979 / 180
      b1 = (a0 + (a1 - a0) * (i + 1) / 16) * 3.14159265358979 / 180
      printf " line %.2f,%.2f %.2f,%.2f", cx + rx * cos(b0), cy + ry * sin(b0), cx + rx * cos(b1), cy + ry * sin(b1)
    }
  }'
}

# ---- panels and buttons (white, so that layouts tint them)
save "$out/message_panel.png" -size 96x96 xc:none \
  -fill "#DCD3C8" -draw "roundrectangle 0,0 95,95 36,36" \
  -fill white -draw "roundrectangle 3,3 92,92 33,33"
save "$out/name_plate.png" -size 64x64 xc:none \
  -fill white -draw "roundrectangle 0,0 63,63 26,26"
save "$out/option.png" -size 96x96 xc:none \
  -fill "#BDB4C4" -draw "roundrectangle 0,4 95,95 40,40" \
  -fill white -draw "roundrectangle 0,0 95,89 40,40"

# ---- the crystal: a cut gem, light from the top left
save "$out/crystal.png" -size 64x64 xc:none \
  -fill "#2C8FB8" -draw "polygon 14,22 50,22 32,60" \
  -fill "#57C3E6" -draw "polygon 14,22 32,22 32,60" \
  -fill "#8FE3F7" -draw "polygon 20,8 44,8 50,22 14,22" \
  -fill "#D6F7FF" -draw "polygon 20,8 32,8 32,22 14,22" \
  -stroke "#1B5F7D" -strokewidth 2 -fill none -draw "polygon 20,8 44,8 50,22 32,60 14,22"

# ---- the padlock of a locked photo
save "$out/lock.png" -size 128x128 xc:none \
  -stroke "#E8DDF6" -strokewidth 12 -fill none -draw "$(arc 64 46 30 32 180 360)" \
  -draw "line 34,46 34,62" -draw "line 94,46 94,62" \
  -stroke none -fill "#E8DDF6" -draw "roundrectangle 18,58 110,120 16,16" \
  -fill "#3B2F52" -draw "circle 64,84 64,74" -draw "rectangle 60,86 68,104"

# ---- emotion icons: a round face on a dark disc, 112 x 112
skin="#F6C85F"
rim="#8A5A1C"
ink="#4A2A12"
face() {  # face NAME [draw arguments...]
  local name="$1"; shift
  save "$out/emotions/$name.png" -size 112x112 xc:none \
    -fill "#2B2140" -draw "circle 56,56 56,2" \
    -fill "$rim" -draw "circle 56,56 56,8" \
    -fill "$skin" -draw "circle 56,56 56,11" \
    "$@"
}

face neutral -fill "$ink" -draw "circle 40,48 40,54" -draw "circle 72,48 72,54" \
  -stroke "$ink" -strokewidth 5 -draw "line 40,76 72,76"
face happy -fill "$ink" -draw "circle 40,46 40,52" -draw "circle 72,46 72,52" \
  -stroke "$ink" -strokewidth 5 -fill none -draw "$(arc 56 67 22 17 20 160)"
face sad -fill "$ink" -draw "circle 40,50 40,56" -draw "circle 72,50 72,56" \
  -stroke "$ink" -strokewidth 5 -fill none -draw "$(arc 56 86 20 14 200 340)" \
  -stroke none -fill "#5AA9E6" -draw "path 'M 80,58 C 76,66 74,70 80,72 C 86,70 84,66 80,58 Z'"
face shocked -fill white -draw "circle 40,46 40,58" -draw "circle 72,46 72,58" \
  -fill "$ink" -draw "circle 40,46 40,51" -draw "circle 72,46 72,51" \
  -draw "ellipse 56,80 10,13 0,360"
face angry -fill "#F08A5D" -draw "circle 56,56 56,11" \
  -fill "$ink" -draw "circle 40,54 40,59" -draw "circle 72,54 72,59" \
  -stroke "$ink" -strokewidth 6 -draw "line 28,36 50,46" -draw "line 84,36 62,46" \
  -fill none -strokewidth 5 -draw "$(arc 56 85 18 11 200 340)"
face horny -fill "#FF9AA8" -draw "ellipse 28,66 9,6 0,360" -draw "ellipse 84,66 9,6 0,360" \
  -fill "#D8304A" \
  -draw "path 'M 40,44 C 40,36 28,34 28,44 C 28,50 36,54 40,60 C 44,54 52,50 52,44 C 52,34 40,36 40,44 Z'" \
  -draw "path 'M 72,44 C 72,36 60,34 60,44 C 60,50 68,54 72,60 C 76,54 84,50 84,44 C 84,34 72,36 72,44 Z'" \
  -stroke "$ink" -strokewidth 5 -fill none -draw "$(arc 56 75 18 13 20 160)"
face suspicious -stroke "$ink" -strokewidth 6 -draw "line 30,50 50,48" -draw "line 62,48 82,50" \
  -strokewidth 4 -draw "line 30,40 50,44" -draw "line 62,38 82,36" \
  -strokewidth 5 -draw "line 50,80 74,74"
face flirty -fill "#FF9AA8" -draw "ellipse 28,66 9,6 0,360" -draw "ellipse 84,66 9,6 0,360" \
  -fill "$ink" -draw "circle 40,48 40,54" \
  -stroke "$ink" -strokewidth 5 -fill none -draw "$(arc 72 49 10 7 200 340)" \
  -draw "$(arc 57 71 19 15 20 160)"
face surprised -fill "$ink" -draw "circle 40,52 40,57" -draw "circle 72,52 72,57" \
  -stroke "$ink" -strokewidth 4 -fill none -draw "$(arc 40 38 12 8 200 340)" -draw "$(arc 72 38 12 8 200 340)" \
  -stroke none -fill "$ink" -draw "ellipse 56,82 6,8 0,360"
