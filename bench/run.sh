#!/usr/bin/env bash
# run.sh: runs the benchmarks. Each run is one scenario on a fresh Xvfb, with
# no window manager (the raw floor), the built treskvane, or a peer given with
# --peer; the repetitions interleave them. Writes bench/RESULTS.md and the
# map-burst plot (bench/map-burst.png) through bench/report.py.
#
# usage: bench/run.sh [--build DIR] [--reps R] [--peer NAME='COMMAND']... [--peers]
#                     [--only REGEX] [--out DIR] [--quick] [--smoke]
#   --build DIR   the build tree with bin/treskvane, bin/tresk_bench, bin/tresk_benchmod
#                 (default: build-bench, then build, in the source tree)
#   --reps R      repetitions of every scenario (default 5)
#   --peer NAME='COMMAND'  another window manager, started as COMMAND with DISPLAY set;
#                 it must place windows at their requested position by itself
#   --peers       twm, openbox and icewm, those of them that are installed, with the
#                 configurations in bench/peers/
#   --only REGEX  only the cases whose name matches the extended regular expression
#   --out DIR     where RESULTS.md, the plot and the raw numbers go (default: bench/)
#   --quick       the named sizes only (no plot sizes), 3 repetitions
#   --smoke       a few small runs that check the programs still work (no report)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
src="$(dirname "$here")"
build=""
reps=5
out="$here"
quick=0
smoke=0
peers=()
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --reps) reps="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --peer) peers+=("$2"); shift 2 ;;
    --peers)
      command -v twm >/dev/null && peers+=("twm=twm -f $here/peers/twmrc")
      command -v openbox >/dev/null && peers+=("openbox=openbox --sm-disable")
      command -v icewm >/dev/null && peers+=("icewm=env ICEWM_PRIVCFG=$here/peers/icewm icewm")
      shift ;;
    --only) only="$2"; shift 2 ;;
    --quick) quick=1; reps=3; shift ;;
    --smoke) smoke=1; reps=1; shift ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$build" ]; then
  for b in "$src/build-bench" "$src/build"; do
    if [ -x "$b/bin/treskvane" ] && [ -x "$b/bin/tresk_bench" ]; then build="$b"; break; fi
  done
fi
build="$(cd "$build" 2>/dev/null && pwd)" || { echo "run.sh: no build tree (give --build DIR)" >&2; exit 2; }
bin="$build/bin"
for p in treskvane tresk_bench tresk_benchmod; do
  if [ ! -x "$bin/$p" ]; then echo "run.sh: $bin/$p is missing (build the tree first)" >&2; exit 2; fi
done
command -v Xvfb >/dev/null || { echo "run.sh: Xvfb is not installed" >&2; exit 2; }
if [ "$smoke" = 0 ] && ! command -v gnuplot >/dev/null; then
  echo "run.sh: installing gnuplot for the plot" >&2
  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq gnuplot-nox) >/dev/null 2>&1 ||
    echo "run.sh: gnuplot could not be installed; the plot is skipped" >&2
fi

mkdir -p "$out"
work="$(mktemp -d /tmp/tresk-bench.XXXXXX)"
raw="$out/raw.tsv"
[ "$smoke" = 1 ] && raw="$work/raw.tsv"
: >"$raw"
# shellcheck source=bench/xvfb.sh
. "$here/xvfb.sh"
trap bench_cleanup EXIT
trap 'exit 130' INT TERM

# The window managers of the run: NAME and COMMAND (@DISPLAY@ and @CONFIG@ are
# filled in per run). "floor" is no manager at all.
wm_names=(floor treskvane)
wm_cmds=("" "$bin/treskvane -d @DISPLAY@ -f @CONFIG@")
for p in "${peers[@]+"${peers[@]}"}"; do
  wm_names+=("${p%%=*}")
  wm_cmds+=("${p#*=}")
done

