#!/usr/bin/env bash
# fuzz/build.sh: builds every fuzz target of fuzz/ with Debian's clang and
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/
# (or $FUZZ_BUILD_DIR); the binaries land in build-fuzz/fuzz/fuzz_NAME.
# Installs clang and its runtime when they are missing. Run targets with
# fuzz/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"

if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  apt-get install -y clang libclang-rt-14-dev || { apt-get update && apt-get install -y clang libclang-rt-14-dev; }
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
CC=clang CXX=clang++ cmake -S . -B "$build_dir" "${generator[@]}" \
  -DTRESK_FUZZ=ON -DTRESK_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build_dir" --target fuzz_targets -j"$(nproc)"
