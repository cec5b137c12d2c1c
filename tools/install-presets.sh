#!/usr/bin/env bash
# Installs the rendered sample set of the built-in presets into the user presets folder, where
# the instrument looks first. Usage: install-presets.sh [SET_FOLDER] (default: build/presets).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source_dir="${1:-$root/build/presets}"
# The instrument, like every XDG reader, ignores a data home that is unset, empty or relative.
data_home="${XDG_DATA_HOME:-}"
[[ $data_home == /* ]] || data_home="$HOME/.local/share"
target_dir="$data_home/Zalvoro/MORVA/Presets"

shopt -s nullglob
files=("$source_dir"/*.flac)
if [ ${#files[@]} -eq 0 ]; then
    echo "No rendered presets in $source_dir: build first (cmake --build build renders them)." >&2
    exit 1
fi

mkdir -p "$target_dir"
cp -f "${files[@]}" "$target_dir/"
echo "Installed ${#files[@]} preset sample files into $target_dir"
