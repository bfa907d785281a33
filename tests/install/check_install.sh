#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, then configures, builds and
# runs each consumer project found beside this script (consumer_*/): small
# separate programs that find the libraries with find_package(tarvex) and
# call into the libraries they link.
set -euo pipefail
build_dir=$1 consumers_dir=$2 cxx_flags=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
# Under the leak checker: the Inventor library keeps blocks of its type system
# until the process ends; they are not the consumers' to free.
printf 'leak:libCoin.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
for consumer in "$consumers_dir"/consumer_*/; do
  name=$(basename "$consumer")
  if ! cmake -S "$consumer" -B "$work/$name" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_C_FLAGS="$cxx_flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$cxx_flags" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    echo "$name: configuring against the installed tree failed" >&2
    exit 1
  fi
  if ! cmake --build "$work/$name" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    echo "$name: building against the installed tree failed" >&2
    exit 1
  fi
  output=$("$work/$name/consumer")
  [ "$output" = "installed tree" ] || { echo "$name: unexpected output: $output" >&2; exit 1; }
  echo "$name built against the installed tree and ran"
done
