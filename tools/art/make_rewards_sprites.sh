#!/usr/bin/env bash
# Draws the pictures of the rewards windows with ImageMagick into resources/sprites/rewards/:
#   gift.png         the daily gift: a box with a ribbon, 160x160
#   video.png        a rewarded video: a screen with a play mark, 160x160
#   offerwall.png    the offerwall: a list with ticks, 160x160
#   key.png          a key, 96x96
#   crystal.png      a large crystal for the popups, 160x160
#   glow.png         a soft round glow behind a reward, 320x320
#   video_scene.png  the simulated video's picture: night sky, moon and an open book, 720x720
# The output is byte-for-byte the same on every run (no dates in the files).
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: tools/art/make_rewards_sprites.sh [OUT_DIR]

Draws the rewards windows' pictures (PNG) with ImageMagick's convert into
resources/sprites/rewards of this checkout, or into OUT_DIR. Needs imagemagick.
TXT
}
source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" 1 "$@"
out="${1:-$root/resources/sprites/rewards}"
mkdir -p "$out"

violet="#6B4F9E"
violet_dark="#4A3572"
gold="#F2C14E"
gold_dark="#C8922A"
rose="#E0607E"
rose_dark="#B04461"
teal="#3FB8A8"
teal_dark="#2A8578"
cream="#FFF4DC"

# gift: a rose box with a golden ribbon and bow.
save "$out/gift.png" -size 160x160 xc:none \
  -fill "$rose_dark" -draw "roundrectangle 22,62 138,146 12,12" \
  -fill "$rose" -draw "roundrectangle 22,58 138,140 12,12" \
  -fill "$rose_dark" -draw "roundrectangle 14,44 146,74 10,10" \
  -fill "$rose" -draw "roundrectangle 14,40 146,70 10,10" \
  -fill "$gold" -draw "rectangle 70,40 90,140" \
  -fill "$gold" -draw "ellipse 60,32 24,14 0,360" -draw "ellipse 100,32 24,14 0,360" \
  -fill "$gold_dark" -draw "circle 80,36 80,46"

# video: a screen with a play triangle.
save "$out/video.png" -size 160x160 xc:none \
  -fill "$teal_dark" -draw "roundrectangle 12,30 148,134 18,18" \
  -fill "$teal" -draw "roundrectangle 12,24 148,128 18,18" \
  -fill "$cream" -draw "polygon 66,50 66,102 110,76" \
  -fill "$teal_dark" -draw "rectangle 60,136 100,144"

# offerwall: a sheet with three ticked lines.
save "$out/offerwall.png" -size 160x160 xc:none \
  -fill "$violet_dark" -draw "roundrectangle 28,18 136,150 14,14" \
  -fill "$cream" -draw "roundrectangle 28,12 136,144 14,14" \
  -stroke "$teal" -strokewidth 9 -fill none \
  -draw "polyline 44,44 54,54 70,36" -draw "polyline 44,80 54,90 70,72" -draw "polyline 44,116 54,126 70,108" \
  -stroke "$violet" -strokewidth 8 -draw "line 82,46 120,46" -draw "line 82,82 120,82" -draw "line 82,118 120,118"

# key: a golden key.
save "$out/key.png" -size 96x96 xc:none \
  -fill "$gold_dark" -draw "circle 30,50 30,30" \
  -fill "$gold" -draw "circle 30,46 30,26" \
  -fill none -stroke "#8A5E12" -strokewidth 6 -draw "circle 30,46 30,36" \
  -stroke none -fill "$gold" -draw "rectangle 46,40 88,52" -draw "rectangle 72,52 80,66" -draw "rectangle 60,52 66,62"

# crystal: a faceted violet gem.
save "$out/crystal.png" -size 160x160 xc:none \
  -fill "$violet_dark" -draw "polygon 80,150 14,64 42,24 118,24 146,64" \
  -fill "#8F6FD0" -draw "polygon 80,144 20,62 44,28 116,28 140,62" \
  -fill "#B9A0F0" -draw "polygon 44,28 80,62 116,28" \
  -fill "#D8CCFA" -draw "polygon 20,62 80,62 80,144" \
  -fill "#7A5BBE" -draw "polygon 140,62 80,62 80,144" \
  -fill "#FFFFFFAA" -draw "polygon 52,34 64,34 48,56"

# glow: soft light behind a reward.
save "$out/glow.png" -size 320x320 radial-gradient:"#FFE9A8"-none

# video_scene: a night sky with stars, a moon and an open book.
save "$out/video_scene.png" -size 720x720 gradient:"#2B1E4A"-"#7A3D6E" \
  -fill "#FFF4DC" -draw "circle 640,190 640,140" \
  -fill "#3D2552" -draw "circle 662,172 662,130" \
  -fill "#FFFFFFCC" -draw "circle 120,120 120,126" -draw "circle 260,80 260,84" -draw "circle 380,200 380,205" \
  -draw "circle 640,320 640,324" -draw "circle 90,300 90,304" -draw "circle 200,240 200,243" \
  -fill "#1C1430" -draw "polygon 0,720 0,560 180,500 360,560 540,490 720,560 720,720" \
  -fill "$cream" -draw "polygon 160,600 360,560 360,690 160,720" \
  -fill "#EADFCF" -draw "polygon 360,560 560,600 560,720 360,690" \
  -stroke "#B8A890" -strokewidth 4 -draw "line 360,560 360,690" \
  -draw "line 200,620 330,596" -draw "line 200,650 330,626" -draw "line 390,596 520,620" -draw "line 390,626 520,650"
