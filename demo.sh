#!/usr/bin/env bash
# demo.sh: builds Treskvane and shows it at work with docs/sample.treskvanerc
# and a few clients (xterm, xclock, xlogo). With DISPLAY set it runs in a
# nested Xephyr window (close that window to end); without, on Xvfb, where it
# saves a screenshot PNG, prints its path and stops everything.
#   BUILD_DIR   build directory (default build/)
#   DEMO_SHOT   where the screenshot goes (default BUILD_DIR/demo.png)
set -euo pipefail
cd "$(dirname "$0")"
root="$PWD"

# shellcheck source=.ci/packages.sh
. ./.ci/packages.sh
packages=(cmake g++ ccache libx11-dev libxext-dev libxpm-dev libxtst-dev libgtest-dev
  xvfb xfonts-base x11-apps xterm x11-utils xauth imagemagick)
if [ -n "${DISPLAY:-}" ]; then packages+=(xserver-xephyr); fi
ensure_packages "${packages[@]}"
ensure_packages ninja-build || true

build_dir="${BUILD_DIR:-build}"
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target treskvane
wm="$root/$build_dir/bin/treskvane"

pids=()
tmp="$(mktemp -d)"
cleanup() {
  local p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p="${pids[i]}"
    kill "$p" 2>/dev/null || true
  done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# Starts an X server ($@) with -displayfd and sets $display to ":N".
start_server() {
  local fifo="$tmp/displayfd"
  mkfifo "$fifo"
  "$@" -displayfd 3 -nolisten tcp 3>"$fifo" >"$tmp/server.log" 2>&1 &
  pids+=($!)
  local n=""
  if ! read -r -t 15 n <"$fifo" || [ -z "$n" ]; then
    echo "demo: the X server did not start:" >&2
    cat "$tmp/server.log" >&2
    exit 1
  fi
  rm -f "$fifo"
  display=":$n"
}

if [ -n "${DISPLAY:-}" ]; then
  start_server Xephyr -title "Treskvane demo" -screen 1024x768
else
  start_server Xvfb -screen 0 1024x768x24
fi
echo "demo: X server on $display" >&2

# The manager reads the sample configuration; its own HOME keeps the user's
# ~/.treskvanerc out of the demo.
mkdir -p "$tmp/home"
HOME="$tmp/home" DISPLAY="$display" "$wm" -d "$display" -f "$root/docs/sample.treskvanerc" \
  2>"$tmp/treskvane.log" &
wm_pid=$!
pids+=("$wm_pid")

# Ready once something holds SubstructureRedirect on the root (xwininfo
# shows nothing of that, so look for the manager's focus-park window: a 10x10
# input-only window at -10-10).
for _ in $(seq 1 150); do
  if DISPLAY="$display" xwininfo -root -children 2>/dev/null | grep -q '10x10+-10+-10'; then break; fi
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "demo: the manager ended early:" >&2
    cat "$tmp/treskvane.log" >&2
    exit 1
  fi
  sleep 0.1
done

DISPLAY="$display" xterm -geometry 80x24+60+60 -title "Treskvane demo" \
  -e sh -c 'echo "Treskvane demo on $DISPLAY"; exec sh' &
pids+=($!)
DISPLAY="$display" xclock -geometry 160x160-20+20 &
pids+=($!)
DISPLAY="$display" xlogo -geometry 160x160-20-20 &
pids+=($!)

if [ -n "${DISPLAY:-}" ]; then
  echo "demo: Treskvane runs in the Xephyr window; close it to end the demo." >&2
  wait "${pids[0]}" || true
  exit 0
fi

# Xvfb: wait until the three clients have their windows mapped, then shoot.
for _ in $(seq 1 100); do
  tree="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null || true)"
  if grep -q '"Treskvane demo"' <<<"$tree" && grep -q '"xclock"' <<<"$tree" && grep -q '"xlogo"' <<<"$tree"; then
    break
  fi
  sleep 0.1
done
sleep 1 # let the clients draw their first frame

shot="${DEMO_SHOT:-$root/$build_dir/demo.png}"
convert_bin=/usr/bin/convert
[ -x "$convert_bin" ] || convert_bin=convert
DISPLAY="$display" xwd -root -silent | "$convert_bin" xwd:- "png:$shot"
echo "demo: manager output:" >&2
sed 's/^/  /' "$tmp/treskvane.log" >&2
echo "$shot"
