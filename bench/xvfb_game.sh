#!/usr/bin/env bash
# The real game under a virtual X server, on both SDL render paths: the time from start to the first
# title frame, the frame rate, CPU share and resident memory on the title menu and in a round, and the
# time the game takes to end. Each figure is printed as "name: value unit" beside its goal.
#   bench/xvfb_game.sh BUILD_DIR    (the game and the probe library built there; Xvfb and xdotool)
# XVFB_SCREEN sets the virtual screen (default 1920x1080x24); XVFB_KEEP names a folder that keeps the
# probe's logs; XVFB_PATHS the render paths (default "default software opengl", where "default" names
# no render driver and lets the game choose).
set -euo pipefail

build=$(cd "${1:?build folder}" && pwd)
game=$build/fuselark
probe=$build/bench/libfuselark_probe.so
screen=${XVFB_SCREEN:-1920x1080x24}
[ -x "$game" ] && [ -f "$probe" ] || { echo "xvfb_game: build $game and $probe first" >&2; exit 1; }

unset SDL_VIDEODRIVER SDL_RENDER_DRIVER  # the game picks its own; each named path below names its renderer
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ -n "${XVFB_KEEP:-}" ]; then cp "$work"/probe_*.txt "$XVFB_KEEP"/ 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A virtual X server on a display number it picks itself.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "xvfb_game: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

now_ns() { local t=${EPOCHREALTIME/./}; echo $((10#$t * 1000)); }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system CPU time of the process
rss_mb() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
presents() {
    local n=0
    [ -f "$1" ] && n=$(grep -c '^present ' "$1") || true
    echo "${n:-0}"
}
press() {  # held over a few frames, so the game's once-a-frame keyboard read sees it down and up
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}
report() { printf '%s: %s %s   (goal %s)\n' "$1" "$2" "$3" "$4"; }

# CPU share (% of one core), flips per second and resident memory over `seconds`.
measure() {  # name seconds goal_cpu goal_mb
    local name=$1 seconds=$2 hz=$(( $(getconf CLK_TCK) ))
    local c0 t0 c1 t1
    c0=$(ticks "$game_pid"); t0=$(now_ns)
    sleep "$seconds"
    c1=$(ticks "$game_pid"); t1=$(now_ns)
    local elapsed_ms=$(( (t1 - t0) / 1000000 ))
    report "xvfb_${path}_${name}_cpu" "$(awk -v c=$((c1 - c0)) -v hz="$hz" -v ms="$elapsed_ms" \
        'BEGIN {printf "%.1f", 100 * c / hz / (ms / 1000)}')" "% of a core" "<= $3 % of a core"
    # From the flips stamped inside the window, once the probe's log has reached the file.
    sleep 0.5
    report "xvfb_${path}_${name}_frame_rate" "$(awk -v t0="$t0" -v t1="$t1" \
        '/^present / && $2 >= t0 && $2 < t1 {if (!n++) first = $2; last = $2}
         END {printf "%.1f", (n > 1 ? (n - 1) / ((last - first) / 1e9) : 0)}' "$log")" \
        "fps" "<= the display's ${refresh} Hz"
    report "xvfb_${path}_${name}_resident" "$(rss_mb "$game_pid")" "MB" "$4"
}

for path in ${XVFB_PATHS:-default software opengl}; do
    log=$work/probe_$path.txt
    mkdir -p "$work/run_$path"
    driver=()
    [ "$path" = default ] || driver=("SDL_RENDER_DRIVER=$path")
    t_start=$(now_ns)
    (cd "$work/run_$path" && exec env "${driver[@]}" SDL_AUDIODRIVER=dummy FUSELARK_PROBE="$log" \
        LD_PRELOAD="$probe" "$game") &
    game_pid=$!

    # The first flip is start-up's black frame; the second is the first title frame.
    for _ in $(seq 400); do [ "$(presents "$log")" -ge 2 ] && break; sleep 0.05; done
    first=$(awk '/^present / {if (++n == 2) {print $2; exit}}' "$log")
    [ -n "$first" ] || { echo "xvfb_game: no title frame on the $path path" >&2; exit 1; }
    refresh=$(awk '/^refresh / {print $2; exit}' "$log")
    [ "${refresh:-0}" -gt 0 ] || refresh=60  # what the game assumes when the display does not say
    report "xvfb_${path}_start_to_first_title_frame" \
        "$(awk -v ns=$((first - t_start)) 'BEGIN {printf "%.3f", ns / 1e9}')" "s" "<= 0.7 s"

    sleep 1
    press Escape  # past the intro, to the menu
    sleep 2
    measure title 5 40 "<= 24 MB on the software path"
    press Return  # Start Game
    sleep 4       # past the round's start ring
    measure round 5 30 "<= 24 MB on the software path"

    press Escape  # back to the title
    sleep 2
    xdotool keydown Escape
    sleep 0.15
    t_key=$(now_ns)
    xdotool keyup Escape
    wait "$game_pid" || true
    t_end=$(now_ns)
    game_pid=
    printf 'keyup %s\nended %s\n' "$t_key" "$t_end" >>"$log"
    report "xvfb_${path}_exit_time" "$(( (t_end - t_key) / 1000000 ))" "ms" "at once"
done
