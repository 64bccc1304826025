#!/usr/bin/env bash
# How far the sound is from the picture over a take, for Mervane and for a
# peer recording the same window in the same run: the fixture "ChatGPT"
# window turns white exactly while its own 1 kHz beep is heard; Mervane
# records it through the Recorder (the saved movie and its tracks file).
# On X11 the fixture is an xcb client and the peer is ffmpeg (x11grab of the
# window, -f pulse of the sink's monitor). On Wayland the fixture is a native
# Wayland client, picked in the desktop's ScreenCast dialog by Mervane and by
# the peer alike, and the peer is GStreamer (pipewiresrc of the portal's
# stream, pulsesrc of the sink's monitor).
# Prints each file's offsets of beep from flash: min, median, max and spread.
#
#   bench/flash_beep_offsets.sh [SECONDS [still|moving]]   default: 90 still
#                               moving: a small square moves in the window at every tick
#   bench/flash_beep_offsets.sh wayland [SECONDS [still|moving]]
#                               the same on a headless GNOME desktop (MERVANE_SESSION=sway
#                               or kde for another; their dialogs are not answered here)
#
# Runs inside a private headless session unless DISPLAY and PULSE_SERVER are
# set (Wayland: unless WAYLAND_DISPLAY is set). The files are kept in
# MERVANE_BENCH_OUT (a new temporary folder by default, printed);
# MERVANE_BENCH_PAIRS=1 prints every pair.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MERVANE_BUILD_DIR:-$root/build}"
if [ "${1:-}" = wayland ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  nice -n 10 cmake --build "$build" --target flash_beep_take wayland_window desktop_input portal_peer >/dev/null
  MERVANE_SESSION=${MERVANE_SESSION:-gnome} exec "$root/scripts/headless-session" "$0" "$@"
fi
if [ "${1:-}" != wayland ] && { [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; }; then
  nice -n 10 cmake --build "$build" --target flash_beep_take fixture_window >/dev/null
  exec "$root/scripts/headless-session" "$0" "$@"
fi
desktop=x11
[ "${1:-}" = wayland ] && { desktop=wayland; shift; }
seconds=${1:-90}
content=${2:-still}
out=${MERVANE_BENCH_OUT:-$(mktemp -d /tmp/flash-beep.XXXXXX)}
export MERVANE_BENCH_OUT=$out
mkdir -p "$out"
sink=$(pactl get-default-sink)
beep_every_ms=2500
animate=()
[ "$content" = moving ] && animate=(--animate)
background=()
trap 'for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

# The fixture quits when its standard input ends: it reads from a pipe held
# open here. Leaves its first line of output in $ready_line.
start_fixture() { # COMMAND...
  coproc fixture { "$@" 2>/dev/null; }
  background+=("$fixture_PID")
  read -r ready_line <&"${fixture[0]}"
  [ "${ready_line%% *}" = ready ] || { echo "the fixture window did not start" >&2; exit 1; }
}

# Answers the desktop's ScreenCast dialog as a person would, when it has
# come: its first entry (the one window on the desktop), then Share, where
# they are on the headless shell's 1920x1080 monitor (as the Wayland tests
# click them).
answer_dialog() {
  sleep 4
  "$build/tests/fixtures/desktop_input" click:959,582 click:1171,429 >/dev/null
}

x11_take() {
  start_fixture "$build/tests/fixtures/fixture_window" --class ChatGPT --beep-every "$beep_every_ms" \
    "${animate[@]}" --window 640x480+100+100
  local window=${ready_line#ready }
  peer="$out/ffmpeg-$content.mp4"
  peer_name=ffmpeg
  ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f x11grab -framerate 30 -draw_mouse 0 -window_id "$window" -i "$DISPLAY" \
    -f pulse -i "$sink.monitor" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -t "$((seconds + 5))" "$peer" &
  peer_pid=$!
  background+=("$peer_pid")
  movie=$("$build/bench/flash_beep_take" record "$seconds")
}

# The peer shares the window first, through a dialog of its own, and runs
# on past Mervane's take, whose dialog comes next. This pipewiresrc leaves the
# stream's crop unapplied: the window sits in the corner of a monitor-sized
# picture, whose mean brightness still follows the flash; videorate puts its
# pictures on a grid of thirtieths of a second.
wayland_take() {
  start_fixture "$build/tests/fixtures/wayland_window" -platform wayland --title ChatGPT --size 640x480 \
    --beep-every "$beep_every_ms" "${animate[@]}"
  sleep 2 # mapped and drawn
  peer="$out/gstreamer-$content.mkv"
  peer_name=GStreamer
  answer_dialog &
  local answering=$!
  "$build/bench/portal_peer" --window --seconds "$((seconds + 20))" -- \
    gst-launch-1.0 -q -e pipewiresrc fd=%FD% path=%NODE% do-timestamp=true keepalive-time=100 \
    ! videorate ! video/x-raw,framerate=30/1 ! videoconvert ! video/x-raw,format=I420 \
    ! x264enc speed-preset=ultrafast tune=zerolatency ! queue ! mux. \
    pulsesrc device="$sink.monitor" ! audioconvert ! audio/x-raw,format=S16LE ! queue ! mux. \
    matroskamux name=mux ! filesink location="$peer" >"$out/peer.log" 2>&1 &
  peer_pid=$!
  background+=("$peer_pid")
  wait "$answering" || true
  sleep 6
  answer_dialog &
  movie=$("$build/bench/flash_beep_take" record "$seconds")
}

"${desktop}_take"
wait "$peer_pid" || true
echo "files in $out; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
measure() { printf '%-13s ' "$1"; "$build/bench/flash_beep_take" measure "$2" "${3:-0}" || true; }
measure "Mervane movie" "$movie"
measure "Mervane tracks" "${movie%.mp4}.tracks.mp4"
measure "$peer_name" "$peer"
