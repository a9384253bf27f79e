#!/usr/bin/env bash
# The panel in a web browser: installs what is missing, builds the static site
# (the Controller in WebAssembly and its page) into build-web/site/, and serves
# it on http://127.0.0.1:8080/ until stopped (Ctrl+C).
#   scripts/web.sh           build and serve
#   scripts/web.sh --build   only build
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
case "${1:-}" in
  "") ;;
  --build) serve=0 ;;
  *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
esac

scripts/setup.sh
# emscripten's optimiser finds acorn among Debian's node modules.
NODE_PATH="$(dpkg -L node-acorn | sed -n 's#/acorn/package.json$##p' | head -n 1)"
export NODE_PATH
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_HOST=OFF \
  -DPANORIN_TESTS=OFF -DPANORIN_BENCH=OFF -DPANORIN_AUDIO=OFF >/dev/null
cmake --build build-web --target site
echo "The site: build-web/site/ (one file that opens from disk: build-web/site/panorin-onefile.html)"

if [ "$serve" = 1 ]; then
  echo "Serving http://127.0.0.1:8080/ (Ctrl+C stops)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build-web/site
fi
