#!/usr/bin/env bash
# Draws the interface pictures with ImageMagick:
#   resources/sprites/message_icons/   the message box icons, 160x160 with a transparent background:
#     error.png         a red disc with an exclamation mark
#     bundle_error.png  an orange download box with a red failure badge
#     book_error.png    a blue book with a question mark
#   resources/sprites/showcase/        the showcase screen's panel, disc and background
# The output is byte-for-byte the same on every
# run (no dates in the files), so re-running it changes nothing unless this script changed.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: tools/art/make_ui_icons.sh [OUT_DIR]

Draws the three message box icons (error, bundle_error, book_error; 160x160 PNG) with
ImageMagick's convert into resources/sprites/message_icons, and the showcase screen's pictures
(rounded_panel, dot, background) into resources/sprites/showcase, of this checkout. With OUT_DIR
the icons go into OUT_DIR and the showcase pictures into OUT_DIR/showcase instead.
Needs imagemagick and fonts-dejavu-core.
TXT
}
source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" 1 "$@"
out="${1:-$root/resources/sprites/message_icons}"
font="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
art_needs_font "$font"
mkdir -p "$out"


red="#D64B3C"
red_dark="#A8352A"
orange="#E6962F"
orange_dark="#B86F16"
blue="#3F6FB8"
blue_dark="#2B4F8A"
paper="#F6EEDF"

# error: a disc with a soft rim, an exclamation mark of a rounded bar and a dot.
save "$out/error.png" -size 160x160 xc:none \
  -fill "$red_dark" -draw "circle 80,82 80,6" \
  -fill "$red" -draw "circle 80,78 80,6" \
  -fill white -draw "roundrectangle 69,30 91,98 10,10" \
  -fill white -draw "circle 80,121 80,133"

# bundle_error: a rounded box with a download arrow, and a badge with a cross on its corner.
save "$out/bundle_error.png" -size 160x160 xc:none \
  -fill "$orange_dark" -draw "roundrectangle 8,30 146,136 20,20" \
  -fill "$orange" -draw "roundrectangle 8,24 146,130 20,20" \
  -fill white -draw "polygon 66,38 88,38 88,76 108,76 77,110 46,76 66,76" \
  -fill white -draw "circle 124,124 124,94" \
  -fill "$red" -draw "circle 124,124 124,99" \
  -stroke white -strokewidth 7 -draw "line 113,113 135,135" -draw "line 135,113 113,135"

# book_error: a cover, its pages and spine, and a question mark on the pages.
save "$out/book_error.png" -size 160x160 xc:none \
  -fill "$blue_dark" -draw "roundrectangle 18,8 146,154 14,14" \
  -fill "$blue" -draw "roundrectangle 14,4 142,150 14,14" \
  -fill "$paper" -draw "rectangle 36,14 132,140" \
  -fill "$blue_dark" -draw "rectangle 28,4 34,150" \
  -fill "$blue" -font "$font" -pointsize 92 -gravity center -annotate +4+2 "?"

# The showcase screen's pictures (resources/sprites/showcase/): a white rounded panel for
# nine-slicing (24-pixel corners; views tint it), a white disc, and the background's vertical
# gradient, which the renderer stretches smoothly over the canvas.
showcase="$root/resources/sprites/showcase"
if [ $# -eq 1 ]; then showcase="$out/showcase"; fi
mkdir -p "$showcase"
save "$showcase/rounded_panel.png" -size 64x64 xc:none \
  -fill white -draw "roundrectangle 0,0 63,63 24,24"
save "$showcase/dot.png" -size 64x64 xc:none -fill white -draw "circle 32,32 32,1"
save "$showcase/background.png" -size 16x256 gradient:"#2E2645"-"#51406A"
