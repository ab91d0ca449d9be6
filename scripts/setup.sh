#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: does nothing
# when all packages are present; runs `apt-get update` once before installing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsdl2-dev libsdl2-mixer-dev libimgui-dev libstb-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl
  zlib1g-dev libbrotli-dev libglm-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev postgresql-15 libpq-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  xvfb xauth mesa-utils fonts-dejavu-core
  clang libclang-rt-14-dev
  python3 python3-matplotlib
  libboost-dev haproxy wrk
  slurm-wlm munge
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The IAB's reference decoders of the consent strings, for the tests' cross-checks.
install_decoders() { bash "$(dirname "$0")/../tools/iab-decoders/install.sh"; }

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed."
  install_decoders
  exit 0
fi

echo "setup: missing packages: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && [ -t 0 ] || sudo -n true 2>/dev/null; then
    SUDO=(sudo)
  else
    echo "setup: error: installing packages needs root. Run as root, or install sudo, or run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
echo "setup: installed ${#missing[@]} packages."
install_decoders
