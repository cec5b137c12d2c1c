#!/usr/bin/env bash
# Rebuilds resources/fonts/ from the npm package of the Montserrat builds: the Regular, SemiBold
# and Bold faces renamed to the family "ZLV UI Sans", and the font licence beside them. The files
# are committed; a build needs neither npm nor fonttools.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
package_version=0.4.2

bash "$root/tools/install-packages.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && npm pack --silent "@expo-google-fonts/montserrat@$package_version" > /dev/null)
tar -xzf "$scratch"/expo-google-fonts-montserrat-*.tgz -C "$scratch"

# Debian's python with Debian's fonttools, whatever python comes first on the PATH
/usr/bin/python3 "$root/tools/rename-fonts.py" "$scratch/package" "$root/resources/fonts"
cp "$scratch/package/LICENSE_FONT" "$root/resources/fonts/OFL.txt"
