#!/usr/bin/env bash
# Fresh machine to playing instrument: install, build, install the plug-ins and the presets,
# then start the standalone program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/tools/setup.sh"

vst3_dir="$HOME/.vst3"
mkdir -p "$vst3_dir"
while IFS= read -r -d '' bundle; do
    rm -rf "$vst3_dir/$(basename "$bundle")"
    cp -r "$bundle" "$vst3_dir/"
    echo "Installed $(basename "$bundle") into $vst3_dir"
done < <(find "$root/build" -path '*_artefacts/Release/VST3/*.vst3' -prune -type d -print0)

bash "$root/tools/install-presets.sh" "$root/build/presets"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: everything is installed; start build/MORVA_artefacts/Release/Standalone/MORVA on a desktop."
    exit 0
fi
exec "$root/build/MORVA_artefacts/Release/Standalone/MORVA"
