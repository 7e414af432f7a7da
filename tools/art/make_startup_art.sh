#!/usr/bin/env bash
# Draws the start-up and account screens' pictures with ImageMagick into resources/sprites/startup:
#   background.png   1080x1920: the night over the story town (a deep violet sky with stars, a
#                    crescent moon, rooftops and lit windows), shown behind the loading screen and
#                    the login window
#   background_wide.png  1920x1080: the same night for a landscape canvas (a desktop window)
#   emblem.png       420x420: the game's emblem, an open book with a quill and a soft glow
#   tick.png         96x96: the consent box's tick
#   network_*.png    120x120: the marks of the sign-in networks (guest, facebook, google, apple),
#                    discs in our own colours: a letter for each network, a person for the guest
# The output is byte-for-byte the same on every run (a fixed seed, no dates in the files).
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: tools/art/make_startup_art.sh [OUT_DIR]

Draws the loading screen's and login window's pictures (background, emblem, tick, network marks)
with ImageMagick's convert into resources/sprites/startup of this checkout, or into OUT_DIR.
Needs imagemagick and fonts-dejavu-core.
TXT
}
source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" 1 "$@"
out="${1:-$root/resources/sprites/startup}"
font="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
serif="/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
art_needs_font "$font"
[ -f "$serif" ] || serif="$font"
mkdir -p "$out"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# night FILE WIDTH HEIGHT SEED STARS STAR_DEPTH MOON CUT ROOFS WINDOWS
# The night over the town: a violet to deep blue sky, STARS stars placed from the fixed SEED down
# to STAR_DEPTH, a crescent moon (the disc MOON with the darker disc CUT cut out), the rooftops'
# polygon ROOFS along the bottom and the lit WINDOWS (draw primitives) on them.
night() {
  local file="$1" w="$2" h="$3" seed="$4" count="$5" depth="$6" moon="$7" cut="$8" roofs="$9" windows="${10}"
  convert -size "${w}x${h}" gradient:'#3B2466-#0E1230' "$tmp/sky.png"
  local stars
  stars="$(awk -v seed="$seed" -v n="$count" -v w="$w" -v d="$depth" 'BEGIN { srand(seed); for (i = 0; i < n; i++) {
    x = int(rand() * w); y = int(rand() * d); r = (rand() < 0.15) ? 3.2 : 1.6; printf "circle %d,%d %d,%d ", x, y, x + r, y } }')"
  convert -size "${w}x${h}" xc:none -fill '#FFF6D8' -draw "$stars" \( +clone -blur 0x3 \) -composite "$tmp/stars.png"
  convert -size "${w}x${h}" xc:none -fill '#FFE9A8' -draw "circle $moon" \
    \( -size "${w}x${h}" xc:none -fill black -draw "circle $cut" \) -compose DstOut -composite -compose Over \
    \( +clone -blur 0x30 \) +swap -composite "$tmp/moon.png"
  convert -size "${w}x${h}" xc:none -fill '#120C22' -draw "polygon $roofs" -fill '#F2C14E' -draw "$windows" "$tmp/town.png"
  save "$file" "$tmp/sky.png" "$tmp/stars.png" -composite "$tmp/moon.png" -composite "$tmp/town.png" -composite
}

night "$out/background.png" 1080 1920 7 140 1300 "800,360 800,250" "850,320 850,215" \
  "0,1920 0,1500 90,1500 150,1420 210,1500 260,1500 260,1380 330,1300 400,1380 400,1520 480,1520 540,1440 600,1520 650,1520 650,1340 720,1260 790,1340 790,1480 860,1480 930,1400 1000,1480 1080,1480 1080,1920" \
  "rectangle 300,1400 318,1424 rectangle 350,1400 368,1424 rectangle 690,1360 708,1384
   rectangle 740,1360 758,1384 rectangle 160,1460 178,1484 rectangle 880,1420 898,1444"
# The same night, wide: more sky and a longer, lower row of rooftops.
night "$out/background_wide.png" 1920 1080 11 190 760 "1560,230 1560,120" "1610,190 1610,85" \
  "0,1080 0,990 90,990 150,940 210,990 260,990 260,930 330,880 400,930 400,1000 480,1000 540,950 600,1000 650,1000 650,920 720,870 790,920 790,990 860,990 930,940 1000,990 1080,990 1080,930 1150,885 1220,930 1220,1000 1300,1000 1360,955 1420,1000 1480,1000 1480,915 1550,865 1620,915 1620,985 1700,985 1760,945 1820,985 1920,985 1920,1080" \
  "rectangle 300,950 318,974 rectangle 350,950 368,974 rectangle 690,940 708,964
   rectangle 740,940 758,964 rectangle 160,1010 178,1034 rectangle 880,1020 898,1044
   rectangle 1120,950 1138,974 rectangle 1170,950 1188,974 rectangle 1520,935 1538,959
   rectangle 1570,935 1588,959 rectangle 1350,1030 1368,1054 rectangle 1780,1015 1798,1039"

# The emblem: a glow, an open book, a quill.
convert -size 420x420 xc:none -fill '#F2C14E66' -draw "circle 210,210 210,30" -blur 0x24 "$tmp/glow.png"
convert -size 420x420 xc:none -stroke '#6B4F9E' -strokewidth 6 -fill '#FFF8EC' \
  -draw "path 'M 210,300 C 160,270 100,270 60,290 L 60,150 C 100,130 160,130 210,160 Z'" \
  -draw "path 'M 210,300 C 260,270 320,270 360,290 L 360,150 C 320,130 260,130 210,160 Z'" \
  -stroke '#C9B8E8' -strokewidth 4 \
  -draw "line 90,180 180,185" -draw "line 90,210 180,215" -draw "line 90,240 180,245" \
  -draw "line 240,185 330,180" -draw "line 240,215 330,210" -draw "line 240,245 330,240" \
  -stroke '#3A2E28' -strokewidth 5 -fill '#D64B3C' \
  -draw "path 'M 300,60 C 250,110 230,170 225,230 L 235,232 C 250,170 280,120 320,80 Z'" "$tmp/book.png"
save "$out/emblem.png" "$tmp/glow.png" "$tmp/book.png" -composite

save "$out/tick.png" -size 96x96 xc:none -stroke '#FFFFFF' -strokewidth 14 -fill none \
  -draw "polyline 18,50 40,72 80,26"

mark() {  # mark NAME COLOUR LETTER
  save "$out/network_$1.png" -size 120x120 xc:none -fill "$2" -draw "circle 60,60 60,4" \
    -font "$font" -pointsize 64 -fill '#FFFFFF' -gravity center -annotate +0+2 "$3"
}
# A guest has no network: a person's outline instead of a letter (a "G" read as Google's mark).
save "$out/network_guest.png" -size 120x120 xc:none -fill '#8A7AA8' -draw "circle 60,60 60,4" \
  -fill '#FFFFFF' -draw "circle 60,44 60,26" -draw "ellipse 60,96 32,24 180,360"
mark facebook '#3B5BA5' 'f'
mark google '#D64B3C' 'g'
mark apple '#2E2630' 'a'
