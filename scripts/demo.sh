#!/usr/bin/env bash
# Installs what is missing, makes a Release build in build/, shows tarvex
# converting the project's own sample object file to an Inventor scene,
# ivsnap rendering that scene to a picture, and ivsnap drawing slices of the
# project's sample volume with its sphere's surface and its label volume (the
# pictures the README shows, as in docs/).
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

# The sample volume, its sphere's surface and label volume, written by the
# project's own writers, and one picture of each way ivsnap draws a volume.
sample_dir=build/sample
mkdir -p "$sample_dir"
echo "== build/bin/make_sample_volume $sample_dir"
build/bin/make_sample_volume "$sample_dir"
ivsnap=build/bin/ivsnap
head="$sample_dir/sample_head.vrn"
show() {
  local image=$1
  shift
  echo "== $ivsnap $head $* -out_file $image"
  "$ivsnap" "$head" "$@" -out_file "$image"
}
show build/sample_head.png -cut -30 10 20 -overlay "$sample_dir/sample_sphere.obj" -size 900 320
show build/sample_head_montage.png -montage 16 -colour_coding hot_metal -size 640 768
show build/sample_head_labels.png -cut -30 10 20 -labels "$sample_dir/sample_labels.vrn" \
  -size 900 320
echo "Wrote the pictures of the sample volume to build/sample_head*.png"
