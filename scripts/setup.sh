#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, fuzz and
# generate its assets. Idempotent: only missing packages are installed.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git
  libsdl2-dev zlib1g-dev libminizip-dev libogg-dev libvorbis-dev
  libcurl4-openssl-dev liblitehtml-dev libgumbo-dev libpng-dev
  libcpp-httplib-dev libsodium-dev libsqlite3-dev libpq-dev
  libcairo2-dev libfreetype-dev fonts-comic-neue fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick espeak-ng time strace
  clang libclang-rt-14-dev libfuzzer-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
