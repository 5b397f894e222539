#!/usr/bin/env bash
# The real program on a composited X desktop (Xvfb 1280x800x24, openbox, xcompmgr):
#  1. CPU: its CPU time over HX_BENCH_SECONDS (60) against `xclock -digital -update 1`
#     running beside it in the same run; target ratio <= 1 (median of HX_BENCH_RUNS runs).
#  2. Memory: its resident set after that run; target <= 40 MB.
#  3. Soak: HX_SOAK_TICKS (10000) ticks at HORALUX_TICK_MS=1; resident memory, open file
#     descriptors and X resources (X-Resource extension) must not grow between the
#     1000th tick and the last.
# usage: bench_e2e_program.sh HORALUX HX_XRES_COUNT [HX_PACING_FLOOR] [benchmark options, ignored]
# HX_BENCH_INFO_PANEL=1 measures the program with the info panel open on the weather page
# (HORALUX_BENCH_PAGE=0, read by the program's start) in the CPU and memory runs.
# HX_PACING_FLOOR, when given, runs beside them in the CPU runs: the platform's loop, timer and
# pacing thread without any drawing, the price of the clock's structure on this machine.
# Prints every number and a MISSED line per target not met. scripts/bench.sh stops at the first
# failing benchmark, so a missed target fails the run only with HX_BENCH_STRICT=1.
set -uo pipefail

program=$1 xres=$2 floor=${3:-}
case $floor in --*) floor= ;; esac
seconds=${HX_BENCH_SECONDS:-60}
ticks=${HX_SOAK_TICKS:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/hx-bench-e2e.XXXXXX")
helpers=()
missed=0

cleanup() {
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do kill "${helpers[$i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "bench_e2e: $*"; }
die() { say "ERROR: $*"; exit 1; }
check() { # check NAME VALUE OP LIMIT UNIT
  if awk -v v="$2" -v l="$4" "BEGIN { exit !(v $3 l) }"; then say "$1 = $2 $5 (target $3 $4): ok"; else
    say "$1 = $2 $5 (target $3 $4): MISSED"; missed=1; fi
}

for tool in Xvfb openbox xcompmgr xclock xdotool; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh installs it)"
done
[ -x "$program" ] || die "$program is not built"

unset DISPLAY
for attempt in $(seq 1 20); do
  n=$((200 + RANDOM % 700))
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pid=$!
  for ((t = 0; t < 100; t++)); do
    kill -0 "$pid" 2>/dev/null || break
    xdpyinfo -display ":$n" >/dev/null 2>&1 && break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    helpers+=("$pid")
    export DISPLAY=":$n"
    break
  fi
done
[ -n "${DISPLAY:-}" ] || die "Xvfb did not start"
HOME=$work openbox --sm-disable >/dev/null 2>&1 &
helpers+=($!)
sleep 1
xcompmgr >/dev/null 2>&1 &
helpers+=($!)
sleep 0.5

# CPU time in nanoseconds, summed over the live threads (schedstat's first field): clock ticks
# of /proc/PID/stat (utime + stime) are 10 ms, too coarse for xclock's few milliseconds a
# minute. Threads that end inside the window are missed; none do after the start.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# utime + stime in clock ticks (fields 14 and 15, counted after the command name's ")").
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
fd_count() { ls "/proc/$1/fd" | wc -l; }

start_clock() { # start_clock NAME [VAR=VALUE...]: sets clock_pid
  local name=$1
  shift
  mkdir -p "$work/$name"
  env HOME="$work/$name" XDG_CONFIG_HOME="$work/$name/config" HORALUX_LOG="$work/$name/horalux.log" \
    GDK_BACKEND=x11 "$@" "$program" >"$work/$name/out" 2>&1 &
  clock_pid=$!
  helpers+=("$clock_pid")
}

# 1 and 2: CPU against xclock, resident memory. The machine's noise moves one run's ratio by
# 10-20 %, so HX_BENCH_RUNS (3) runs are made, each with a fresh program and xclock, and the
# median ratio is the one checked.
runs=${HX_BENCH_RUNS:-3}
ratios=()
panel=()
[ -n "${HX_BENCH_INFO_PANEL:-}" ] && panel=(HORALUX_BENCH_PAGE=0) && say "with the info panel open"
for ((run = 1; run <= runs; run++)); do
  start_clock "cpu$run" "${panel[@]}"
  xclock -digital -update 1 >/dev/null 2>&1 &
  xclock_pid=$!
  helpers+=("$xclock_pid")
  floor_pid=
  if [ -n "$floor" ]; then
    GDK_BACKEND=x11 "$floor" >/dev/null 2>&1 &
    floor_pid=$!
    helpers+=("$floor_pid")
  fi
  sleep 5 # all have drawn and settled
  kill -0 "$clock_pid" 2>/dev/null || die "the program ended early: $(tail -n 5 "$work/cpu$run/out")"
  [ -n "$floor_pid" ] && f0=$(cpu_ns "$floor_pid")
  h0=$(cpu_ns "$clock_pid") x0=$(cpu_ns "$xclock_pid")
  ht0=$(cpu_ticks "$clock_pid") xt0=$(cpu_ticks "$xclock_pid")
  say "run $run/$runs: measuring CPU time for ${seconds}s"
  sleep "$seconds"
  h1=$(cpu_ns "$clock_pid") x1=$(cpu_ns "$xclock_pid")
  ht1=$(cpu_ticks "$clock_pid") xt1=$(cpu_ticks "$xclock_pid")
  [ -n "$floor_pid" ] && f1=$(cpu_ns "$floor_pid")
  hz=$(getconf CLK_TCK)
  ratio=$(awk -v h0="$h0" -v h1="$h1" -v x0="$x0" -v x1="$x1" \
    'BEGIN { x = x1 - x0; if (x < 1) x = 1; printf "%.2f", (h1 - h0) / x }')
  ratios+=("$ratio")
  say "run $run/$runs: cpu over ${seconds}s: horalux $(awk -v a="$h0" -v b="$h1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }') ms," \
    "xclock -digital -update 1 $(awk -v a="$x0" -v b="$x1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }') ms" \
    "(utime+stime: $(((ht1 - ht0) * 1000 / hz)) ms and $(((xt1 - xt0) * 1000 / hz)) ms), ratio $ratio"
  if [ -n "$floor_pid" ]; then
    say "run $run/$runs: the structure alone (hx_pacing_floor: loop, timer, pacing thread, no drawing):" \
      "$(awk -v a="$f0" -v b="$f1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }') ms," \
      "$(awk -v a="$f0" -v b="$f1" -v x0="$x0" -v x1="$x1" 'BEGIN { x = x1 - x0; if (x < 1) x = 1; printf "%.2f", (b - a) / x }') of xclock"
    kill -TERM "$floor_pid"
  fi
  rss=$(rss_kb "$clock_pid")
  say "run $run/$runs: resident memory: horalux $((rss / 1024)) MB, xclock $(($(rss_kb "$xclock_pid") / 1024)) MB"
  kill -TERM "$clock_pid" "$xclock_pid"
  wait "$clock_pid" "$xclock_pid" 2>/dev/null
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
check "cpu ratio horalux/xclock (median of ${ratios[*]})" "$median" "<=" 1 ""
check "horalux resident memory (last run)" "$(awk -v r="$rss" 'BEGIN { printf "%.1f", r / 1024 }')" "<=" 40 MB

