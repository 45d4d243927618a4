#!/usr/bin/env bash
# Renders WAV files through the stereo and the mono LV2 plug-in with lv2file (Debian's
# command-line LV2 host), by preset name and by port values, and compares each with the
# offline renderer given the same settings as normalised values (converted here, from the
# port units, independently of the plug-in's code): every sample within 1e-6 with "Analog"
# off; with it on, whose noise depends on how blocks fall, the difference's RMS within the
# noise floor (-100 dBFS). With the host's bypass the input comes out as it went in.
# Usage: lv2file-render.sh <folder holding the bundle> <t9v210-render> <wavtool.py>
set -euo pipefail
export LV2_PATH=$1
render=$2 wavtool=$3
stereo="https://www.tessaro-audio.com/plugins/9v210"
mono="$stereo/mono"
command -v lv2file >/dev/null || { echo "lv2file not found (Debian package lv2file)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# Normalised values from port units, as the parameter laws define them.
db() { python3 -c "print(($1 + 24) / 48)"; }
hz() { python3 -c "import math; print((math.log10($1) - 1.3010299957) / 3)"; }
pc() { python3 -c "print($1 / 100)"; }

for rate in 48000 8000 384000; do
    python3 "$wavtool" make "$work/in2-$rate.wav" 2 0.5 "$rate"
    python3 "$wavtool" make "$work/in1-$rate.wav" 1 0.5 "$rate"
done

# name | plug-in | channels | rate | measure (peak or rms) and its limit | lv2file arguments | renderer arguments
cases=(
"preset, Analog off|$stereo|2|48000|peak 1e-6|-P;VOCALS- Warm;-p;Analog:0|--program;10;--set;Analog=0"
"preset, Analog off, mono|$mono|1|48000|peak 1e-6|-P;GUITAR- Overdrive;-p;Analog:0|--program;6;--set;Analog=0"
"ports, Analog off|$stereo|2|48000|peak 1e-6|-p;Gain:-6.5;-p;HiBoost:40;-p;HiFreq:2;-p;LowBoost:25;-p;LowFreq:0;-p;HP:120;-p;HPOn:1;-p;HPSlope:3;-p;Pol:1;-p;Analog:0|--set;Gain=$(db -6.5);--set;HiBoost=$(pc 40);--set;HiFreq=1;--set;LowBoost=$(pc 25);--set;LowFreq=0;--set;HP=$(hz 120);--set;HPOn=1;--set;HPSlope=0.75;--set;Pol=1;--set;Analog=0"
"ports, Analog off, mono|$mono|1|48000|peak 1e-6|-p;Output:9;-p;LP:2500;-p;LPOn:1;-p;LPSlope:4;-p;Eq:0;-p;Analog:0|--set;Output=$(db 9);--set;LP=$(hz 2500);--set;LPOn=1;--set;LPSlope=1;--set;Eq=0;--set;Analog=0"
"preset, Analog on|$stereo|2|48000|rms 1e-5|-P;VOCALS- Warm|--program;10"
"ports, Analog on, mono|$mono|1|48000|rms 1e-5|-p;Gain:12;-p;Output:-12;-p;HiBoost:100|--set;Gain=$(db 12);--set;Output=$(db -12);--set;HiBoost=1"
"preset at 8 kHz|$stereo|2|8000|rms 1e-5|-P;VOCALS- Overdriven Telephone|--program;9"
"preset at 384 kHz, mono|$mono|1|384000|rms 1e-5|-P;BASS- Overdrive And Fat|--program;1"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name uri channels rate limit host_args render_args <<<"$entry"
    read -r measure tolerance <<<"$limit"
    IFS=';' read -r -a host <<<"$host_args"
    IFS=';' read -r -a offline <<<"$render_args"
    input="$work/in$channels-$rate.wav"
    if ! lv2file --ignore-clipping -b 512 -i "$input" -o "$work/host.wav" "${host[@]}" "$uri" >"$work/log" 2>&1; then
        cat "$work/log"; echo "FAIL $name: lv2file failed"; fail=1; continue
    fi
    "$render" --block 512 "${offline[@]}" "$input" "$work/offline.wav" >/dev/null
    measured=$(python3 "$wavtool" diff "$work/host.wav" "$work/offline.wav") || { echo "FAIL $name: $measured"; fail=1; continue; }
    read -r peak rms <<<"$measured"
    value=$peak; [ "$measure" = rms ] && value=$rms
    if python3 -c "import sys; sys.exit(0 if $value <= $tolerance else 1)"; then
        echo "ok   $name: difference peak $peak, RMS $rms ($measure limit $tolerance)"
    else
        echo "FAIL $name: difference peak $peak, RMS $rms ($measure limit $tolerance)"; fail=1
    fi
done

# The host's bypass control passes the input through unchanged.
for uri in "$stereo" "$mono"; do
    channels=2; [ "$uri" = "$mono" ] && channels=1
    lv2file --ignore-clipping -i "$work/in$channels-48000.wav" -o "$work/bypassed.wav" -p enabled:0 -p Gain:24 "$uri" >/dev/null 2>&1
    difference=$(python3 "$wavtool" diff "$work/bypassed.wav" "$work/in$channels-48000.wav")
    if [ "$difference" = "0.000e+00 0.000e+00" ]; then echo "ok   bypass ($uri)"; else echo "FAIL bypass ($uri): $difference"; fail=1; fi
done
exit $fail
