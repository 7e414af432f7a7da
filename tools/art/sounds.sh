#!/usr/bin/env bash
# Music loops, ambiences and effects of the demo books, synthesised with sox.
# Usage: sounds.sh CONTENT_DIR
# Every file is mono 22050 Hz Ogg Vorbis; sox -R keeps the output byte-identical between runs.
set -euo pipefail

content=${1:?usage: sounds.sh CONTENT_DIR}
demo="$content/books/demo/sounds"
bus="$content/books/nightbus/sounds"
mkdir -p "$demo" "$bus"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

SOX=(sox -R -q)
RATE=(-r 22050 -c 1)

# notes DURATION VOICE NOTE... -> one WAV of the notes played one after another
notes() {
    local out=$1 dur=$2 voice=$3
    shift 3
    local chain=() first=1 n
    for n in "$@"; do
        if [[ $first == 0 ]]; then chain+=(:); fi
        first=0
        if [[ $n == - ]]; then
            chain+=(synth "$dur" sine 0 gain -90)
        else
            chain+=(synth "$dur" "$voice" "$n" fade 0.01 "$dur" 0.08)
        fi
    done
    "${SOX[@]}" -n "${RATE[@]}" "$out" "${chain[@]}"
}

ogg() {  # ogg IN OUT [quality]
    "${SOX[@]}" "$1" "${RATE[@]}" -C "${3:-2}" "$2"
    echo "  sound ${2#"$content"/books/}"
}

# -- Tide and Lantern ------------------------------------------------------------------------------

# Waves on the harbour wall: pink noise swelling three times in twenty seconds, so the loop meets itself.
"${SOX[@]}" -n "${RATE[@]}" "$tmp/waves.wav" synth 20 pinknoise lowpass 900 tremolo 0.15 70 gain -6
"${SOX[@]}" -n "${RATE[@]}" "$tmp/wind.wav" synth 20 brownnoise lowpass 300 tremolo 0.05 40 gain -10
"${SOX[@]}" -m "$tmp/waves.wav" "$tmp/wind.wav" "$tmp/harbour.wav" fade 0.05 20 0.05 norm -3
ogg "$tmp/harbour.wav" "$demo/harbour_waves.ogg" 1

# The mystery theme: A minor arpeggios over a low drone, with a slow tune on top (sixteen seconds).
notes "$tmp/arp.wav" 0.5 pluck \
    A3 C4 E4 A4  F3 A3 C4 F4  G3 B3 D4 G4  E3 G#3 B3 E4 \
    A3 C4 E4 C5  F3 A3 C4 A4  D3 F3 A3 D4  E3 G#3 B3 G#4
notes "$tmp/tune.wav" 2 triangle E5 F5 D5 B4 C5 A4 B4 G#4
"${SOX[@]}" -n "${RATE[@]}" "$tmp/drone.wav" synth 16 sine A2 sine A2 tremolo 0.25 20 gain -14
"${SOX[@]}" "$tmp/tune.wav" "$tmp/tune_soft.wav" gain -16 reverb 60
"${SOX[@]}" -m "$tmp/arp.wav" "$tmp/tune_soft.wav" "$tmp/drone.wav" "$tmp/mystery.wav" reverb 50 trim 0 16 fade 0.02 16 0.3 norm -3
ogg "$tmp/mystery.wav" "$demo/mystery_theme.ogg"

# Storm: hard rain, a rolling rumble and two thunder cracks (twenty seconds).
"${SOX[@]}" -n "${RATE[@]}" "$tmp/rain.wav" synth 20 whitenoise gain -14 highpass 1500 lowpass 6000 tremolo 7 15
"${SOX[@]}" -n "${RATE[@]}" "$tmp/rumble.wav" synth 20 brownnoise lowpass 180 tremolo 0.1 80 gain -2
"${SOX[@]}" -n "${RATE[@]}" "$tmp/crack.wav" synth 3 brownnoise lowpass 700 fade l 0.01 3 2.9 gain -3
"${SOX[@]}" "$tmp/crack.wav" "$tmp/crack1.wav" pad 4 13
"${SOX[@]}" "$tmp/crack.wav" "$tmp/crack2.wav" pad 13 4
"${SOX[@]}" -m "$tmp/rain.wav" "$tmp/rumble.wav" "$tmp/crack1.wav" "$tmp/crack2.wav" "$tmp/storm.wav" trim 0 20 fade 0.05 20 0.05 norm -3
ogg "$tmp/storm.wav" "$demo/storm_rain.ogg" 1

