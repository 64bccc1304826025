#!/usr/bin/env bash
# Plays a saved movie and seeks to its middle the way a user does, on the
# headless desktop: ffplay in a window, driven with its own keys (Up seeks a
# minute on, Right ten seconds) and read from its status line; Chromium's
# <video> playing a second from the start, seeking to the middle and playing
# on. Prints where each player got to and what it complained of; fails when a
# player did not play on past the middle or reported an error.
#
#   bench/play_and_seek.sh MOVIE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; then
  exec "$root/scripts/headless-session" "$0" "$@"
fi
movie=$(realpath "${1:?movie}")
work=$(mktemp -d "${TMPDIR:-/tmp}/mervane-play-XXXXXX")
trap 'rm -rf "$work"' EXIT
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$movie")
middle=$(awk -v d="$duration" 'BEGIN { printf "%.1f", d / 2 }')
failed=0

# ffplay seeks 60 s on for each Up and 10 s for each Right; it prints its
# clock first on every status line.
ffplay_play_and_seek() {
  local title="mervane-play-$$" minutes tens log="$work/ffplay.log"
  minutes=$(awk -v m="$middle" 'BEGIN { printf "%d", m / 60 }')
  tens=$(awk -v m="$middle" 'BEGIN { printf "%d", (m % 60) / 10 }')
  ffplay -autoexit -x 640 -y 360 -window_title "$title" "$movie" 2>"$log" &
  local player=$!
  local window="" deadline=$((SECONDS + 20))
  while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.2
    window=$(xdotool search --name "$title" 2>/dev/null | head -1 || true)
  done
  sleep 2
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  local keys=()
  for ((m = 0; m < minutes; m++)); do keys+=(Up); done
  for ((t = 0; t < tens; t++)); do keys+=(Right); done
  for key in "${keys[@]}"; do
    xdotool key --window "$window" --clearmodifiers "$key"
    sleep 0.3
  done
  sleep 3
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
  local clock complaints
  clock=$(tr '\r' '\n' <"$log" | awk '$2 ~ /^(A-V|M-V|M-A):/ { c = $1 } END { print c + 0 }')
  complaints=$(tr '\r' '\n' <"$log" | grep -iE 'error|invalid|corrupt|missing' || true)
  echo "ffplay: played 2 s, pressed Up $minutes and Right $tens times, its clock at ${clock} s (middle ${middle} s)" \
    "${complaints:+; it said: $complaints}"
  if [ -n "$complaints" ] || awk -v c="$clock" -v m="$middle" 'BEGIN { exit !(c < m) }'; then
    failed=1
  fi
}

chromium_play_and_seek() {
  cat >"$work/page.html" <<'HTML'
<!doctype html><html><body><video id="v" muted></video><script>
const v = document.getElementById('v');
const say = (text) => console.log('MERVANE ' + text);
const once = (name) => new Promise((resolve) => v.addEventListener(name, resolve, {once: true}));
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Pictures decoded so far and how many of them were dropped.
function pictures() {
  const q = v.getVideoPlaybackQuality();
  return q.totalVideoFrames + ' pictures decoded, ' + q.droppedVideoFrames + ' dropped';
}
v.addEventListener('error', () => say('error ' + (v.error && v.error.message)));
(async () => {
  v.src = location.search.slice(1);
  await once('loadedmetadata');
  say('opened: ' + v.duration.toFixed(2) + ' s, ' + v.videoWidth + 'x' + v.videoHeight);
  await v.play();
  await pause(1000);
  say('played from the start to ' + v.currentTime.toFixed(2) + ' s, ' + pictures());
  v.currentTime = v.duration / 2;
  await once('seeked');
  say('seeked to ' + v.currentTime.toFixed(2) + ' s');
  await pause(1000);
  say('played on to ' + v.currentTime.toFixed(2) + ' s, ' + pictures());
  say('done ' + v.currentTime.toFixed(2));
})().catch((e) => say('error ' + e));
</script></body></html>
HTML
  local log="$work/chromium.log" deadline=$((SECONDS + 120))
  chromium --headless --no-sandbox --disable-gpu --autoplay-policy=no-user-gesture-required \
    --enable-logging=stderr --v=0 "file://$work/page.html?file://$movie" >"$log" 2>&1 &
  local browser=$!
  while ! grep -aq 'MERVANE \(done\|error\)' "$log" && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.2
  done
  kill "$browser" 2>/dev/null || true
  wait "$browser" 2>/dev/null || true
  grep -a 'MERVANE' "$log" | sed 's/.*"MERVANE \([^"]*\)".*/chromium: \1/'
  local reached
  reached=$(grep -a 'MERVANE done' "$log" | sed 's/.*MERVANE done \([0-9.]*\).*/\1/')
  if [ -z "$reached" ] || grep -aq 'MERVANE error' "$log" ||
    awk -v c="$reached" -v m="$middle" 'BEGIN { exit !(c <= m) }'; then
    failed=1
  fi
}

echo "$(basename "$movie"): ${duration} s"
ffplay_play_and_seek
chromium_play_and_seek
exit "$failed"
