#!/usr/bin/env bash
# Draws the library screens' interface pictures with ImageMagick:
#   resources/sprites/library/   card and button shapes for nine-slicing (white, tinted by the
#                                views), stars, the lock, key, crystal-free icons of the top bar
#                                (settings gear, gift), the album's camera, arrows, close and back
#                                marks, the must-play ribbon, the screen's background gradient
#   resources/sprites/tags/      one badge per book tag id (tag_mystery, tag_romance, tag_short)
# The output is byte-for-byte the same on every run (no dates in the files).
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: tools/art/make_library_sprites.sh [OUT_DIR]

Draws the library screens' pictures into resources/sprites/library and the tag badges into
resources/sprites/tags of this checkout; with OUT_DIR into OUT_DIR/library and OUT_DIR/tags.
Needs imagemagick.
TXT
}
source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" 1 "$@"
base="${1:-$root/resources/sprites}"
lib="$base/library"
tags="$base/tags"
mkdir -p "$lib" "$tags"

gold="#F4BE4F"
gold_dark="#C98A1F"
plum="#3A2A5C"

# Shapes to nine-slice: a card with 40-pixel corners and a soft inner edge, a pill button
# (48-pixel ends), a thin outline frame.
save "$lib/card.png" -size 128x128 xc:none \
  -fill "#00000022" -draw "roundrectangle 2,6 125,127 40,40" \
  -fill white -draw "roundrectangle 0,0 127,121 40,40"
save "$lib/pill.png" -size 112x112 xc:none -fill white -draw "roundrectangle 0,0 111,111 54,54"
save "$lib/frame.png" -size 96x96 xc:none -fill none -stroke white -strokewidth 6 -draw "roundrectangle 4,4 91,91 26,26"
# The top of a card's picture: rounded top corners only (a mask-free way to round a picture is
# to lay this frame's colour around it; the views use it as the picture's backing).
save "$lib/card_top.png" -size 128x128 xc:none -fill white -draw "roundrectangle 0,0 127,160 40,40"

# Background: a deep night gradient with a glow at the top.
save "$lib/background.png" -size 16x512 gradient:"#3B2D63"-"#140F26"
save "$lib/glow.png" -size 256x256 radial-gradient:"#FFFFFF55"-"#FFFFFF00"
# A shade that darkens towards the bottom of a picture, under its text.
save "$lib/shade_bottom.png" -size 16x256 gradient:"#00000000"-"#000000CC"

# Stars: a five-pointed star, lit (gold with a rim) and unlit (a faint outline).
star="polygon 48,4 59,34 92,35 66,55 75,88 48,69 21,88 30,55 4,35 37,34"
save "$lib/star_on.png" -size 96x96 xc:none -fill "$gold_dark" -draw "translate 0,3 $star" -fill "$gold" -draw "$star"
save "$lib/star_off.png" -size 96x96 xc:none -fill "#FFFFFF33" -draw "$star"

# A padlock and a key.
save "$lib/lock.png" -size 96x96 xc:none \
  -fill none -stroke white -strokewidth 9 -draw "roundrectangle 28,8 68,56 20,20" \
  -stroke none -fill white -draw "roundrectangle 16,40 80,90 12,12" \
  -fill "$plum" -draw "circle 48,60 48,52" -draw "rectangle 45,60 51,76"
save "$lib/key.png" -size 96x96 xc:none \
  -fill "$gold_dark" -draw "circle 30,50 30,24" -fill "$gold" -draw "circle 30,46 30,22" \
  -fill "$plum" -draw "circle 30,46 30,36" \
  -fill "$gold" -draw "rectangle 48,40 90,52" -draw "rectangle 74,52 82,66" -draw "rectangle 60,52 67,62"

