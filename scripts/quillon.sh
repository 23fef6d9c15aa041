#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program ("run") or
# every test ("test"). Works as root on a fresh Debian 12 machine.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
mode="${1:-run}"
build="${QUILLON_BUILD_DIR:-$here/build}"

install_missing() {
  mapfile -t wanted < <(grep -v '^\s*#' scripts/packages.txt | sed '/^\s*$/d')
  missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() {
  jobs="${QUILLON_JOBS:-$(nproc)}"
  # Let ccache reuse objects between checkouts in different folders.
  export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$jobs"
}

install_missing
configure_and_build

case "$mode" in
  run)
    shift || true
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      exec xvfb-run -a "$build/bin/quillon" "$@"
    fi
    exec "$build/bin/quillon" "$@"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
    ctest --test-dir "$build" --output-on-failure -j "${QUILLON_JOBS:-$(nproc)}"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
