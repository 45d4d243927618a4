#!/bin/bash
# The VST 2.4 module (Linux VST) in Ardour 7, headless: Ardour's own scanners find the
# module and the VST3 bundle, then lxvst_session.lua runs three phases in fresh Ardour
# processes (create and list, bounce against the VST3, reopen).
#   lxvst_check.sh <folder with 9V-210.so> <folder with 9V-210.vst3> [timeout per phase, s]
# Exit status: 0 pass, 1 check failed, 77 Ardour not installed, 124 timed out.
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
VST2_DIR=$(cd "$1" && pwd) || exit 2
VST3_DIR=$(cd "$2" && pwd) || exit 2
LIMIT=${3:-120}

command -v ardour7-lua >/dev/null || { echo "ardour7-lua not installed: skipped"; exit 77; }
ARDOUR_LIB=${ARDOUR_LIB:-$(sed -n 's/^export ARDOUR_DLL_PATH=//p' "$(command -v ardour7-lua)")}
[ -x "$ARDOUR_LIB/ardour-vst-scanner" ] || { echo "Ardour's VST scanner not found: skipped"; exit 77; }

# A private home, config and cache: the user's Ardour setup is neither read nor changed.
WORK=$(mktemp -d -t lxvst-check.XXXXXX) || exit 1
KEEP=0
trap '[ "$KEEP" = 1 ] && echo "work folder kept: $WORK" || rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$WORK/no-lv2"
export LXVST_PATH=$VST2_DIR VST3_PATH=$VST3_DIR LV2_PATH=$WORK/no-lv2
unset VST_PATH DISPLAY

# Ardour scans plug-ins in separate processes and caches the result: run its scanners.
scan() { # scanner, file, log
    LD_LIBRARY_PATH=$ARDOUR_LIB${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
        timeout -k 5 60 "$ARDOUR_LIB/$1" -v -f "$2" >"$3" 2>&1
}
scan ardour-vst-scanner "$VST2_DIR/9V-210.so" "$WORK/vst2-scan.log" ||
    { cat "$WORK/vst2-scan.log"; echo "LXVST FAIL: Ardour's VST scanner failed on 9V-210.so"; exit 1; }
sed -n 's/^\[Info\]: \(Found Plugin: .*\)/vst2-scan: \1/p; s/^\(\s*<VST2Info .*\)/vst2-scan:\1/p' "$WORK/vst2-scan.log"
VST2_ID=$(sed -n 's/.*<VST2Info id="\([^"]*\)".*/\1/p' "$WORK/vst2-scan.log" | head -n 1)
scan ardour-vst3-scanner "$VST3_DIR/9V-210.vst3" "$WORK/vst3-scan.log" ||
    { cat "$WORK/vst3-scan.log"; echo "LXVST FAIL: Ardour's VST3 scanner failed"; exit 1; }
VST3_ID=$(grep -o 'VST3Info uid="[^"]*"' "$WORK/vst3-scan.log" | head -n 1 | sed 's/.*uid="\([^"]*\)"/\1/')
[ -n "$VST2_ID" ] && [ -n "$VST3_ID" ] || { echo "LXVST FAIL: a scanner found no plug-in"; exit 1; }
# The unique ID 'TQx4' as Ardour keeps it (a decimal number).
[ "$VST2_ID" = $((0x54517834)) ] || { echo "LXVST FAIL: unique ID $VST2_ID"; exit 1; }

NOISE='Falling back to Reasonable Synth|No synth for midi-audition found|Butler drops pool trash|call-slot using functor|dispatch of call slot via functor'
for phase in create render reopen; do
    echo "-- phase: $phase"
    ( cd "$WORK" && timeout -k 10 "$LIMIT" ardour7-lua "$HERE/lxvst_session.lua" "$phase" "$WORK" "$VST2_ID" "$VST3_ID" \
        </dev/null ) >"$WORK/$phase.log" 2>&1
    rc=$?
    grep -Ev "$NOISE" "$WORK/$phase.log"
    if [ $rc != 0 ]; then
        KEEP=1
        [ $rc = 124 ] || [ $rc = 137 ] && { echo "LXVST FAIL: $phase did not finish within $LIMIT s"; exit 124; }
        grep -q '^LXVST FAIL' "$WORK/$phase.log" || echo "LXVST FAIL: Ardour ($phase) exited with status $rc"
        exit 1
    fi
done
grep -q '^LXVST PASS' "$WORK/reopen.log" || { KEEP=1; echo "LXVST FAIL: no PASS line"; exit 1; }