# The cases: NAME|driver arguments|bench modules for treskvane|who runs it
# (all: floor and managers; managers: not the floor; floor+treskvane: modules
# needed, which peers do not have, or sizes only the growth goals need;
# treskvane: its own restart; floor: the X server alone).
cases=()
if [ "$smoke" = 1 ]; then
  cases+=("burst-20|--scenario burst --n 20|1|all")
  cases+=("storm-100|--scenario storm --m 100 --others 10|1|all")
  cases+=("jump-100|--scenario storm --jump --m 100 --others 10|1|all")
  cases+=("death-20|--scenario death --n 20|1|all")
  cases+=("restart-20|--scenario restart --n 20|1|treskvane")
  cases+=("idle-1s|--scenario idle --n 10 --idle 1|1|managers")
else
  sizes="200 1000"
  [ "$quick" = 0 ] && sizes="100 200 500 1000 1500 2000"
  for n in $sizes; do cases+=("burst-$n|--scenario burst --n $n|1|all"); done
  cases+=("trickle-1000|--scenario burst --n 1000 --trickle|1|managers")
  cases+=("storm-2000|--scenario storm --m 2000 --others 200|1|all")
  # The top window jumping between (100,100) and (400,300) over the others.
  cases+=("jump-200|--scenario storm --jump --m 2000 --others 200|1|all")
  cases+=("jump-1000|--scenario storm --jump --m 2000 --others 1000|1|all")
  cases+=("burst-5000|--scenario burst --n 5000|1|floor+treskvane")
  cases+=("death-1000|--scenario death --n 1000|1|all")
  cases+=("death-5000|--scenario death --n 5000|1|floor+treskvane")
  # The X server alone with windows shaped like frames: 13 mapped children each.
  cases+=("piecedeath-1000|--scenario death --n 1000 --children 13|1|floor")
  cases+=("piecedeath-5000|--scenario death --n 5000 --children 13|1|floor")
  for n in 1000 2000 5000; do cases+=("restart-$n|--scenario restart --n $n|1|treskvane"); done
  cases+=("startup-200|--scenario startup --n 200|1|all")
  cases+=("startup-1000|--scenario startup --n 1000|1|all")
  cases+=("move-1000|--scenario move --motions 1000|1|all")
  cases+=("move-over-200|--scenario move --motions 1000 --under 200|1|all")
  # The same drag at a pointer's pace: a motion every millisecond.
  cases+=("move-paced-200|--scenario move --motions 1000 --under 200 --motion-gap 1000|1|all")
  cases+=("fanout-10|--scenario fanout --modules 10 --moves 1000|10|floor+treskvane")
  cases+=("idle-10s|--scenario idle --n 200 --idle 10|1|managers")
fi

if [ -n "$only" ]; then
  kept=()
  for c in "${cases[@]}"; do
    grep -Eq -- "$only" <<<"${c%%|*}" && kept+=("$c")
  done
  cases=("${kept[@]+"${kept[@]}"}")
  [ "${#cases[@]}" = 0 ] && { echo "run.sh: no case matches $only" >&2; exit 2; }
fi

