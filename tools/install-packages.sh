#!/usr/bin/env bash
# Installs the Debian packages in tools/packages.txt that are missing; touches apt only when one is.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# dpkg -s also knows packages that were removed with their settings kept: only the status
# "install ok installed" counts as there.
is_installed() {
    local status
    status=$(dpkg -s "$1" 2>/dev/null) || return 1
    [[ $status == *"Status: install ok installed"* ]]
}

missing=()
while read -r package || [ -n "$package" ]; do
    [ -z "$package" ] && continue
    is_installed "$package" || missing+=("$package")
done < "$here/packages.txt"

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
