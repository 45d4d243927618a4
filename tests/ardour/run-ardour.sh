#!/usr/bin/env bash
# Runs one scenario (a Lua script for Ardour's headless session tool ardour7-lua) against a
# plug-in in a private, headless Ardour 7 with the Dummy backend. Reusable for any format:
#
#   run-ardour.sh --type vst3|lv2|lxvst --id NAME_OR_URI --path SEARCH_FOLDER \
#                 --scenario FILE.lua [--phases "create render"] [--input WAV] \
#                 [--with TYPE SEARCH_FOLDER]... [--home-copy SRC DEST]... \
#                 [--timeout SECONDS] [--keep]
#
# Each phase runs in a fresh ardour7-lua process (as if Ardour were restarted), bounded by
# the timeout, as: ardour7-lua FILE.lua PHASE. The scenario reads its setting from the
# environment: T9V_ARDOUR_LIB (helpers to dofile), T9V_WORK, T9V_TYPE, T9V_ID, T9V_INPUT,
# and whatever T9V_* the caller exported. Ardour's config, cache and HOME point into a
# temporary folder, so the user's own setup is never read or changed; --home-copy puts a
# folder into that HOME (e.g. presets where a format looks for them). Only the given
# folder is searched for the format under test; --with searches a folder for another
# format too (a scenario that compares two formats).
#
# Exit status: 0 pass (the last phase printed "ARDOUR-TEST PASS"), 1 fail, 2 usage,
# 77 skipped (Ardour or sox missing), 124 timeout.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage() { sed -n '2,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2; }
fail() { echo "ARDOUR-TEST FAIL: $*"; exit 1; }

type="" id="" path="" scenario="" phases="create render" input="" timeout_s=120 keep=0
home_src=() home_dest=() with_type=() with_path=()
while [ $# -gt 0 ]; do
  case "$1" in
    --type) type=${2-}; shift 2 ;;
    --id) id=${2-}; shift 2 ;;
    --path) path=${2-}; shift 2 ;;
    --scenario) scenario=${2-}; shift 2 ;;
    --phases) phases=${2-}; shift 2 ;;
    --input) input=${2-}; shift 2 ;;
    --home-copy) home_src+=("${2-}"); home_dest+=("${3-}"); shift 3 ;;
    --with) with_type+=("${2-}"); with_path+=("${3-}"); shift 3 ;;
    --timeout) timeout_s=${2-}; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) usage ;;
    *) echo "unknown option: $1"; usage ;;
  esac
done
case "$type" in vst3 | lv2 | lxvst) ;; *) usage ;; esac
[ -n "$id" ] && [ -d "$path" ] && [ -f "$scenario" ] || usage

for tool in ardour7-lua sox timeout; do
  command -v "$tool" >/dev/null || { echo "ARDOUR-TEST SKIP: $tool not found (scripts/install-deps.sh installs it)"; exit 77; }
done
# Ardour's library folder holds its plug-in scanners; the launcher script names it.
ardour_lib=${ARDOUR_LIB:-$(sed -n 's/^export ARDOUR_DLL_PATH=//p' "$(command -v ardour7-lua)")}
[ -d "$ardour_lib" ] || { echo "ARDOUR-TEST SKIP: cannot find Ardour's library folder (set ARDOUR_LIB)"; exit 77; }

path=$(cd "$path" && pwd)
work=$(mktemp -d -t t9v-ardour.XXXXXX) || fail "mktemp failed"
cleanup() { if [ "$keep" = 1 ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME" "$work/none"
for i in "${!home_src[@]}"; do
  mkdir -p "$HOME/${home_dest[$i]}"
  cp -r "${home_src[$i]}"/. "$HOME/${home_dest[$i]}/" || fail "cannot copy ${home_src[$i]} into the private HOME"
done

# Only the given folders are searched, each for its format; nothing for the others.
export LV2_PATH=$work/none VST3_PATH=$work/none LXVST_PATH=$work/none
unset VST_PATH
# No X display. Without DISPLAY the framework inside a plug-in tries ":0.0", which may be
# another test's Xvfb (and ends the session when that one goes); a name that is no display
# keeps every plug-in headless.
export DISPLAY=none
scan() { # scanner, file: Ardour scans VST in a separate process and caches the result
  LD_LIBRARY_PATH=$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout -k 5 60 "$ardour_lib/$1" -v -f "$2" >>"$work/scan.log" 2>&1 || { cat "$work/scan.log"; fail "Ardour's scanner failed on $2"; }
}
search() { # type, folder
  case "$1" in
    lv2) export LV2_PATH=$2 ;;
    vst3)
      export VST3_PATH=$2
      while IFS= read -r bundle; do scan ardour-vst3-scanner "$bundle"; done < <(find "$2" -maxdepth 3 -type d -name '*.vst3' -prune | sort)
      ;;
    lxvst)
      export LXVST_PATH=$2
      while IFS= read -r module; do scan ardour-vst-scanner "$module"; done < <(find "$2" -maxdepth 3 -name '*.so' | sort)
      ;;
    *) usage ;;
  esac
}
search "$type" "$path"
for i in "${!with_type[@]}"; do
  [ -d "${with_path[$i]}" ] || usage
  search "${with_type[$i]}" "$(cd "${with_path[$i]}" && pwd)"
done

if [ -z "$input" ]; then # 2 s of stereo sine, 1 kHz left and 440 Hz right, peak -12 dBFS
  input=$work/input.wav
  sox -n -r 48000 -c 2 -e floating-point -b 32 "$input" synth 2 sine 1000 sine 440 gain -12 || fail "sox cannot make the test tone"
fi

export T9V_ARDOUR_LIB=$here/ardour-lib.lua T9V_WORK=$work T9V_TYPE=$type T9V_ID=$id T9V_INPUT=$input
noise='Falling back to Reasonable Synth|No synth for midi-audition found|^Butler drops pool trash|call-slot using functor|dispatch of call slot via functor'
last=""
for phase in $phases; do
  echo "-- $phase"
  (cd "$work" && timeout -k 10 "$timeout_s" ardour7-lua "$scenario" "$phase" </dev/null) >"$work/$phase.log" 2>&1
  rc=$?
  grep -Ev "$noise" "$work/$phase.log"
  if [ $rc = 124 ] || [ $rc = 137 ]; then keep=1; echo "ARDOUR-TEST FAIL: $phase did not finish within $timeout_s s"; exit 124; fi
  if [ $rc != 0 ]; then
    keep=1
    grep -q '^ARDOUR-TEST FAIL' "$work/$phase.log" || echo "ARDOUR-TEST FAIL: $phase exited with status $rc"
    exit 1
  fi
  last=$phase
done
grep -q '^ARDOUR-TEST PASS' "$work/$last.log" || { keep=1; echo "ARDOUR-TEST FAIL: no PASS line from $last"; exit 1; }
exit 0
