#!/usr/bin/env bash
# Draws the settings screens' pictures with ImageMagick:
#   resources/sprites/settings/      google.png, facebook.png, apple.png (the sign-in services'
#                                    round marks, 128x128), tick.png (the "linked" and "selected"
#                                    mark), app_icon.png (the notification banner's icon)
#   resources/localization/          language_icon_en.png, language_icon_ru.png (the language
#                                    window's round language badges, 128x128)
# The output is byte-for-byte the same on every run.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: tools/art/make_settings_sprites.sh

Draws the settings, language window and notification banner pictures into resources/sprites/settings
and resources/localization of this checkout. Needs imagemagick and fonts-dejavu-core.
TXT
}
source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" 0 "$@"
font="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
art_needs_font "$font"
sprites="$root/resources/sprites/settings"
languages="$root/resources/localization"
mkdir -p "$sprites" "$languages"

# badge TARGET COLOUR LETTERS [LETTER_COLOUR [POINT_SIZE]]: a round badge with letters in its middle.
badge() {
  local target="$1" colour="$2" letters="$3" ink="${4:-white}"
  save "$target" -size 128x128 xc:none -fill "$colour" -draw "circle 64,64 64,4" \
    -font "$font" -pointsize "${5:-56}" -fill "$ink" -gravity center -annotate +0+2 "$letters"
}

badge "$sprites/google.png" "#DB4A39" "G"
badge "$sprites/facebook.png" "#3B5A9A" "f"
badge "$sprites/apple.png" "#2B2B2E" "A"
save "$sprites/tick.png" -size 128x128 xc:none -fill "#4FA36B" -draw "circle 64,64 64,6" \
  -stroke white -strokewidth 14 -fill none -draw "polyline 36,66 56,86 94,44"
save "$sprites/app_icon.png" -size 128x128 xc:none -fill "#6B4F9E" -draw "roundrectangle 4,4 124,124 28,28" \
  -fill "#FFF8EE" -draw "polygon 40,32 88,32 88,100 64,84 40,100"
# Language badges: the language's code on a disc.
badge "$languages/language_icon_en.png" "#2B4C8C" "EN" white 46
badge "$languages/language_icon_ru.png" "#C8303A" "RU" white 46
