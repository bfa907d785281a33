#!/usr/bin/env bash
# Installs, with apt-get, every package that building, testing and running the
# toolkit need. Silent when everything is already there; safe to run again.
# With --fuzz it installs, besides, clang and the fuzzer's runtime, which only
# scripts/fuzz.sh needs.
set -euo pipefail

# The interactive page's Node packages (three.js; puppeteer-core, which
# drives Debian's chromium and downloads no browser; the glTF validator),
# pinned by web/package-lock.json, into web/node_modules: once per lock file.
install_web_packages() {
  local web
  web="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/web"
  [ -f "$web/package-lock.json" ] || return 0
  cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json" && return 0
  if ! command -v npm >/dev/null 2>&1; then
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  echo "install-deps: installing the page's Node packages into web/node_modules" >&2
  (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund \
      --loglevel=error >/dev/null)
  cp "$web/package-lock.json" "$web/node_modules/.installed-lock.json"
}

packages=(
  build-essential cmake pkg-config
  libcoin-dev libhdf5-dev libnetcdf-dev netcdf-bin hdf5-tools zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gzip bzip2
  libosmesa6-dev libpng-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # NIfTI and GIFTI through the field's own C libraries; a fast deflate for .nii.gz;
  # the expression library of voxel arithmetic; JSON.
  libnifti2-dev libniftiio-dev libznz-dev libgiftiio-dev libdeflate-dev
  libmuparser-dev nlohmann-json3-dev
  # DICOM parsing and every common transfer syntax's codec.
  libgdcm-dev
  pybind11-dev python3-dev python3-numpy python3-pytest python3-nibabel python3-pandas
  python3-dask python3-distributed python3-setuptools python3-wheel python3-pip python3-venv
  # Independent references for the tests only.
  python3-scipy python3-skimage python3-netcdf4 python3-h5py python3-hypothesis python3-pil
  # The plain alternative the pictures' benchmark measures against.
  python3-matplotlib
  elastix
  # References for deformation, functional models, inference and DICOM, tests and
  # benchmarks only.
  python3-dipy python3-statsmodels python3-nipy python3-mne python3-pydicom dcm2niix
  chromium nodejs
  # Rebuilds of other trees of the same sources are cheap with a compiler cache.
  ccache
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
as_root=()
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
fi
if [ ${#missing[@]} -eq 0 ]; then
  install_web_packages
  exit 0
fi

if [ "$(id -u)" -ne 0 ] && [ ${#as_root[@]} -eq 0 ]; then
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
install_web_packages
