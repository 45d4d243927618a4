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

# As in the Standalone's screenshot test: colour distance, pixel budget, and masks for the
# version notice (network) and the text labels (installed fonts).
fuzz=12%
max_differing=300
masks=(-fill black
    -draw "rectangle 150,504 299,524"
    -draw "rectangle 165,280 292,291" -draw "rectangle 165,56 292,67" -draw "rectangle 160,32 287,43"
    -draw "rectangle 100,440 145,485")
# The centre of the "Analog" button on the panel.
analog_x=122 analog_y=463

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for f in "$out/jalv.log" "$out/jackd.log"; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
    exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$out/display")"

export JACK_DEFAULT_SERVER="t9v210-panel-$$"
jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 256 >"$out/jackd.log" 2>&1 &
pids+=($!)
jack_wait -w -t 10 >/dev/null || fail "the JACK server did not start"

# Line-buffered, so that each output port change is in the log when the script reads it.
stdbuf -oL jalv.gtk3 --no-menu --print-controls --control Analog=0 --jack-name "t9v210-panel-$$" "$uri" </dev/null >"$out/jalv.log" 2>&1 &
pids+=($!)
last_level() { grep -E "^level = " "$out/jalv.log" | tail -n 1 | sed -E 's/.* = //'; }

window=""
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^9V-210$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "no window named 9V-210 within 30 s"
sleep 1.5

grab() { # name
    xwd -silent -id "$window" >"$out/$1.xwd" && convert "$out/$1.xwd" "$out/$1.png" || fail "could not grab the window"
}
grab window
read -r width height <<<"$(identify -format '%w %h' "$out/window.png")"
[ "$width" -ge 300 ] && [ "$height" -ge 525 ] || fail "window $width x $height is smaller than the panel"
convert "$reference" -alpha off "$out/reference.png"
offset=$(compare -metric RMSE -subimage-search "$out/window.png" "$out/reference.png" null: 2>&1 |
    sed -n 's/.*@ \([0-9]*\),\([0-9]*\).*/\1 \2/p' || true)
[ -n "$offset" ] || fail "the panel was not found in the host's window"
read -r x y <<<"$offset"
convert "$out/window.png" -crop "300x525+$x+$y" +repage "${masks[@]}" "$out/panel.png"
convert "$out/reference.png" "${masks[@]}" "$out/reference-masked.png"
differing=$(compare -metric AE -fuzz "$fuzz" "$out/panel.png" "$out/reference-masked.png" "$out/difference.png" 2>&1 || true)
differing=${differing%% *}
echo "panel at $x,$y in the host's window; $differing of 157500 pixels differ from the in-process rendering"
[[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le "$max_differing" ] || fail "the panel in the host differs (see $out)"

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
