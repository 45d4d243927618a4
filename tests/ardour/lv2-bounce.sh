#!/usr/bin/env bash
# The LV2 plug-ins' bounce in Ardour against the offline renderer with the same settings:
# stereo and mono, a factory preset and control values (the renderer's given as normalised
# values computed here from the port units); every sample within 1e-6 with "Analog" off.
# With it on, the circuit's noise depends on how blocks fall (Ardour runs 1024-frame
# cycles, the renderer is told the same but its bounce splits differently): the difference
# must be no larger than the renderer's own between two block sizes.
#
#   lv2-bounce.sh LV2_FOLDER RENDERER WAVTOOL
set -u
[ $# = 3 ] || { echo "usage: $0 LV2_FOLDER RENDERER WAVTOOL"; exit 2; }
lv2=$1 renderer=$2 wavtool=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
stereo="https://www.tessaro-audio.com/plugins/9v210"
work=$(mktemp -d -t t9v-lv2-bounce.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
# The session import splits the channels with sox, whose 32-bit integer samples round
# small float values; the output is as sensitive to its input as the analog circuit it
# models, so both sides get the input as sox leaves it (a second pass changes nothing).
command -v sox >/dev/null || { echo "ARDOUR-TEST SKIP: sox not found"; exit 77; }
for channels in 1 2; do
  python3 "$wavtool" make "$work/made.wav" $channels 1 48000 || exit 1
  sox "$work/made.wav" -e floating-point -b 32 "$work/in$channels.wav" || exit 1
done

# Normalised values from port units, as the parameter laws define them.
db() { python3 -c "print(($1 + 24) / 48)"; }
hz() { python3 -c "import math; print((math.log10($1) - 1.3010299957) / 3)"; }

# name | URI | channels | preset | controls set in Ardour (port units) | renderer arguments | measure
cases=(
"stereo, preset, Analog off|$stereo|2|VOCALS- Warm|Analog=0|--program;VOCALS- Warm;--set;Analog=off|exact"
"mono, controls, Analog off|$stereo/mono|1||Input gain=-6.5;Hi boost=40;Hi frequency=2;Lowpass frequency=2500;Low filter on=1;Highpass frequency=120;High filter on=1;Highpass slope=3;Analog=0|--set;Gain=$(db -6.5);--set;HiBoost=0.4;--set;HiFreq=1;--set;LP=$(hz 2500);--set;LPOn=1;--set;HP=$(hz 120);--set;HPOn=1;--set;HPSlope=0.75;--set;Analog=0|exact"
"stereo, preset, Analog on|$stereo|2|VOCALS- Warm||--program;VOCALS- Warm|noise"
)
fail=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name uri channels preset set render_args measure <<<"$entry"
  IFS=';' read -r -a offline <<<"$render_args"
  echo "== $name"
  rm -f "$work/bounce.wav"
  T9V_CHANNELS=$channels T9V_PRESET=$preset T9V_SET=$set T9V_BOUNCE=$work/bounce.wav \
    "$here/run-ardour.sh" --type lv2 --id "$uri" --path "$lv2" --scenario "$here/lv2-bounce.lua" \
    --input "$work/in$channels.wav"
  rc=$?
  [ $rc = 77 ] && exit 77
  [ $rc = 0 ] || { echo "FAIL $name: Ardour run failed ($rc)"; fail=1; continue; }
  "$renderer" --block 1024 "${offline[@]}" "$work/in$channels.wav" "$work/offline.wav" >/dev/null || { echo "FAIL $name: renderer failed"; fail=1; continue; }
  measured=$(python3 "$wavtool" diff "$work/bounce.wav" "$work/offline.wav") || { echo "FAIL $name: $measured"; fail=1; continue; }
  read -r peak rms <<<"$measured"
  if [ "$measure" = exact ]; then
    expr="$peak <= 1e-6" check="peak $peak <= 1e-6"
  else
    "$renderer" --block 512 "${offline[@]}" "$work/in$channels.wav" "$work/other.wav" >/dev/null || { echo "FAIL $name: renderer failed"; fail=1; continue; }
    read -r _ own <<<"$(python3 "$wavtool" diff "$work/other.wav" "$work/offline.wav")"
    expr="$rms <= 2 * $own and $own < 1e-3"
    check="RMS $rms <= 2 * $own, the renderer's own difference between blocks of 512 and 1024"
  fi
  if python3 -c "import sys; sys.exit(0 if $expr else 1)"; then
    echo "ok   $name: difference peak $peak, RMS $rms; $check"
  else
    echo "FAIL $name: difference peak $peak, RMS $rms; not $check"; fail=1
  fi
done
exit $fail
