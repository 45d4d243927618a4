#!/usr/bin/env bash
# Runs the LV2 plug-ins (stereo and mono) in headless Ardour 7: lv2_session.lua's phases
# (create, reopen), each in a fresh ardour7-lua process as if the DAW had been restarted.
# Usage: lv2_session.sh <folder holding the bundle>
# Exit status: 0 pass, 1 fail, 77 Ardour or sox missing, 124 timed out.
set -u
here=$(cd "$(dirname "$0")" && pwd)
[ $# = 1 ] || { echo "usage: $0 LV2_FOLDER"; exit 2; }
stereo="https://www.tessaro-audio.com/plugins/9v210"
for entry in "$stereo 2" "$stereo/mono 1"; do
    read -r uri channels <<<"$entry"
    echo "== $uri ($channels channel(s))"
    T9V_CHANNELS=$channels "$here/run-ardour.sh" --type lv2 --id "$uri" --path "$1" \
        --scenario "$here/lv2_session.lua" --phases "create reopen" || exit $?
done
