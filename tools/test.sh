#!/usr/bin/env bash
# Installs what is missing, then builds one configuration and runs the whole test suite in it,
# with the user folders pointed at a temporary place:
#   bash tools/test.sh             Release (build/)
#   bash tools/test.sh debug       Debug, where every JUCE assertion fails its test (build-debug/)
#   bash tools/test.sh sanitize    under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
#                                  (build-sanitize/)
# The configurations are the presets of CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
suite=${1:-release}
case "$suite" in
    release | debug | sanitize) ;;
    *) echo "usage: bash tools/test.sh [release | debug | sanitize]" >&2; exit 2 ;;
esac

bash "$root/tools/install-packages.sh"
cd "$root"
cmake --preset "$suite"
cmake --build --preset "$suite"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/data" "$scratch/config"
HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    ctest --preset "$suite" -j "$(nproc)"
