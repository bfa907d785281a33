#!/usr/bin/env bash
# Writes the project's sample volume data with make_sample_volume and draws
# the volume pictures docs/ivsnap.md shows with ivsnap, both from BIN_DIR, into
# OUT_DIR (the data in OUT_DIR/sample). With --check DOCS_DIR it then says
# whether each picture is, byte for byte, the one in DOCS_DIR, and ends with
# status 1 when one is not.
#
# Usage: scripts/sample_pictures.sh BIN_DIR OUT_DIR [--check DOCS_DIR]
set -euo pipefail

if [ $# -ne 2 ] && { [ $# -ne 4 ] || [ "$3" != "--check" ]; }; then
  echo "usage: $0 BIN_DIR OUT_DIR [--check DOCS_DIR]" >&2
  exit 1
fi
bin=$1
out=$2
docs=${4:-}
data="$out/sample"
mkdir -p "$data"
echo "== $bin/make_sample_volume $data"
"$bin/make_sample_volume" "$data"

head="$data/sample_head.vrn"
pictures=()
show() {
  local image=$out/$1
  shift
  echo "== ivsnap $head $* -out_file $image"
  "$bin/ivsnap" "$head" "$@" -out_file "$image"
  pictures+=("$image")
}
show sample_head.png -cut -30 10 20 -overlay "$data/sample_sphere.obj" -crosshair
show sample_head_montage.png -montage 16 -colour_coding hot_metal -size 720 768
show sample_head_labels.png -cut -30 10 20 -labels "$data/sample_labels.vrn" \
  -label_names "$data/sample_label_names.txt"
show sample_head_stat.png -cut -30 10 20 -stat "$data/sample_stat.vrn" -threshold 2.5 \
  -two_sided -title "Sample statistics map, |t| >= 2.5"
show sample_head_glass.png -glass -stat "$data/sample_stat.vrn" -threshold 2.5 -two_sided \
  -title "The same map through the whole head"

[ -z "$docs" ] && exit 0
status=0
for image in "${pictures[@]}"; do
  name=$(basename "$image")
  if cmp -s "$image" "$docs/$name"; then
    echo "$name: the same as $docs/$name"
  else
    echo "$name: differs from $docs/$name" >&2
    status=1
  fi
done
exit $status
