#!/usr/bin/env bash
# Runs both LV2 plug-ins in jalv (console front end) against a JACK server of its own with
# the dummy driver: sets controls by symbol, lists the factory presets, loads one by name
# and reads the ports and the level output back.
# Usage: jalv-console.sh <folder holding the bundle>
set -euo pipefail
export LV2_PATH=$1
stereo="https://www.tessaro-audio.com/plugins/9v210"
mono="$stereo/mono"
for tool in jackd jack_wait jalv; do
    command -v "$tool" >/dev/null || { echo "$tool not found (Debian packages jackd2, jalv)"; exit 1; }
done
work=$(mktemp -d)
export JACK_DEFAULT_SERVER="t9v210-test-$$"
jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
trap 'kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null; rm -rf "$work"' EXIT
jack_wait -w -t 10 >/dev/null || { cat "$work/jackd.log"; echo "the JACK server did not start"; exit 1; }

# Feeds jalv its commands with pauses, so that each one has run before the next.
session() {
    local uri=$1; shift
    { sleep 1.5; for command in "$@"; do echo "$command"; sleep 0.4; done; } |
        timeout 30 jalv -n "t9v210-$$" "$uri" 2>&1
}

fail=0
check() { # description, command that must succeed
    if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fail=1; fi
}
# The last value a session printed for a port.
value() { grep -E "^(> )?$2 = " <<<"$1" | tail -n 1 | sed -E 's/.* = //'; }
near() { python3 -c "import sys; sys.exit(0 if abs($1 - $2) <= $3 else 1)"; }

for uri in "$stereo" "$mono"; do
    out=$(session "$uri" "set Gain -7.5" "set HiFreq 2" "set LPOn 1" "set LP 1000" "controls" "presets")
    check "$uri: Gain set by symbol" '[ "$(value "$out" Gain)" = "-7.500000" ]'
    check "$uri: HiFreq set by symbol" '[ "$(value "$out" HiFreq)" = "2.000000" ]'
    check "$uri: LP set by symbol" '[ "$(value "$out" LP)" = "1000.000000" ]'
    for name in "Default" "BASS- Overdrive And Fat" "DRUMS- Beefy Drum Room" "DRUMS- Snare Overdrive" \
                "DRUMS- Use me on every channel" "FILTER-  Automated LPF and HPF" "GUITAR- Overdrive" \
                "KEYS- Tb 303 Overdrive" "MIX- Master Mix" "VOCALS- Overdriven Telephone" "VOCALS- Warm"; do
        grep -qF "($name)" <<<"$out" || { echo "FAIL $uri: preset \"$name\" not listed"; fail=1; }
    done
    preset=$(grep -F "(VOCALS- Warm)" <<<"$out" | grep -o 'https://[^ ]*' | head -n 1)
    check "$uri: the preset \"VOCALS- Warm\" has a URI" '[ -n "$preset" ]'

    # Program 10: gains at +-9.792 dB, boosts 0.15 and 0.051, LP 0.988 (18409 Hz) at slope
    # step 0, HP 0.27199998 (131 Hz) at slope step 2, both filters on.
    # jalv reads the presets it lists, so it lists them before loading one.
    out=$(session "$uri" "set Gain 3" "presets" "preset $preset" "controls" "monitors")
    check "$uri: preset Gain" 'near "$(value "$out" Gain)" 9.792 1e-5'
    check "$uri: preset Output" 'near "$(value "$out" Output)" -9.792 1e-5'
    check "$uri: preset HiBoost" 'near "$(value "$out" HiBoost)" 15 1e-4'
    check "$uri: preset LowBoost" 'near "$(value "$out" LowBoost)" 5.1 1e-4'
    check "$uri: preset LP" 'near "$(value "$out" LP)" 18409 1'
    check "$uri: preset HP" 'near "$(value "$out" HP)" 131 0.5'
    check "$uri: preset slopes" '[ "$(value "$out" LPSlope)" = "0.000000" ] && [ "$(value "$out" HPSlope)" = "2.000000" ]'
    check "$uri: preset filters on" '[ "$(value "$out" LPOn)" = "1.000000" ] && [ "$(value "$out" HPOn)" = "1.000000" ]'
    # Silence in, "Analog" on: the noise floor and hum show on the level port.
    check "$uri: level output shows the analog floor" \
        'python3 -c "import sys; v=float(\"$(value "$out" level)\"); sys.exit(0 if -120 < v < -60 else 1)"'
done
exit $fail
