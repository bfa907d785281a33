#!/usr/bin/env bash
# Installs, with apt-get, every package that building, testing and running the
# toolkit need. Silent when everything is already there; safe to run again.
# With --fuzz it installs, besides, clang and the fuzzer's runtime, which only
# scripts/fuzz.sh needs.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libcoin-dev libhdf5-dev libnetcdf-dev netcdf-bin hdf5-tools zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gzip bzip2
  libosmesa6-dev libpng-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  pybind11-dev python3-dev python3-numpy python3-pytest python3-nibabel
  python3-dask python3-distributed python3-setuptools python3-wheel python3-pip python3-venv
  # Independent references for the tests only.
  python3-scipy python3-skimage python3-netcdf4 python3-h5py python3-hypothesis
  chromium
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
