#!/usr/bin/env bash
# Installs what is missing, builds Belexa in Release and makes the Debian package
# belexa_<version>_<arch>.deb in the build folder; prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${BUILD_DIR:-build}
# Only the two programs go into the package: installing must not build the tests first.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target belexa belexa-cli
rm -f "$build"/belexa_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/belexa_*.deb