run_one() {  # rep case_name args modules wm_index
  local rep="$1" name="$2" args="$3" modules="$4" i="$5"
  local wm="${wm_names[$i]}" cmd="${wm_cmds[$i]}"
  local dir="$work/run"
  if ! start_bench_xvfb "$dir"; then echo "run.sh: Xvfb did not start" >&2; return 1; fi
  local display="$bench_display"
  local extra=()
  if [ -n "$cmd" ]; then
    local rc="$dir/bench.treskvanerc"
    cp "$here/bench.treskvanerc" "$rc"
    local m=0
    if [ "$wm" = treskvane ]; then
      m="$modules"
      for k in $(seq 0 $((m - 1))); do
        echo "Module $bin/tresk_benchmod $k $dir/fifo/ctl$k $dir/fifo/report" >>"$rc"
      done
    fi
    cmd="${cmd//@DISPLAY@/$display}"
    cmd="${cmd//@CONFIG@/$rc}"
    extra=(--wm "$cmd" --wm-log "$dir/wm.log" --modules "$m" --fifo-dir "$dir/fifo")
  fi
  # shellcheck disable=SC2086
  HOME="$dir/home" XDG_RUNTIME_DIR="$dir/xdg" timeout 600 \
    "$bin/tresk_bench" --display "$display" $args "${extra[@]+"${extra[@]}"}" >"$dir/out.txt" 2>"$dir/err.txt"
  local status=$?
  stop_bench_xvfb
  awk -v rep="$rep" -v c="$name" -v wm="$wm" 'BEGIN{OFS="\t"}
    $1 == "RESULT" { print rep, c, wm, "result", $2, $3 }
    $1 == "FAILED" { $1 = ""; print rep, c, wm, "failed", "-", substr($0, 2) }
    $1 ~ /^TRAFFIC/ { t = $1; $1 = ""; print rep, c, wm, t, "-", substr($0, 2) }' "$dir/out.txt" >>"$raw"
  if [ "$status" != 0 ]; then
    echo "run.sh: $name with $wm failed (status $status): $(grep -h FAILED "$dir/out.txt" | head -1)" >&2
    [ -s "$dir/wm.log" ] && tail -5 "$dir/wm.log" >&2
  fi
  return 0
}

total=0
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
echo "run.sh: $reps repetitions of ${#cases[@]} cases with ${wm_names[*]} (results in $out)" >&2
for rep in $(seq 1 "$reps"); do
  for c in "${cases[@]}"; do
    IFS='|' read -r name args modules who <<<"$c"
    for i in "${!wm_names[@]}"; do
      wm="${wm_names[$i]}"
      case "$who" in
        managers) [ "$wm" = floor ] && continue ;;
        floor+treskvane) [ "$wm" = floor ] || [ "$wm" = treskvane ] || continue ;;
        floor) [ "$wm" = floor ] || continue ;;
        treskvane) [ "$wm" = treskvane ] || continue ;;
      esac
      run_one "$rep" "$name" "$args" "$modules" "$i"
      total=$((total + 1))
    done
    # The traffic counts (RECORD slows the run, so they are a run of their own).
    if [ "$rep" = 1 ] && [ "${name%%-*}" = burst ] && { [ "$name" = burst-200 ] || [ "$name" = burst-20 ]; }; then
      for i in "${!wm_names[@]}"; do
        [ "${wm_names[$i]}" = floor ] && continue
        run_one "$rep" "traffic-${name#burst-}" "$args --record --m 200" "$modules" "$i"
      done
    fi
  done
  echo "run.sh: repetition $rep done" >&2
done

if [ "$smoke" = 1 ]; then
  fails=$(awk -F'\t' '$4 == "failed"' "$raw" | wc -l)
  maps=$(awk -F'\t' '$4 == "result" && $5 == "map_ms"' "$raw" | wc -l)
  awk -F'\t' '$4 == "result" { printf "%s %s %s %s\n", $2, $3, $5, $6 }' "$raw"
  if [ "$fails" != 0 ] || [ "$maps" -lt 2 ]; then
    echo "run.sh: smoke run failed ($fails failed runs, $maps map-burst results)" >&2
    exit 1
  fi
  echo "run.sh: smoke run done ($total runs)"
  exit 0
fi

{
  echo "nproc	$(nproc)"
  echo "cpu	$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "memory	$(free -h | awk '/^Mem:/ {print $2}')"
  echo "load	$load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end"
  echo "date	$(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "commit	$(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo unknown) (the tree's commit when the run ended; the binaries are those of $build)"
  echo "xvfb	$(dpkg-query -W -f '${Version}' xvfb 2>/dev/null || echo unknown)"
  echo "reps	$reps"
  echo "peers	${peers[*]+"${peers[*]}"}"
} >"$out/machine.tsv"
python3 "$here/report.py" "$raw" "$out/machine.tsv" "$out"
