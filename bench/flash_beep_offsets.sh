#!/usr/bin/env bash
# How far the sound is from the picture over a take, for Mervane and for
# ffmpeg recording the same window in the same run: the fixture "ChatGPT"
# window turns white exactly while its own 1 kHz beep is heard; Mervane
# records it through the Recorder (the saved movie and its tracks file), and
# ffmpeg grabs the window with x11grab and the sink's monitor with -f pulse.
# Prints each file's offsets of beep from flash: min, median, max and spread.
#
#   bench/flash_beep_offsets.sh [SECONDS [still|moving]]   default: 90 still
#                               moving: a small square moves in the window at every tick
#
# Runs inside a private headless session unless DISPLAY and PULSE_SERVER are
# set. The files are kept in MERVANE_BENCH_OUT (a new temporary folder by
# default, printed); MERVANE_BENCH_PAIRS=1 prints every pair.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MERVANE_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; then
  nice -n 10 cmake --build "$build" --target flash_beep_take fixture_window >/dev/null
  exec "$root/scripts/headless-session" "$0" "$@"
fi
seconds=${1:-90}
content=${2:-still}
out=${MERVANE_BENCH_OUT:-$(mktemp -d /tmp/flash-beep.XXXXXX)}
export MERVANE_BENCH_OUT=$out
mkdir -p "$out"

animate=()
[ "$content" = moving ] && animate=(--animate)
# The fixture quits when its standard input ends: it reads from a pipe held open here.
coproc fixture { "$build/tests/fixtures/fixture_window" --class ChatGPT --beep-every 2500 "${animate[@]}" \
  --window 640x480+100+100 2>/dev/null; }
read -r ready window <&"${fixture[0]}"
[ "$ready" = ready ] || { echo "the fixture window did not start" >&2; exit 1; }
peer="$out/ffmpeg-$content.mp4"
sink=$(pactl get-default-sink)
ffmpeg -hide_banner -loglevel error -nostdin -y \
  -f x11grab -framerate 30 -draw_mouse 0 -window_id "$window" -i "$DISPLAY" \
  -f pulse -i "$sink.monitor" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -t "$((seconds + 5))" "$peer" &
peer_pid=$!
trap 'kill "$peer_pid" "$fixture_PID" 2>/dev/null || true' EXIT
movie=$("$build/bench/flash_beep_take" record "$seconds")
wait "$peer_pid" || true
echo "files in $out"
measure() { printf '%-13s ' "$1"; "$build/bench/flash_beep_take" measure "$2" "${3:-0}" || true; }
measure "Mervane movie" "$movie"
measure "Mervane tracks" "${movie%.mp4}.tracks.mp4"
measure "ffmpeg" "$peer"
