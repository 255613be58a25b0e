#!/bin/sh
# Installs the Debian packages that building, running and testing need.
# Runs apt-get as root, or through sudo when not root.
set -eu

PACKAGES="cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libpng-dev libx11-dev libxext-dev libxtst-dev
  libasound2-dev libmpg123-dev
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libsodium-dev
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei librsvg2-dev
  espeak-ng lame sox festival festvox-kdlpc16k flite
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox
  clang libclang-rt-14-dev"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
