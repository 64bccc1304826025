#!/usr/bin/env bash
# Stop-to-idle latency of a real take of a moving 1280x720 "ChatGPT" window with
# its tone and the test microphone.   bench/save_latency.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MERVANE_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; then
  cmake --build "$build" --target save_latency fixture_window >/dev/null
  exec "$root/scripts/headless-session" "$0" "$@"
fi
coproc fixture { "$build/tests/fixtures/fixture_window" --class ChatGPT --tone 440 --animate --window 1280x720; }
read -r ready <&"${fixture[0]}"
echo "fixture: $ready"
"$build/bench/save_latency" "${1:-60}"
kill "$fixture_PID" 2>/dev/null || true
