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
source "$(dirname "$0")/../support/panel-display.sh"

start_xvfb
# A home of its own: the Standalone keeps its audio settings there.
mkdir -p "$out/home"
start app env HOME="$out/home" "$app"
wait_for_window "${pids[-1]}"
grab window
find_panel
compare_panel
echo "OK: the Standalone shows the panel"
