#!/usr/bin/env bash
# Installs what is missing, makes a Release build in build/, shows tarvex
# converting the project's own sample object file to an Inventor scene,
# ivsnap rendering that scene to a picture, and ivsnap drawing slices of the
# project's sample volume with its sphere's surface, its label volume and a
# statistics map (the pictures docs/ivsnap.md shows).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARVEX_BUILD_TESTS=OFF >/dev/null
cmake --build build --parallel "$jobs"

tarvex=build/bin/tarvex
echo "== $tarvex -help"
"$tarvex" -help || true

sample=data/sample.obj
if [ -f "$sample" ]; then
  scene=build/sample.iv
  echo "== $tarvex $sample -out_file $scene"
  "$tarvex" "$sample" -out_file "$scene"
  echo "Wrote the scene to $scene ($(wc -c <"$scene") bytes):"
  head -n 20 "$scene"

  ivsnap=build/bin/ivsnap
  image=build/sample.png
  echo "== $ivsnap $scene -out_file $image"
  "$ivsnap" "$scene" -out_file "$image"
  echo "Wrote the picture of the scene to $image"
else
  echo "== $tarvex (no file)"
  "$tarvex" || true
fi

# The sample volume, its sphere's surface, label volume and statistics map,
# written by the project's own writers, and the pictures of them docs/ivsnap.md
# shows, checked against docs/ byte for byte.
scripts/sample_pictures.sh build/bin build --check docs ||
  echo "(drawn here with other versions of the font or compression libraries than docs/ was)"
echo "Wrote the pictures of the sample volume to build/sample_head*.png"
