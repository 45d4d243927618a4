#!/usr/bin/env bash
# Installs what the build needs, builds every target in Release and installs the VST3
# and LV2 bundles for the current user (~/.vst3, ~/.lv2), with the factory programs as
# VST3 presets where VST3 hosts look for them (~/.vst3/presets/Tessaro/9V-210).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${T9V_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT9V_BUILD_BENCH=ON
cmake --build "$build"

artefacts="$build/T9v210_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.lv2"
rm -rf "$HOME/.vst3/9V-210.vst3" "$HOME/.vst/9V-210.so" "$HOME/.lv2/9V-210.lv2"
cp -r "$artefacts/VST3/9V-210.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/9V-210.so" "$HOME/.vst/"
cp -r "$artefacts/LV2/9V-210.lv2" "$HOME/.lv2/"
presets="$HOME/.vst3/presets/Tessaro/9V-210"
rm -rf "$presets"
mkdir -p "$presets"
cp "$build"/presets/vst3/*.vstpreset "$presets/"
echo "Installed $HOME/.vst3/9V-210.vst3, $HOME/.vst/9V-210.so and $HOME/.lv2/9V-210.lv2"
echo "Installed the factory programs as VST3 presets in $presets"
echo "Standalone: $artefacts/Standalone/9V-210"
