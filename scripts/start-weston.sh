#!/usr/bin/env bash
# Starts a headless Weston for the Wayland test: a 1600 x 1200 output drawn in memory (pixman), its own
# runtime directory (0700) and socket, the desktop shell on a plain black background with no panel and no
# animations, the screenshooter open to any client (--debug), and the module tests/wayland/weston_toplevels.c
# (built here) that lists the toplevels and closes them as a window manager does. Waits until it answers
# and prints shell lines for the caller to eval:
#   export LIKOTON_WESTON_DISPLAY=DIR/SOCKET; weston_server=PID
# A client reaches it with WAYLAND_DISPLAY set to that path, whatever its XDG_RUNTIME_DIR; the variable is
# the test's own, so no other test sees a Wayland session. PID is Weston's process group, which the caller
# ends with `kill -- -PID`.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/likoton-weston.XXXXXX")
chmod 700 "$root"
fail() {
  echo "the Wayland compositor did not start: $1 (see $root)" >&2
  if [ -n "${pid:-}" ]; then kill -- -"$pid" 2>/dev/null || true; fi
  exit 1
}
command -v weston >/dev/null || fail "weston is not installed"
read -ra libweston < <(pkg-config --cflags --libs libweston-10 libweston-desktop-10 2>"$root/module.log") ||
  fail "libweston-10-dev is not installed"
cc -shared -fPIC -Wall -Wextra -Werror -o "$root/toplevels.so" "$source_dir/tests/wayland/weston_toplevels.c" \
  "${libweston[@]}" 2>>"$root/module.log" || fail "the toplevels module did not build"
cat >"$root/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
startup-animation=none
animation=none
close-animation=none
locking=false
[input-method]
path=
INI
socket="$root/wayland-0"
XDG_RUNTIME_DIR="$root" setsid weston --backend=headless-backend.so --use-pixman --width=1600 --height=1200 \
  --socket="$socket" --config="$root/weston.ini" --debug --modules="$root/toplevels.so" --log="$root/weston.log" \
  >"$root/weston.out" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 100); do
  WAYLAND_DISPLAY="$socket" timeout 5 weston-debug toplevels >/dev/null 2>&1 && break
  kill -0 "$pid" 2>/dev/null || fail "weston ended"
  sleep 0.05
done
WAYLAND_DISPLAY="$socket" timeout 5 weston-debug toplevels >/dev/null 2>&1 || fail "no answer"
echo "export LIKOTON_WESTON_DISPLAY='$socket'; weston_server=$pid"