# Festival: a quick tune in D major over fiddle-like drones (sixteen seconds, 6/8 feel).
notes "$tmp/jig.wav" 0.1667 pluck \
    D4 F#4 A4 D5 A4 F#4  G4 B4 D5 B4 A4 F#4  E4 G4 B4 A4 G4 E4  F#4 A4 D5 A4 F#4 D4 \
    D4 F#4 A4 D5 C#5 B4  G4 B4 D5 E5 D5 B4  A4 F#4 D4 E4 G4 C#5  D5 A4 F#4 D4 - - \
    D4 F#4 A4 D5 A4 F#4  G4 B4 D5 B4 A4 F#4  E4 G4 B4 A4 G4 E4  F#4 A4 D5 A4 F#4 D4 \
    B3 D4 G4 B4 A4 G4  A3 C#4 E4 A4 G4 E4  F#4 A4 D5 C#5 B4 C#5  D5 - A4 - D4 -
"${SOX[@]}" -n "${RATE[@]}" "$tmp/drones.wav" synth 12 sawtooth D3 lowpass 800 tremolo 3 10 gain -22 : synth 4 sawtooth A2 lowpass 800 tremolo 3 10 gain -22
"${SOX[@]}" -m "$tmp/jig.wav" "$tmp/drones.wav" "$tmp/festival.wav" reverb 30 trim 0 16 fade 0.02 16 0.2 norm -3
ogg "$tmp/festival.wav" "$demo/festival_theme.ogg"

# Effects: the lighthouse bell and a turned page.
"${SOX[@]}" -n "${RATE[@]}" "$tmp/b1.wav" synth 3 sine 523.25 gain -3
"${SOX[@]}" -n "${RATE[@]}" "$tmp/b2.wav" synth 3 sine 1308 gain -12
"${SOX[@]}" -n "${RATE[@]}" "$tmp/b3.wav" synth 3 sine 1863 gain -16
"${SOX[@]}" -m "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$tmp/bell.wav" fade l 0.005 3 2.9 reverb 40 trim 0 3 norm -3
ogg "$tmp/bell.wav" "$demo/sfx_bell.ogg"
"${SOX[@]}" -n "${RATE[@]}" "$tmp/page.wav" synth 0.35 pinknoise bandpass 3000 1500 fade l 0.02 0.35 0.25 norm -6
ogg "$tmp/page.wav" "$demo/sfx_page.ogg"

# -- The Last Night Bus ----------------------------------------------------------------------------

# Soft rain at the stop (sixteen seconds).
"${SOX[@]}" -n "${RATE[@]}" "$tmp/nrain.wav" synth 16 pinknoise highpass 800 lowpass 4000 tremolo 5 10 gain -10
"${SOX[@]}" -n "${RATE[@]}" "$tmp/hum.wav" synth 16 brownnoise lowpass 150 gain -12
"${SOX[@]}" -m "$tmp/nrain.wav" "$tmp/hum.wav" "$tmp/night_rain.wav" fade 0.05 16 0.05 norm -4
ogg "$tmp/night_rain.wav" "$bus/night_rain.ogg" 1

# The drive: an engine hum with a slow electric-piano tune (sixteen seconds).
"${SOX[@]}" -n "${RATE[@]}" "$tmp/engine.wav" synth 16 sine 55 sine 55 tremolo 0.5 30 gain -10
"${SOX[@]}" -n "${RATE[@]}" "$tmp/road.wav" synth 16 brownnoise lowpass 250 gain -14
notes "$tmp/keys.wav" 1 sine E4 G4 B4 - D4 F#4 A4 - C4 E4 G4 - B3 D4 F#4 -
"${SOX[@]}" "$tmp/keys.wav" "$tmp/keys_soft.wav" gain -6 reverb 70
"${SOX[@]}" -m "$tmp/engine.wav" "$tmp/road.wav" "$tmp/keys_soft.wav" "$tmp/drive.wav" trim 0 16 fade 0.05 16 0.3 norm -3
ogg "$tmp/drive.wav" "$bus/night_drive.ogg"
