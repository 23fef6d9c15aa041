#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program ("run") or
# every test ("test"); "sanitize" builds with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ and runs every test there;
# "fuzz [seconds]" builds the fuzz targets with clang and libFuzzer in
# build-fuzz/ and runs each for the given time (60 s by default).
# Works as root on a fresh Debian 12 machine.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
mode="${1:-run}"
build="${QUILLON_BUILD_DIR:-$here/build}"
# RelWithDebInfo for working on the program; CI builds "Check" (no debug
# information: see CMakeLists.txt) in a folder of its own.
build_type="${QUILLON_BUILD_TYPE:-RelWithDebInfo}"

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

jobs="${QUILLON_JOBS:-$(nproc)}"
# Let ccache reuse objects between checkouts in different folders.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1

configure_and_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
  cmake --build "$build" -j "$jobs"
}

run_tests() {
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  # Four slots a core: a test takes four, one that mostly waits one
  # (CMakeLists.txt). Four more slots let one test run beside the screen
  # gallery's eight shards, which start first and would fill four slots a core
  # on two cores: most other tests mostly wait too, and would otherwise all
  # queue behind the gallery.
  ctest --test-dir "$1" --output-on-failure -j "$((4 * jobs + 4))"
}

sanitize() {
  local dir="${QUILLON_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
  # Warnings are the normal build's business; this one only runs the suite,
  # and its tests, several times slower, may run for up to an hour each.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_SANITIZE=address,undefined \
    -DQUILLON_WERROR=OFF -DQUILLON_BUILD_BENCHMARKS=OFF -DQUILLON_TEST_TIMEOUT=3600 >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Leaks inside Qt's and the system's own libraries are suppressed by the
  # committed list; a leak of ours, any memory error and any undefined
  # behaviour fail the test that shows it.
  # Whole allocation stacks (no fast unwinding), so a leak that a library
  # below Qt makes is matched by its library's name however deep it lies.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="suppressions=$here/scripts/ubsan_suppressions.txt:print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  # The tests' waits for an outcome (20 s by default) run this many times longer.
  export QUILLON_TEST_WAIT_SCALE="${QUILLON_TEST_WAIT_SCALE:-6}"
  run_tests "$dir"
}

fuzz() {
  local seconds="${1:-60}" dir="${QUILLON_FUZZ_BUILD_DIR:-$here/build-fuzz}"
  if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 fuzz [seconds per target]" >&2
    exit 2
  fi
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON \
    -DQUILLON_SANITIZE=address,undefined -DQUILLON_WERROR=OFF -DQUILLON_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" --target quillon_fuzz_targets
  export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="suppressions=$here/scripts/ubsan_suppressions.txt:print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  local failed=()
  for seeds in "$here"/tests/fuzz/*/corpus; do
    local name work artifacts
    name="$(basename "$(dirname "$seeds")")"
    # New inputs go to a working corpus in the build folder; the committed
    # seeds are read only. A crashing input lands in fuzz-artifacts/<target>/.
    work="$dir/fuzz-corpus/$name"
    artifacts="$dir/fuzz-artifacts/$name"
    mkdir -p "$work" "$artifacts"
    echo "== fuzz_$name for ${seconds}s"
    if (cd "$dir/fuzz" && "./fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -max_len=262144 -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds"); then
      echo "== fuzz_$name: no crash"
    else
      failed+=("$name")
      echo "== fuzz_$name FAILED: the input is in $artifacts/" >&2
    fi
  done
  if [ "${#failed[@]}" -gt 0 ]; then
    echo "Fuzz targets that failed: ${failed[*]}" >&2
    exit 1
  fi
}

install_missing

case "$mode" in
  run)
    configure_and_build
    shift || true
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      exec xvfb-run -a "$build/bin/quillon" "$@"
    fi
    exec "$build/bin/quillon" "$@"
    ;;
  test)
    configure_and_build
    run_tests "$build"
    ;;
  sanitize)
    sanitize
    ;;
  fuzz)
    fuzz "${2:-60}"
    ;;
  *)
    echo "usage: $0 run|test|sanitize|fuzz [seconds]" >&2
    exit 2
    ;;
esac
