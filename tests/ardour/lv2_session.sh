#!/usr/bin/env bash
# Runs the LV2 plug-ins (stereo and mono) in headless Ardour 7: each phase of
# lv2_session.lua in a fresh ardour7-lua process, as if the DAW had been restarted.
# Ardour's configuration and cache live in a private folder.
# Usage: lv2_session.sh <folder holding the bundle>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LV2_PATH=$1
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found (Debian package ardour)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME"

stereo="https://www.tessaro-audio.com/plugins/9v210"
fail=0
for entry in "$stereo 2" "$stereo/mono 1"; do
    read -r uri channels <<<"$entry"
    session="$work/session-$channels"
    for phase in create reopen; do
        (cd "$work" && timeout -k 10 120 ardour7-lua "$here/lv2_session.lua" "$phase" "$uri" "$channels" "$session" </dev/null) \
            >"$work/$phase.log" 2>&1
        status=$?
        grep -E '^(  |    |plug-in|factory|preset|set |LV2-SESSION)' "$work/$phase.log"
        if [ $status -ne 0 ] || ! grep -q "^LV2-SESSION PASS" "$work/$phase.log"; then
            grep -q "^LV2-SESSION FAIL" "$work/$phase.log" || { tail -n 20 "$work/$phase.log"; echo "LV2-SESSION FAIL: Ardour exited with $status"; }
            fail=1
            break
        fi
    done
done
exit $fail
