#!/usr/bin/env bash
# Installs a build after the fuzzing script's tree has been laid out beside
# it, as on a checkout where both were configured: BUILD stands for the
# checkout's build/, and the fuzzing tree goes where scripts/fuzz.sh puts it
# (relative to the checkout). A tree configured but not built fails to
# install; if the fuzzing tree's folder fell inside the build, its install
# scripts would replace the build's own and the install would stop before
# the package files are written.
#
#   check_install_beside_fuzz_tree.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$(cd "$2" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checkout=$work/checkout

# The build's install scripts under checkout/build, each including the
# others there and writing its list of installed files there; what they
# install stays the files built in BUILD_DIR.
mapfile -t scripts < <(cd "$build_dir" && find . -name cmake_install.cmake)
for script in "${scripts[@]}"; do
  mkdir -p "$checkout/build/$(dirname "$script")"
  sed -e "s|include(\"$build_dir/|include(\"$checkout/build/|" \
    -e "s|file(WRITE \"$build_dir/|file(WRITE \"$checkout/build/|" \
    "$build_dir/$script" >"$checkout/build/$script"
done

# The fuzzing tree, configured and not built: every install script it would
# have (its top and one per subdirectory of the project) fails.
fuzz_dir=$("$source_dir/scripts/fuzz.sh" --build-dir)
for script in "${scripts[@]}"; do
  mkdir -p "$checkout/$fuzz_dir/$(dirname "$script")"
  printf 'message(FATAL_ERROR "the fuzzing tree %s was installed")\n' "$fuzz_dir" \
    >"$checkout/$fuzz_dir/$script"
done

cmake --install "$checkout/build" --prefix "$work/prefix" >/dev/null
package=$(find "$work/prefix" -name tarvexConfig.cmake -path '*/cmake/tarvex/*')
[ -n "$package" ] || { echo "no package files installed" >&2; exit 1; }
echo "installed beside the fuzzing tree $fuzz_dir: $package"
