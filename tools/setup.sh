#!/usr/bin/env bash
# Installs what the build needs, configures the Release preset (build/) and builds everything.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/tools/install-packages.sh"
cd "$root"
cmake --preset release
cmake --build --preset release
