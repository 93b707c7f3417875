#!/usr/bin/env bash
# fuzz/run.sh: runs one fuzz target for a given time.
#   fuzz/run.sh NAME [SECONDS] [extra libFuzzer options]
# NAME is one of the targets in fuzz/CMakeLists.txt (tokenizer, expand, ...);
# SECONDS defaults to 60. The seeds of fuzz/corpus/NAME are read, and what
# the run learns goes to build-fuzz/corpus/NAME (the seed folder stays as it
# is). A crash, a hang over 10 s or a sanitizer report stops the run with a
# non-zero status and leaves the input as build-fuzz/artifacts/NAME/crash-*.
# Use "all" as NAME to run every target in turn for SECONDS each.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
name="${1:?usage: fuzz/run.sh NAME [SECONDS] [libFuzzer options]}"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))

if [ "$name" = all ]; then
  for t in $(sed -n 's/^  \([a-z]*\) *#.*/\1/p' fuzz/CMakeLists.txt); do
    "$0" "$t" "$seconds" "$@"
  done
  exit 0
fi

bin="$build_dir/fuzz/fuzz_$name"
[ -x "$bin" ] || fuzz/build.sh
work="$build_dir/corpus/$name"
artifacts="$build_dir/artifacts/$name"
mkdir -p "$work" "$artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
dict=()
[ -f "fuzz/dict/$name.dict" ] && dict=(-dict="fuzz/dict/$name.dict")
echo "fuzz/run.sh: $name for ${seconds}s"
exec "$bin" "$work" "fuzz/corpus/$name" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 "${dict[@]}" "$@"
