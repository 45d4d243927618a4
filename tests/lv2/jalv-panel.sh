#!/usr/bin/env bash
# The panel as the LV2 UI in a real host: jalv's GTK front end (through suil) embeds it on
# a private Xvfb display, against a JACK server of its own. The host starts the plug-in with
# "Analog" off (--control): the panel must show in the host's window as the in-process
# rendering of the default program does, but with its "Analog" button dark; a click on that
# button must reach the host as a port write, which the plug-in then runs: its noise floor
# and hum appear on the level output port (the dummy driver's inputs are silent), which
# jalv prints (--print-controls).
# Usage: jalv-panel.sh <folder holding the bundle> <reference PNG> <output folder>
set -euo pipefail
export LV2_PATH=$1
reference=$2 out=$3
uri="https://www.tessaro-audio.com/plugins/9v210"
mkdir -p "$out"
rm -rf "${out:?}"/*

source "$(dirname "$0")/../support/panel-display.sh"
# The centre of the "Analog" button on the panel; masked too, as it shows the host's setting.
analog_x=122 analog_y=463

start_xvfb
export JACK_DEFAULT_SERVER="t9v210-panel-$$"
start jackd jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 256
jack_wait -w -t 10 >/dev/null || fail "the JACK server did not start"

# Line-buffered, so that each output port change is in the log when the script reads it.
start jalv stdbuf -oL jalv.gtk3 --no-menu --print-controls --control Analog=0 --jack-name "t9v210-panel-$$" "$uri"
last_level() { grep -E "^level = " "$out/jalv.log" | tail -n 1 | sed -E 's/.* = //'; }

wait_for_window "${pids[-1]}"
grab window
find_panel
compare_panel -draw "rectangle 100,440 145,485"

# The host's "Analog" off reached the panel: its red button is dark, unlike the reference's.
brightness() { convert "$1" -crop "20x20+$(($2 + analog_x - 10))+$(($3 + analog_y - 10))" -colorspace Gray -format '%[fx:mean]' info:; }
lit=$(brightness "$out/reference.png" 0 0) shown=$(brightness "$out/window.png" "$x" "$y")
echo "Analog button brightness: $lit in the reference (on), $shown in the host (off)"
python3 -c "import sys; sys.exit(0 if $shown < 0.8 * $lit else 1)" || fail "the panel does not show the host's Analog off"
level=$(last_level)
[ "$level" = "-120.000000" ] || fail "with Analog off and silence in, the level should be at the floor, not $level"

# A click on the panel's "Analog" button: the host's port turns it on and the level rises.
xdotool mousemove --window "$window" $((x + analog_x)) $((y + analog_y)) click 1
for _ in $(seq 50); do
    level=$(last_level)
    python3 -c "import sys; sys.exit(0 if $level > -115 else 1)" && break
    sleep 0.1
done
python3 -c "import sys; sys.exit(0 if $level > -115 else 1)" || fail "the click on Analog did not reach the host (level $level)"
echo "ok: after the click the plug-in runs with Analog on (level $level dBFS)"
echo "OK: the panel works as jalv's LV2 UI"
