#!/usr/bin/env bash
# Draws the wardrobe screen's interface pictures with ImageMagick into resources/sprites/wardrobe/:
#   stage.png        the soft pool of light the preview figure stands in
#   sparkle.png      a four-pointed twinkle, shown around a priced item
#   glow.png         a golden rim (nine-sliced) that flares when a priced item is put on
#   hanger.png       the emblem of a style card
#   icon_hair.png, icon_outfit.png  the main group's two entries
# The output is byte-for-byte the same on every run (no dates in the files).
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: tools/art/make_wardrobe_sprites.sh [OUT_DIR]

Draws the wardrobe's interface pictures (stage, sparkle, glow, hanger, icon_hair,
icon_outfit; PNG with transparency) with ImageMagick's convert into
resources/sprites/wardrobe of this checkout, or into OUT_DIR. Needs imagemagick.
TXT
}
source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" 1 "$@"
out="${1:-$root/resources/sprites/wardrobe}"
mkdir -p "$out"

# stage: an elliptic pool of warm light, fading out at its rim.
save "$out/stage.png" -size 760x150 xc:none \
  -fill "rgba(255,228,170,0.6)" -draw "ellipse 380,75 300,40 0,360" -blur 0x22

# sparkle: a four-pointed star with a soft halo.
save "$out/sparkle.png" -size 96x96 xc:none \
  \( -size 96x96 xc:none -fill "rgba(255,240,200,0.9)" -draw "circle 48,48 48,30" -blur 0x9 \) -composite \
  -fill white -draw "polygon 48,2 55,41 94,48 55,55 48,94 41,55 2,48 41,41" \
  -fill white -draw "circle 48,48 48,40"

# glow: a golden rim with a soft outer glow; the middle is clear (nine-sliced at 60).
save "$out/glow.png" -size 160x160 xc:none \
  \( -size 160x160 xc:none -stroke "rgba(255,214,110,0.9)" -strokewidth 14 -fill none \
     -draw "roundrectangle 22,22 138,138 40,40" -blur 0x7 \) -composite \
  -stroke "rgba(255,236,170,1)" -strokewidth 4 -fill none -draw "roundrectangle 24,24 136,136 38,38"

# hanger: a coat hanger's hook and shoulders.
save "$out/hanger.png" -size 64x64 xc:none -fill none -stroke white -strokewidth 5 \
  -draw "path 'M 32,22 C 32,14 40,14 40,9 C 40,4 34,2 30,4'" \
  -draw "polyline 32,22 6,44 58,44 32,22"

# icon_hair: a head in profile of light with long flowing hair.
save "$out/icon_hair.png" -size 128x128 xc:none \
  -fill "rgba(255,255,255,0.22)" -draw "circle 64,64 64,4" \
  -fill white -draw "path 'M 30,104 C 22,70 26,28 64,24 C 102,28 106,70 98,104 C 90,92 88,70 86,58 C 76,66 56,62 46,52 C 42,70 40,92 30,104 Z'" \
  -fill "rgba(255,255,255,0.55)" -draw "ellipse 64,66 20,24 0,360"

# icon_outfit: a dress on a hanger.
save "$out/icon_outfit.png" -size 128x128 xc:none \
  -fill "rgba(255,255,255,0.22)" -draw "circle 64,64 64,4" \
  -fill none -stroke white -strokewidth 4 -draw "path 'M 64,22 C 64,16 70,16 70,12 C 70,8 66,6 62,8'" \
  -stroke none -fill white -draw "path 'M 48,30 L 80,30 L 76,52 L 98,106 L 30,106 L 52,52 Z'" \
  -fill "rgba(107,79,158,0.55)" -draw "rectangle 52,52 76,58"
