#!/usr/bin/env bash
# Stop-to-idle latency of real takes of the entire moving 1920x1080 screen with
# a tone playing and the test microphone, the movie written live against the
# raw take mixed after the stop, one after the other for each length.
#
#   bench/save_latency.sh [SECONDS...]     default: 60 600 3600
#
# SAVE_PATHS="live" runs only one of the two ways; MERVANE_BENCH_KEEP=FOLDER
# keeps each saved movie and its log there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MERVANE_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; then
  cmake --build "$build" --target save_latency moving_content tone_player >/dev/null
  exec "$root/scripts/headless-session" "$0" "$@"
fi
"$build/bench/moving_content" --fullscreen >/dev/null 2>&1 &
content=$!
"$build/tests/fixtures/tone_player" 440 100000 >/dev/null 2>&1 &
tone=$!
trap 'kill "$content" "$tone" 2>/dev/null || true' EXIT
sleep 2
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(60 600 3600)
for seconds in "${lengths[@]}"; do
  for path in ${SAVE_PATHS:-live mix}; do
    "$build/bench/save_latency" "$seconds" "$path" screen
  done
done
