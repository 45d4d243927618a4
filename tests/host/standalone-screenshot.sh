#!/usr/bin/env bash
# The Standalone shows the front panel: runs it on a private Xvfb display, waits for its
# window, grabs the window with xwd and finds the 300 x 525 panel in the grab, matching the
# in-process rendering of the default program (tests/data/panel/defaults.png). The window
# adds a title bar and may show a notice bar above the panel (the muted-input notice), so
# the panel is searched for, not assumed at a fixed place.
# Usage: standalone-screenshot.sh STANDALONE REFERENCE_PNG OUTPUT_DIR
set -euo pipefail

app=$1
reference=$2
out=$3
mkdir -p "$out"
rm -rf "${out:?}"/*

# A pixel matches within this colour distance, and the panel matches when no more than this
# many of its 157500 pixels differ. Both pictures come from the same renderer and the same
# default program. Masked out: the new-version notice, which depends on the network, and
# the three text labels, whose face the app takes from the installed fonts while the
# reference pins DejaVu Sans (the unit tests compare the labels).
fuzz=12%
max_differing=300
masks=(-fill black
    -draw "rectangle 150,504 299,524"
    -draw "rectangle 165,280 292,291" -draw "rectangle 165,56 292,67" -draw "rectangle 160,32 287,43")

xvfb_pid="" app_pid=""
# Stops what this script started, by process id; whatever ignores SIGTERM for 5 s is killed.
cleanup() {
    local pid
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$out/xvfb.log" "$out/app.log"; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
    done
    exit 1
}

# Xvfb picks a free display number itself and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$out/display" ] && break
    sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$out/display")"
export DISPLAY

# A home of its own: the Standalone keeps its audio settings there.
home="$out/home"
mkdir -p "$home"
HOME="$home" "$app" >"$out/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 150); do
    kill -0 "$app_pid" 2>/dev/null || fail "the Standalone exited"
    window=$(xdotool search --onlyvisible --name '^9V-210$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "no window named 9V-210 within 30 s"

# Let the panel paint and its timers (refresh every 80 ms) run a few times.
sleep 1.5
xwd -silent -id "$window" >"$out/window.xwd" || fail "xwd could not grab the window"
convert "$out/window.xwd" "$out/window.png" || fail "ImageMagick could not convert the grab"

size=$(identify -format '%w %h' "$out/window.png")
read -r width height <<<"$size"
echo "window $window: $width x $height"
if [ "$width" -lt 300 ] || [ "$height" -lt 525 ]; then
    fail "window $width x $height is smaller than the panel"
fi

# The panel's place in the window: the best match of the reference, searched over every
# offset (the window is a little larger than the panel, so the search is short).
convert "$reference" -alpha off "$out/reference.png"
offset=$(compare -metric RMSE -subimage-search "$out/window.png" "$out/reference.png" null: 2>&1 |
    sed -n 's/.*@ \([0-9]*\),\([0-9]*\).*/\1 \2/p' || true)
[ -n "$offset" ] || fail "the panel was not found in the window"
read -r x y <<<"$offset"
echo "panel at $x,$y"

convert "$out/window.png" -crop "300x525+$x+$y" +repage "${masks[@]}" "$out/panel.png"
convert "$out/reference.png" "${masks[@]}" "$out/reference-masked.png"
differing=$(compare -metric AE -fuzz "$fuzz" "$out/panel.png" "$out/reference-masked.png" "$out/difference.png" 2>&1 || true)
differing=${differing%% *}
echo "$differing of 157500 panel pixels differ from the in-process rendering"
[[ "$differing" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $differing"
[ "$differing" -le "$max_differing" ] || fail "the panel on screen differs from the in-process rendering (see $out)"
echo "OK: the Standalone shows the panel"
