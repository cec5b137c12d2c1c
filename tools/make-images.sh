#!/usr/bin/env bash
# Renders resources/knob_face_satin.png and resources/grain_overlay.png with the seeded image
# generator; every run writes the same bytes. Usage: make-images.sh [BUILD_FOLDER] (default: build).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${1:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target morva_imagegen
"$build/morva-imagegen" --out "$root/resources"