# 3: soak at one tick a millisecond (plus the render), counted by the window's frame trace.
start_clock soak HORALUX_TICK_MS=1 HORALUX_TRACE_UI=1
wait_frames() {
  local want=$1 limit=$2
  for ((t = 0; t < limit * 10; t++)); do
    grep -q "window: $want frames pushed" "$work/soak/horalux.log" 2>/dev/null && return 0
    kill -0 "$clock_pid" 2>/dev/null || die "the program ended during the soak: $(tail -n 5 "$work/soak/out")"
    sleep 0.1
  done
  die "no $want frames within ${limit}s"
}
sample() { # sets s_rss s_fds s_xres
  local window
  window=$(xdotool search --onlyvisible --name '^Horalux$' | head -n 1)
  s_rss=$(rss_kb "$clock_pid")
  s_fds=$(fd_count "$clock_pid")
  s_xres=$("$xres" "$window" | awk '$1 == "total" { print $2 }')
}
wait_frames 1000 120
sample
r0=$s_rss f0=$s_fds x0=$s_xres
say "soak: after 1000 ticks rss ${r0} kB, ${f0} fds, ${x0} X resources"
start=$(date +%s)
wait_frames $((1000 + ticks)) 600
sample
say "soak: after $((1000 + ticks)) ticks ($(($(date +%s) - start))s) rss ${s_rss} kB, ${s_fds} fds, ${s_xres} X resources"
# Allocator arenas settle in steps; a leak of even 64 bytes a tick would pass 600 kB here.
check "rss growth over $ticks ticks" $((s_rss - r0)) "<=" 256 kB
check "fd growth over $ticks ticks" $((s_fds - f0)) "<=" 0 ""
check "X resource growth over $ticks ticks" $((s_xres - x0)) "<=" 0 ""
kill -TERM "$clock_pid"
wait "$clock_pid" 2>/dev/null
if [ $missed -ne 0 ]; then
  say "some targets were MISSED"
  [ -n "${HX_BENCH_STRICT:-}" ] && exit 1
fi
exit 0
