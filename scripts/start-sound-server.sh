#!/usr/bin/env bash
# Starts PipeWire with its null output, and the PulseAudio service that Qt Multimedia talks to, in a session
# of its own under $XDG_RUNTIME_DIR; waits until it offers a sink and prints the session's process id (its
# process group), which the caller ends with `kill -- -PID`.
set -euo pipefail
: "${XDG_RUNTIME_DIR:?XDG_RUNTIME_DIR must be set}"
setsid dbus-run-session -- sh -c 'pipewire & sleep 0.3; wireplumber & pipewire-pulse & wait' \
  >"$XDG_RUNTIME_DIR/sound-server.log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 100); do
  if pactl list short sinks 2>/dev/null | grep -q .; then
    echo "$pid"
    exit 0
  fi
  sleep 0.1
done
echo "the sound server did not start (see $XDG_RUNTIME_DIR/sound-server.log)" >&2
kill -- -"$pid" 2>/dev/null || true
exit 1
