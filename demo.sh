#!/usr/bin/env bash
# demo.sh: builds Treskvane and shows a whole desktop: the shipped
# system.treskvanerc, a wallset background (docs/background.xpm), framed
# xterm and xcalc, xclock and xeyes (sticky), an iconified xlogo, an xterm on
# the second desk, TreskChat, and the window list menu open over it all. With DISPLAY set it
# runs in a nested Xephyr window (close that window to end; the menu is left
# to you); without, on Xvfb, where it saves screenshots, prints their paths
# and stops everything.
#   BUILD_DIR   build directory (default build/)
#   DEMO_SHOT   where the main screenshot goes (default BUILD_DIR/demo.png;
#               the second desk goes beside it as demo-desk1.png)
set -euo pipefail
cd "$(dirname "$0")"
root="$PWD"

# shellcheck source=.ci/packages.sh
. ./.ci/packages.sh
packages=(cmake g++ ccache libx11-dev libxext-dev libxpm-dev libxtst-dev libxrandr-dev
  libxinerama-dev libxcb1-dev libx11-xcb-dev libxcb-shape0-dev libgtest-dev
  pkg-config libxft-dev libfontconfig-dev fonts-dejavu-core
  xvfb xfonts-base x11-apps xterm x11-utils xauth imagemagick)
if [ -n "${DISPLAY:-}" ]; then packages+=(xserver-xephyr); fi
ensure_packages "${packages[@]}"
ensure_packages ninja-build || true

build_dir="${BUILD_DIR:-build}"
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The probe module (the test suite's) lets this script send commands to the
# manager, as TreskChat would when a user types them.
cmake --build "$build_dir" -j"$(nproc)" --target treskvane TreskChat wallset tresk_probe
bin="$root/$build_dir/bin"
modules="$root/$build_dir/modules-bin"

pids=()
tmp="$(mktemp -d "${TMPDIR:-/tmp}/treskvane-demo.XXXXXX")"
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for i in "${pids[@]}"; do wait "$i" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "demo: $*" >&2
  if [ -f "$tmp/treskvane.log" ]; then
    echo "demo: manager output:" >&2
    sed 's/^/  /' "$tmp/treskvane.log" >&2
  fi
  exit 1
}

# Starts an X server ($@) with -displayfd and sets $display to ":N".
start_server() {
  local fifo="$tmp/displayfd"
  mkfifo "$fifo"
  "$@" -displayfd 3 -nolisten tcp 3>"$fifo" >"$tmp/server.log" 2>&1 &
  pids+=($!)
  local n=""
  if ! read -r -t 15 n <"$fifo" || [ -z "$n" ]; then
    cat "$tmp/server.log" >&2
    fail "the X server did not start"
  fi
  rm -f "$fifo"
  display=":$n"
}

