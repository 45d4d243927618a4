#!/usr/bin/env bash
# Ardour with the built VST3 and its generated factory presets: the presets listed by
# name, one "Bypass", and a render after loading a preset that measures the program's
# gain as the project's offline renderer measures it for the same input.
#
#   vst3-factory-presets.sh VST3_FOLDER PRESET_FOLDER RENDERER
set -u
[ $# = 3 ] || { echo "usage: $0 VST3_FOLDER PRESET_FOLDER RENDERER"; exit 2; }
vst3=$1 presets=$2 renderer=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
preset="MIX- Master Mix"
command -v sox >/dev/null || { echo "ARDOUR-TEST SKIP: sox not found"; exit 77; }

work=$(mktemp -d -t t9v-presets.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
sox -n -r 48000 -c 2 -e floating-point -b 32 "$work/input.wav" synth 2 sine 1000 sine 440 gain -12 || exit 1

rms() { sox "$1" -n stats 2>&1 | sed -n 's/^RMS lev dB *\([^ ]*\).*/\1/p'; }
change() { # the program's RMS change on the input, through the renderer
  "$renderer" --program "$1" "$work/input.wav" "$work/rendered.wav" >/dev/null || { echo "renderer failed on '$1'"; exit 1; }
  awk -v o="$(rms "$work/rendered.wav")" -v i="$(rms "$work/input.wav")" 'BEGIN { printf "%.3f", o - i }'
}
expected=$(change "$preset") || exit 1
default=$(change "Default") || exit 1
echo "renderer: \"$preset\" changes the RMS by $expected dB, \"Default\" by $default dB"
# The check tells presets apart only if the chosen one sounds unlike the default.
awk -v a="$expected" -v b="$default" 'BEGIN { exit !(a - b > 1 || b - a > 1) }' \
  || { echo "ARDOUR-TEST FAIL: \"$preset\" is too close to \"Default\" to show a preset load"; exit 1; }

# The program names as the processor lists them, one a line.
"$renderer" --list | sed -n '/^Programs:/,$p' | tail -n +2 | sed 's/^ [ *] *[0-9]*  //' >"$work/programs.txt"
[ "$(wc -l <"$work/programs.txt")" -gt 0 ] || { echo "ARDOUR-TEST FAIL: no programs from the renderer"; exit 1; }

export T9V_PRESET=$preset T9V_EXPECT_DB=$expected T9V_EXPECT_PRESETS=$work/programs.txt
"$here/run-ardour.sh" --type vst3 --id 9V-210 --path "$vst3" --scenario "$here/vst3-factory-presets.lua" \
  --input "$work/input.wav" --home-copy "$presets" .vst3/presets/Tessaro/9V-210
exit $?
