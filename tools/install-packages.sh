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

# Another apt or dpkg may hold the package lock for a while (unattended upgrades do on a desktop's
# first boot): wait for it instead of failing. dpkg's lock waits by apt's own timeout; the package
# lists' lock (taken by `apt-get update`) has none, so a refusal for it is tried again.
lock_timeout=${MORVA_APT_LOCK_TIMEOUT:-1800}
apt_get() {
    local deadline=$((SECONDS + lock_timeout)) output status told=0
    output=$(mktemp)
    while :; do
        status=0
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@" 2>&1 \
            | tee "$output" || status=$?
        if [ "$status" -ne 0 ] && grep -q "Could not get lock" "$output" && [ "$SECONDS" -lt "$deadline" ]; then
            [ "$told" -eq 0 ] && echo "Another package manager holds the package lock; waiting for it (up to ${lock_timeout} s)..."
            told=1
            sleep 5
            continue
        fi
        rm -f "$output"
        return "$status"
    done
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi
