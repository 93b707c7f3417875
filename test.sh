#!/usr/bin/env bash
# test.sh: installs what the build and the tests need (Debian packages, when
# missing), configures and builds into build/ (or $BUILD_DIR), and runs the
# whole suite with ctest. Exits non-zero when anything fails.
#   ./test.sh              the normal build
#   ./test.sh --sanitize   a separate AddressSanitizer/UBSan build (build-sanitize/)
#   extra arguments after "--" go to ctest, e.g. ./test.sh -- -R Startup
#   TRESK_WERROR=ON ./test.sh   compiler warnings are errors (as in CI)
set -euo pipefail
cd "$(dirname "$0")"

sanitize=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "test.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done

# shellcheck source=.ci/packages.sh
. ./.ci/packages.sh
ensure_packages cmake g++ ccache libx11-dev libxext-dev libxpm-dev libxtst-dev \
  libxrandr-dev libxinerama-dev libxcb1-dev libx11-xcb-dev libxcb-shape0-dev libgtest-dev xvfb xfonts-base x11-apps xterm x11-utils xauth \
  groff-base xserver-xephyr x11-xserver-utils wmctrl xdotool python3-gi gir1.2-gtk-3.0 tint2
# Text: Xft and fontconfig (found with pkg-config), the font of the system
# file and the Xft tests.
ensure_packages pkg-config libxft-dev libfontconfig-dev fonts-dejavu-core
# The package test: cpack's dependency list, lintian, desktop-file-validate.
ensure_packages dpkg-dev lintian desktop-file-utils
ensure_packages ninja-build || true

if [ "$sanitize" = 1 ]; then
  build_dir="${BUILD_DIR:-build-sanitize}"
  config_args=(-DTRESK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  # Every report ends the process that made it, and the tests fail: a
  # manager that aborts, or any "Sanitizer"/"runtime error:" line on its
  # stderr (the Manager fixture checks), fails the test. Leak checking is on:
  # what the manager keeps until it exits is reachable from its globals and
  # is not reported; memory it loses is.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
else
  build_dir="${BUILD_DIR:-build}"
  config_args=(-DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}")
fi

# CI sets TRESK_WERROR=ON: a compiler warning fails the build there.
config_args+=(-DTRESK_WERROR="${TRESK_WERROR:-OFF}")

generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi

jobs="$(nproc)"
cmake -S . -B "$build_dir" "${generator[@]}" "${config_args[@]}"
cmake --build "$build_dir" -j"$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" "${ctest_args[@]}"
