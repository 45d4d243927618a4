# The panel in a real window on a private X display: what the window tests share
# (tests/host/standalone-screenshot.sh, tests/lv2/jalv-panel.sh). Sourced after the caller
# has set `out`, its output folder; it may add logs to show on failure to `logs`.
#   start NAME COMMAND...    runs a command in the background, its output in $out/NAME.log
#   start_xvfb               a display of its own (a free number), exported as DISPLAY
#   wait_for_window [PID]    the visible window named 9V-210 (in $window), within 30 s
#   grab NAME                the window as $out/NAME.png
#   find_panel               where the panel is in $out/window.png ($x, $y)
#   compare_panel [MASK...]  the panel against the reference, with the masks given on top
#                            of the common ones; fails beyond the budget
# Needs Xvfb, xdotool, xwd and ImageMagick.

pids=() logs=("$out/xvfb.log")

# Stops what the script started, by process id, the last started first; whatever ignores
# SIGTERM for 5 s is killed.
stop_started() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[$i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_started EXIT

fail() {
    echo "FAIL: $*" >&2
    local f
    for f in "${logs[@]}"; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
    done
    exit 1
}

start() { # name, command...
    local name=$1
    shift
    "$@" </dev/null >"$out/$name.log" 2>&1 &
    pids+=($!)
    logs+=("$out/$name.log")
}

start_xvfb() {
    # Xvfb picks a free display number itself and writes it to the file.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$out/display" ] && break
        sleep 0.1
    done
    [ -s "$out/display" ] || fail "Xvfb did not start"
    DISPLAY=":$(cat "$out/display")"
    export DISPLAY
}

wait_for_window() { # [pid of the program that opens it]
    window=""
    for _ in $(seq 150); do
        [ -z "${1-}" ] || kill -0 "$1" 2>/dev/null || fail "the program exited"
        window=$(xdotool search --onlyvisible --name '^9V-210$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || fail "no window named 9V-210 within 30 s"
    # Let the panel paint and its timers (refresh every 80 ms) run a few times.
    sleep 1.5
}

grab() { # name
    xwd -silent -id "$window" >"$out/$1.xwd" || fail "xwd could not grab the window"
    convert "$out/$1.xwd" "$out/$1.png" || fail "ImageMagick could not convert the grab"
}

# The panel's place in the window: the best match of the reference, searched over every
# offset (the window is a little larger than the panel, so the search is short).
find_panel() {
    local width height offset
    read -r width height <<<"$(identify -format '%w %h' "$out/window.png")"
    echo "window $window: $width x $height"
    [ "$width" -ge 300 ] && [ "$height" -ge 525 ] || fail "window $width x $height is smaller than the panel"
    convert "$reference" -alpha off "$out/reference.png"
    offset=$(compare -metric RMSE -subimage-search "$out/window.png" "$out/reference.png" null: 2>&1 |
        sed -n 's/.*@ \([0-9]*\),\([0-9]*\).*/\1 \2/p' || true)
    [ -n "$offset" ] || fail "the panel was not found in the window"
    read -r x y <<<"$offset"
    echo "panel at $x,$y"
}

# A pixel matches within this colour distance, and the panel matches when no more than this
# many of its 157500 pixels differ. Both pictures come from the same renderer and the same
# default program. Masked out: the new-version notice, which depends on the network, and
# the three text labels, whose face the window takes from the installed fonts while the
# reference pins DejaVu Sans (the unit tests compare the labels).
compare_panel() { # extra mask drawing arguments...
    local masks=(-fill black
        -draw "rectangle 150,504 299,524"
        -draw "rectangle 165,280 292,291" -draw "rectangle 165,56 292,67" -draw "rectangle 160,32 287,43"
        "$@")
    local differing
    convert "$out/window.png" -crop "300x525+$x+$y" +repage "${masks[@]}" "$out/panel.png"
    convert "$out/reference.png" "${masks[@]}" "$out/reference-masked.png"
    differing=$(compare -metric AE -fuzz 12% "$out/panel.png" "$out/reference-masked.png" "$out/difference.png" 2>&1 || true)
    differing=${differing%% *}
    echo "$differing of 157500 panel pixels differ from the in-process rendering"
    [[ "$differing" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $differing"
    [ "$differing" -le 300 ] || fail "the panel on screen differs from the in-process rendering (see $out)"
}
