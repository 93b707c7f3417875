#!/usr/bin/env bash
# text.sh: what the fonts cost. Runs map-burst (N = 200 and 1000) and the
# RECORD traffic count of burst-200 with the shipped configuration
# (system.treskvanerc: Xft fonts) and with the same file but every font set
# to the core font "fixed", interleaved, on a fresh Xvfb each; prints a
# Markdown section (for bench/text.md, which report.py appends to RESULTS.md).
#
# usage: bench/text.sh [--build DIR] [--reps R] > bench/text.md
set -u
here="$(cd "$(dirname "$0")" && pwd)"
src="$(dirname "$here")"
build="$src/build"
reps=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --reps) reps="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "text.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
bin="$(cd "$build" && pwd)/bin"
for p in treskvane tresk_bench; do
  [ -x "$bin/$p" ] || { echo "text.sh: $bin/$p is missing" >&2; exit 2; }
done
work="$(mktemp -d /tmp/tresk-text-bench.XXXXXX)"
# shellcheck source=bench/xvfb.sh
. "$here/xvfb.sh"
trap bench_cleanup EXIT
trap 'exit 130' INT TERM

# The two configurations: the shipped file (its fonts are Xft fonts), then
# the benchmark's own lines (no placement by hand); "core" is a copy of the
# shipped file whose font lines name "fixed", so that no Xft font is ever
# loaded.
sed -E 's/^(WindowFont|IconFont|MenuFont) .*/\1 fixed/' "$src/system.treskvanerc" >"$work/system-core.treskvanerc"
for c in xft core; do
  {
    if [ "$c" = core ]; then echo "Read $work/system-core.treskvanerc"; else echo "Read $src/system.treskvanerc"; fi
    cat "$here/bench.treskvanerc"
  } >"$work/$c.treskvanerc"
done

raw="$work/raw.tsv"
: >"$raw"
run_one() {  # config case args
  local c="$1" name="$2" args="$3" dir="$work/run"
  start_bench_xvfb "$dir" || { echo "text.sh: Xvfb did not start" >&2; return 1; }
  local d="${bench_display#:}"
  # shellcheck disable=SC2086
  LC_ALL=C.UTF-8 HOME="$dir/home" XDG_RUNTIME_DIR="$dir/xdg" timeout 600 "$bin/tresk_bench" --display ":$d" $args \
    --wm "$bin/treskvane -d :$d -f $work/$c.treskvanerc" --wm-log "$dir/wm.log" --modules 0 \
    --fifo-dir "$dir/fifo" >"$dir/out.txt" 2>"$dir/err.txt" ||
    echo "text.sh: $name with $c failed: $(grep -h FAILED "$dir/out.txt" | head -1)" >&2
  stop_bench_xvfb
  awk -v c="$c" -v n="$name" '$1 == "RESULT" { print n "\t" c "\t" $2 "\t" $3 }
    $1 == "TRAFFIC" && $2 == "map" { for (i = 3; i <= NF; i++) { split($i, kv, "="); print n "\t" c "\t" kv[1] "\t" kv[2] } }' \
    "$dir/out.txt" >>"$raw"
}

for rep in $(seq 1 "$reps"); do
  for c in xft core; do
    run_one "$c" burst-200 "--scenario burst --n 200"
    run_one "$c" burst-1000 "--scenario burst --n 1000"
    [ "$rep" = 1 ] && run_one "$c" traffic-200 "--scenario burst --n 200 --record --m 200"
  done
  echo "text.sh: repetition $rep done" >&2
done

python3 - "$raw" "$reps" <<'PY'
import sys, statistics
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
reps = sys.argv[2]
def vals(case, conf, key):
    return [float(r[3]) for r in rows if r[0] == case and r[1] == conf and r[2] == key]
def cell(case, conf, key, fmt="{:,.0f}"):
    v = vals(case, conf, key)
    if not v:
        return "—"
    return f"{fmt.format(statistics.median(v))} ({fmt.format(min(v))}–{fmt.format(max(v))})"
print("## Text: the cost of the fonts")
print()
print("Measured by `bench/text.sh`: map-burst with the shipped configuration (`system.treskvanerc`, whose")
print("title, icon and menu fonts are Xft fonts, DejaVu Sans) against the same file with every font set back")
print(f"to the core font `fixed`, interleaved, {reps} repetitions, one fresh Xvfb 1280x1024x24 per run, the")
print("manager in the C.UTF-8 locale. Median (minimum–maximum).")
print()
print("| | Xft fonts (shipped) | core font `fixed` |")
print("|---|---|---|")
for n in ("200", "1000"):
    print(f"| map-burst {n} (ms) | {cell('burst-'+n, 'xft', 'map_ms')} | {cell('burst-'+n, 'core', 'map_ms')} |")
for n in ("200", "1000"):
    print(f"| unmap-burst {n} (ms) | {cell('burst-'+n, 'xft', 'unmap_ms')} | {cell('burst-'+n, 'core', 'unmap_ms')} |")
print(f"| RSS after start-up, no window (KiB) | {cell('burst-200', 'xft', 'empty_rss_kib')} | {cell('burst-200', 'core', 'empty_rss_kib')} |")
for n in ("200", "1000"):
    print(f"| RSS with {n} windows (KiB) | {cell('burst-'+n, 'xft', 'mapped_rss_kib')} | {cell('burst-'+n, 'core', 'mapped_rss_kib')} |")
def per(conf, key):
    v = vals("traffic-200", conf, key)
    return f"{v[0] / 200:.2f}" if v else "—"
print(f"| requests per mapped window (traffic-200) | {per('xft', 'requests')} | {per('core', 'requests')} |")
print(f"| replies (round trips) per mapped window (traffic-200) | {per('xft', 'replies')} | {per('core', 'replies')} |")
PY
