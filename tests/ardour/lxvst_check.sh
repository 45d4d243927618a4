#!/bin/bash
# The VST 2.4 module (Linux VST) in Ardour 7, headless, beside the VST3 of the same
# plug-in: Ardour's own scanners find both, then lxvst_session.lua runs three phases in
# fresh Ardour processes (create and list, bounce against the VST3, reopen).
#   lxvst_check.sh <folder with 9V-210.so> <folder with 9V-210.vst3> [timeout per phase, s]
# Exit status: 0 pass, 1 check failed, 77 Ardour not installed, 124 timed out.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 VST2_FOLDER VST3_FOLDER [TIMEOUT]"; exit 2; }
exec "$here/run-ardour.sh" --type lxvst --id 9V-210 --path "$1" --with vst3 "$2" \
  --scenario "$here/lxvst_session.lua" --phases "create render reopen" --timeout "${3:-120}"