# Waits (up to 10 s) until the shell condition "$@" holds.
wait_until() {
  local what="$1"
  shift
  for _ in $(seq 1 100); do
    if "$@"; then return 0; fi
    kill -0 "$wm_pid" 2>/dev/null || fail "the manager ended early"
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

nested=0
if [ -n "${DISPLAY:-}" ]; then
  nested=1
  start_server Xephyr -title "Treskvane demo" -screen 1024x768
else
  start_server Xvfb -screen 0 1024x768x24
fi
echo "demo: X server on $display" >&2
export DISPLAY="$display"

# The configuration: the system file every new user gets, a few demo styles,
# and the probe module with its log and command FIFO.
mkfifo "$tmp/commands"
cat >"$tmp/demo.treskvanerc" <<EOF
Read $root/system.treskvanerc
Style "desk1term" StartsOnDesk 1, SkipMapping
Style "xcalc" NoButton 4
Module $modules/tresk_probe $tmp/probe.log $tmp/commands
EOF

# A clock that exists before the manager starts: the manager captures it
# at start-up. (It also keeps the server from resetting while the manager
# reconnects to screen 0 as it starts.)
xclock -geometry 150x150-12+12 &
pids+=($!)
for _ in $(seq 1 100); do
  tree="$(xwininfo -root -tree 2>/dev/null || true)"
  if grep -qF '"xclock"' <<<"$tree"; then break; fi
  sleep 0.1
done

# Names in every script: the manager and the clients run in a UTF-8 locale.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then export LC_ALL=C.UTF-8; fi

# Its own HOME keeps the user's ~/.treskvanerc out of the demo.
mkdir -p "$tmp/home"
HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp" "$bin/treskvane" -d "$display" -f "$tmp/demo.treskvanerc" \
  2>"$tmp/treskvane.log" &
wm_pid=$!
pids+=("$wm_pid")
exec 4<>"$tmp/commands"

# Sends one command line to the manager and waits until it has run (the
# manager answers each module command with PKT_COMMAND_DONE).
done_count=0
wm_command() {
  echo "$1" >&4
  done_count=$((done_count + 1))
  wait_until "the command '$1'" sh -c "[ \"\$(grep -c '^PKT_COMMAND_DONE' '$tmp/probe.log' 2>/dev/null)\" -ge $done_count ]"
}
wait_until "the probe module" test -s "$tmp/probe.log"
# Module commands run only in the main loop: the first answer means start-up
# is over.
wm_command Nop
# The background: wallset sets the tile and exits; the image stays. (Set it
# once the manager runs: the manager reconnects at start-up, and a server
# left without clients for that moment resets and drops the background.)
"$bin/wallset" "$root/docs/background.xpm"

# (The tree is read whole first: grep -q ending early would break the pipe.)
mapped() {
  local tree
  tree="$(xwininfo -root -tree 2>/dev/null || true)"
  grep -qF -- "$1" <<<"$tree"
}
xterm -geometry 80x24+30+40 -title "Treskvane demo" \
  -e sh -c 'echo "Treskvane on $DISPLAY"; echo; man -l docs/man/treskvane.1 2>/dev/null | head -16; exec sh' &
pids+=($!)
xcalc -geometry +560+300 &
pids+=($!)
xlogo -geometry 120x120+700+120 &
pids+=($!)
xterm -name desk1term -geometry 60x8+330+520 -title "On the second desk" \
  -e sh -c 'echo "This xterm lives on desk 1."; exec sh' &
pids+=($!)
xeyes -geometry 160x110-30+200 &
pids+=($!)
# A title in Czech, Greek and Cyrillic (xterm sets it as COMPOUND_TEXT).
xterm -name multilang -geometry 44x4+560+40 \
  -title "Žluťoučký kůň · Καλημέρα · Здравствуйте" -e sh -c 'echo "Příliš žluťoučký kůň úpěl ďábelské ódy."; exec sh' &
pids+=($!)
for name in '("multilang"' '"Treskvane demo"' '"xclock"' '"Calculator"' '"xlogo"' '"xeyes"' '"On the second desk"'; do
  wait_until "the window $name" mapped "$name"
done
wm_command "Module TreskChat"
wait_until "the TreskChat window" mapped '("TreskChat"'
wm_command "Next [xlogo] Iconify 1"
wm_command "Next [Treskvane?demo] Focus 0"
wm_command "Refresh"

if [ "$nested" = 1 ]; then
  echo "demo: Treskvane runs in the Xephyr window; close it to end the demo." >&2
  echo "demo: left button on the desktop: the root menu; right: the window list;" >&2
  echo "demo: Control-Alt-Left/Right: the desks; type commands into TreskChat." >&2
  wait "${pids[0]}" || true
  exit 0
fi

shot="${DEMO_SHOT:-$root/$build_dir/demo.png}"
shot_desk1="${shot%.png}-desk1.png"
convert_bin=/usr/bin/convert
[ -x "$convert_bin" ] || convert_bin=convert
screenshot() {
  sleep 1 # let the clients draw their first frame
  xwd -root -silent | "$convert_bin" xwd:- "png:$1"
}

# The second desk, then back to the first with the window list open.
wm_command "Desk 0 1"
screenshot "$shot_desk1"
wm_command "Desk 0 0"
wm_command "CursorMove 12 -12"
echo "WindowList ShowGeometry" >&4
screenshot "$shot"

echo "demo: manager output:" >&2
sed 's/^/  /' "$tmp/treskvane.log" >&2
echo "$shot"
echo "$shot_desk1"
