#!/usr/bin/env bash
# Fresh machine to playing instrument: install, build, install the plug-ins and the presets,
# then start the standalone program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/tools/setup.sh"

# Copies the built bundles of one format into the folder where hosts look for that format.
install_bundles() {
    local format=$1 extension=$2 target_dir=$3 bundle
    mkdir -p "$target_dir"
    while IFS= read -r -d '' bundle; do
        rm -rf "$target_dir/$(basename "$bundle")"
        cp -r "$bundle" "$target_dir/"
        echo "Installed $(basename "$bundle") into $target_dir"
    done < <(find "$root/build" -path "*_artefacts/Release/$format/*.$extension" -prune -type d -print0)
}
install_bundles VST3 vst3 "$HOME/.vst3"
install_bundles LV2 lv2 "$HOME/.lv2"

bash "$root/tools/install-presets.sh" "$root/build/presets"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: everything is installed; start build/MORVA_artefacts/Release/Standalone/MORVA on a desktop."
    exit 0
fi
exec "$root/build/MORVA_artefacts/Release/Standalone/MORVA"
