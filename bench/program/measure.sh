#!/usr/bin/env bash
# Whole-program figures of a build: the time from start to the first painted frame and the peak memory once
# every category has been opened, each beside a minimal Qt program's, the CPU that the menu scene takes
# while it idles at scales 1, 2 and 4 with its animations running, the peak memory of likoton-kit print
# of 1 and of 2000 portraits into a PDF, and the wall and CPU time of likoton-kit generate. Usage: bench/program/measure.sh [BUILD_DIR]   (default: build)
# The first two run the program's replay mode, the print figures the kit tool; the CPU runs the real
# program on a private Xvfb.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
program=$build/bin/likoton
kit=$build/share/likoton
work=$(mktemp -d)
trap 'kill "${xvfb:-}" "${likoton:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# Settings and the one-copy lock stay in the scratch directory.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# 1. Start to the first painted frame: a replay whose only line, a pointer move at time 0, comes after the
# frame's first paint; the whole run, from exec to exit, bounds it from above. Beside it, run for run, the
# peer: a minimal Qt program that opens a 640 x 480 window on the same (offscreen) platform, paints it once
# and ends.
peer=$build/bin/minimal_window
export QT_QPA_PLATFORM=offscreen
echo "0 move 1 1" >"$work/first.replay"
elapsed() { # milliseconds the command takes, exec to exit
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
for run in 1 2 3 4 5 6 7 8 9 10 11 12; do
  program_us=$(elapsed "$program" --replay "$work/first.replay" --kit "$kit")
  peer_us=$(elapsed "$peer")
  [ "$run" -gt 1 ] && echo "$program_us $peer_us" # the first run warms the caches
done >"$work/starts"
program_start=$(awk '{ print $1 }' "$work/starts" | median)
peer_start=$(awk '{ print $2 }' "$work/starts" | median)
ratio=$(awk '{ print $1 / $2 }' "$work/starts" | median)
awk -v a="$program_start" -v b="$peer_start" -v r="$ratio" 'BEGIN {
  printf "start to first painted frame: %.1f ms; the minimal Qt program: %.1f ms; %.2fx (medians of 11 pairs)\n",
    a / 1000, b / 1000, r }'

# 2. Peak memory after every category has been opened once (the thirteen category buttons).
{
  echo "4400 click 320 200"
  t=5000
  for x in 307 351 395 439 483 527; do
    echo "$t click $((x + 17)) 327"; t=$((t + 400))
    echo "$t click $((x + 17)) 365"; t=$((t + 400))
  done
  echo "$t click 588 346"
  echo "$((t + 400)) close"
} >"$work/categories.replay"
/usr/bin/time -f %M -o "$work/memory" "$program" --replay "$work/categories.replay" --kit "$kit" >/dev/null 2>&1
/usr/bin/time -f %M -o "$work/peer-memory" "$peer" >/dev/null 2>&1
awk -v peer="$(cat "$work/peer-memory")" '{ printf "peak memory with every category opened: %.1f MB; the minimal Qt program: %.1f MB; %.2fx\n",
  $1 / 1024, peer / 1024, $1 / peer }' "$work/memory"

# Replay speed: ten virtual minutes of the title scene, whose animations are due every 60 ms, and a line
# at the clock's end after a deactivation has stopped every timer (the clock jumps straight there). The
# title scene's loop of effects runs on while the program is inactive, so the intro is clicked away first.
echo "600000 close" >"$work/long.replay"
/usr/bin/time -f %e -o "$work/time" "$program" --replay "$work/long.replay" --kit "$kit" >/dev/null 2>&1
awk '{ printf "replay of 600 s of the animated title scene: %.2f s\n", $1 }' "$work/time"
printf '4400 click 320 200\n5000 deactivate\n2147483647 close\n' >"$work/far.replay"
/usr/bin/time -f %e -o "$work/time" "$program" --replay "$work/far.replay" --kit "$kit" >/dev/null 2>&1
awk '{ printf "replay of a line at 2147483647 ms with nothing due: %.2f s\n", $1 }' "$work/time"

# 3. Peak memory of printing: one portrait, then 2000 (the kit's portraits over and over) in one job.
portraits=()
for _ in $(seq 200); do for p in "$kit"/collag/v000[0-9][0-9].por; do portraits+=("$p"); done; done
for count in 1 2000; do
  /usr/bin/time -f %M -o "$work/memory" "$build/bin/likoton-kit" print "${portraits[@]:0:$count}" --kit "$kit" \
    -o "$work/print.pdf" >/dev/null 2>&1
  awk -v n="$count" '{ printf "peak memory of likoton-kit print of %d portrait(s): %.1f MB\n", n, $1 / 1024 }' \
    "$work/memory"
done

# 3b. likoton-kit generate: wall and CPU seconds of a whole kit, medians of 5 runs, with the load average
# beside them (the wall time depends on the cores the machine has free, the CPU time much less).
for _ in 1 2 3 4 5; do
  rm -rf "$work/kit"
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$build/bin/likoton-kit" generate --out "$work/kit" >/dev/null 2>&1
  cat "$work/time"
done >"$work/generates"
generate_wall=$(awk '{ print $1 }' "$work/generates" | median)
generate_cpu=$(awk '{ print $2 + $3 }' "$work/generates" | median)
echo "likoton-kit generate: $generate_wall s wall, $generate_cpu s CPU (medians of 5 runs; $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg))"

# 4. CPU of the idle menu scene over 10 s at scales 1, 2 and 4: the real program on a private Xvfb with
# a 3840 x 2160 screen, the intro clicked away.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
ticks() { awk '{ print $14 + $15 }' "/proc/$likoton/stat"; }
for scale in 1 2 4; do
  "$program" --kit "$kit" --scale "$scale" >/dev/null 2>&1 &
  likoton=$!
  window=$(xdotool search --sync --onlyvisible --pid "$likoton" | head -1)
  sleep 4
  xdotool mousemove --window "$window" $((320 * scale)) $((200 * scale)) click 1
  sleep 3
  before=$(ticks)
  sleep 10
  after=$(ticks)
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v scale="$scale" \
    'BEGIN { printf "CPU of the idle menu scene at scale %d on 3840 x 2160: %.1f %% of one core (10 s)\n", scale, t * 100 / hz / 10 }'
  kill "$likoton"
  wait "$likoton" 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"/* # the one-copy lock of the run that ended
done
