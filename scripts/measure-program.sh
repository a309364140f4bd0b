#!/usr/bin/env bash
# Measures the program as built in build/: the time from start to the first frame (on the virtual display
# of the replay mode, and to the window shown under Xvfb), the peak memory after opening every part
# category, and the CPU that the idle menu screen takes at scale 2 under Xvfb. Prints one line per figure.
# Needs xvfb-run and xdotool (scripts/install-deps.sh); run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
program="$PWD/build/bin/likoton"
[ -x "$program" ] || { echo "build the program first: cmake --build --preset default" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" XDG_CONFIG_HOME="$work" XDG_RUNTIME_DIR="$work" # apart from a running copy

# Start to the first composed frame on the virtual display (the process ends right after it).
echo "0 shot $work/first.png" >"$work/first.replay"
best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$program" --replay "$work/first.replay"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "start to first frame, replay (best of 5): ${best} ms"

# Peak memory after opening every category and the reference faces, each with a drawing placed.
{
  echo "3000 click 320 35"
  t=4000
  for k in 0 1 2 3 4 5 6 7 8 9 10 11; do
    x=$((324 + (k % 6) * 44)); y=$((k < 6 ? 327 : 365))
    echo "$t click $x $y"; echo "$((t + 600)) dblclick 360 100"; t=$((t + 1500))
  done
  echo "$t click 588 346"
  echo "$((t + 1500)) shot $work/last.png"
} >"$work/categories.replay"
/usr/bin/time -o "$work/peak" -f "%M" "$program" --replay "$work/categories.replay"
kb=$(tail -n 1 "$work/peak")
echo "peak memory after every category: $((kb / 1024)) MiB"

# Under Xvfb: the window shown, then the idle menu screen at scale 2.
cat >"$work/xvfb.sh" <<'SCRIPT'
start=$(date +%s%N)
"$1" --scale 2 & pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Likoton$' | head -n 1)
echo "start to window shown, Xvfb: $(( ($(date +%s%N) - start) / 1000000 )) ms"
sleep 4
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 640)) $((Y + 70)) click 1 # below the drag area: the intro ends, the menu comes
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks); sleep 10; after=$(ticks)
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "idle CPU of the menu at scale 2: %.1f%% of one core\n", t * 100 / hz / 10 }'
kill "$pid"
SCRIPT
xvfb-run -a -s "-screen 0 1600x1200x24" sh "$work/xvfb.sh" "$program"
