#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when any is missing.
# python3 and scdoc make the shell completions and the man pages; file (which CPack's dpkg-shlibdeps
# step uses), lintian, appstream, desktop-file-utils and shared-mime-info build and check the
# package and its desktop files; bash-completion, zsh and fish run the completions in the tests.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpng-dev libgif-dev libdeflate-dev libwebp-dev
  nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libpixman-1-dev
  fonts-dejavu-core
  python3 scdoc
  file lintian appstream desktop-file-utils shared-mime-info
  bash-completion zsh fish
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
