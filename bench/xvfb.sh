# xvfb.sh: the fresh X server of one benchmark run, sourced by run.sh and
# text.sh. start_bench_xvfb DIR makes DIR with the run's HOME, XDG_RUNTIME_DIR
# and FIFO folders, starts Xvfb (1280x1024x24) in the background, sets
# xvfb_pid and bench_display (":N"); stop_bench_xvfb ends it; bench_cleanup
# is the EXIT trap of the scripts: it ends a server still running and
# removes the script's scratch folder ($work).

xvfb_pid=""

start_bench_xvfb() {  # dir
  local dir="$1" d="" k
  rm -rf "$dir"
  mkdir -p "$dir/home" "$dir/xdg" "$dir/fifo"
  chmod 700 "$dir/xdg"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/displayfd" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for k in $(seq 1 200); do
    d="$(cat "$dir/displayfd" 2>/dev/null)"
    [ -n "$d" ] && break
    sleep 0.05
  done
  bench_display=":$d"
  [ -n "$d" ]
}

# An X server that does not end within five seconds of SIGTERM (one busy
# flushing a client that stopped reading has been seen to spin) is killed.
stop_bench_xvfb() {
  local k
  kill "$xvfb_pid" 2>/dev/null
  for k in $(seq 1 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

bench_cleanup() {
  [ -n "$xvfb_pid" ] && stop_bench_xvfb
  rm -rf "$work"
}
