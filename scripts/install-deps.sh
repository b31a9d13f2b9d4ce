#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need; only what is missing,
# so a second run on a ready machine takes a moment.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache mold pkg-config
  qt6-base-dev qt6-websockets-dev qt6-svg-dev qt6-translations-l10n
  nlohmann-json3-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-noto-color-emoji iproute2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