# Top bar: a gear and a gift box.
save "$lib/settings.png" -size 96x96 xc:none \
  -fill white -draw "circle 48,48 48,18" \
  -draw "rectangle 42,4 54,22" -draw "rectangle 42,74 54,92" -draw "rectangle 4,42 22,54" -draw "rectangle 74,42 92,54" \
  -draw "translate 48,48 rotate 45 rectangle -6,-44 6,-26" -draw "translate 48,48 rotate 45 rectangle -6,26 6,44" \
  -draw "translate 48,48 rotate 45 rectangle -44,-6 -26,6" -draw "translate 48,48 rotate 45 rectangle 26,-6 44,6" \
  -fill "$plum" -draw "circle 48,48 48,36"
save "$lib/gift.png" -size 96x96 xc:none \
  -fill "#E5566F" -draw "roundrectangle 10,38 86,90 8,8" -fill "#F27A8E" -draw "roundrectangle 6,26 90,44 8,8" \
  -fill "$gold" -draw "rectangle 42,26 54,90" \
  -fill none -stroke "$gold" -strokewidth 7 -draw "ellipse 36,20 12,9 0,360" -draw "ellipse 60,20 12,9 0,360"

# The album's camera, arrows, close and back marks.
save "$lib/camera.png" -size 96x96 xc:none \
  -fill white -draw "roundrectangle 6,24 90,84 14,14" -draw "roundrectangle 30,12 66,30 6,6" \
  -fill "$plum" -draw "circle 48,54 48,34" -fill white -draw "circle 48,54 48,42" -fill "$plum" -draw "circle 70,36 70,32"
save "$lib/arrow_left.png" -size 96x96 xc:none -fill none -stroke white -strokewidth 12 -draw "stroke-linecap round stroke-linejoin round polyline 60,14 28,48 60,82"
save "$lib/arrow_right.png" -size 96x96 xc:none -fill none -stroke white -strokewidth 12 -draw "stroke-linecap round stroke-linejoin round polyline 36,14 68,48 36,82"
save "$lib/close.png" -size 96x96 xc:none -fill none -stroke white -strokewidth 12 -draw "stroke-linecap round line 22,22 74,74" -draw "stroke-linecap round line 74,22 22,74"
save "$lib/replay.png" -size 96x96 xc:none -fill none -stroke white -strokewidth 10 -draw "arc 14,14 82,82 -60,230" \
  -stroke none -fill white -draw "polygon 66,6 90,30 62,36"
save "$lib/check.png" -size 96x96 xc:none -fill none -stroke white -strokewidth 12 -draw "stroke-linecap round stroke-linejoin round polyline 18,50 40,72 80,26"

# The must-play ribbon: a gold banner with a notched tail.
save "$lib/ribbon.png" -size 192x64 xc:none \
  -fill "$gold_dark" -draw "polygon 0,8 192,8 176,36 192,64 0,64" -fill "$gold" -draw "polygon 0,0 192,0 176,28 192,56 0,56"

# A photo cell's placeholder pattern: soft diagonal lines on a light card.
save "$lib/photo_placeholder.png" -size 128x128 xc:"#FFFFFF" \
  -stroke "#E9E2F3" -strokewidth 10 -draw "line -20,40 40,-20" -draw "line -20,100 100,-20" -draw "line 20,140 140,20" -draw "line 80,140 140,80"

# Tag badges: a disc with a mark of its own for each tag.
tag() {
  local name="$1" colour="$2"; shift 2
  save "$tags/$name.png" -size 96x96 xc:none -fill "#00000033" -draw "circle 48,51 48,5" -fill "$colour" -draw "circle 48,48 48,4" "$@"
}
tag tag_mystery "#5B6FD6" -fill white -draw "circle 42,42 42,20" -fill "#5B6FD6" -draw "circle 42,42 42,28" \
  -fill none -stroke white -strokewidth 10 -draw "line 56,56 74,74"
tag tag_romance "#E5566F" -fill white -draw "circle 36,40 36,24" -draw "circle 60,40 60,24" -draw "polygon 21,46 75,46 48,76"
tag tag_short "#2FA58C" -fill none -stroke white -strokewidth 8 -draw "circle 48,48 48,20" -draw "stroke-linecap round stroke-linejoin round polyline 48,32 48,48 60,56"
