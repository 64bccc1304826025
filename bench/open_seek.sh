#!/usr/bin/env bash
# Time to open a movie and to seek to its middle, with FFmpeg's demuxer (what
# ffplay and many players use) and with Chromium's <video> element (when
# chromium is installed), for each movie in turn, ROUNDS times. Compare a
# movie against its peer made the other way (index at the front, fragmented,
# space reserved for the index) in one run: shared machines are noisy.
#
#   bench/open_seek.sh ROUNDS MOVIE...
set -u
rounds=${1:?rounds}; shift
work=$(mktemp -d "${TMPDIR:-/tmp}/mervane-seek-XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/page.html" <<'HTML'
<!doctype html><html><body><video id="v" muted preload="auto"></video><script>
const v = document.getElementById('v'); const t0 = performance.now(); let tSeek = 0;
v.addEventListener('loadedmetadata', () => console.log('MERVANE open ' + (performance.now() - t0).toFixed(0) + ' ms'));
v.addEventListener('canplay', () => { tSeek = performance.now(); v.currentTime = v.duration / 2; }, {once: true});
v.addEventListener('seeked', () => console.log('MERVANE seek ' + (performance.now() - tSeek).toFixed(0) + ' ms'));
v.addEventListener('error', () => console.log('MERVANE error ' + (v.error && v.error.message)));
v.src = location.search.slice(1);
</script></body></html>
HTML
now() { date +%s%N; }

# Chromium's headless shell keeps running after the page is done, so it is
# stopped as soon as the page has logged its seek (or an error), or after
# CHROMIUM_TIMEOUT seconds.
chromium_open_and_seek() {
  local log="$work/chromium.log" deadline=$((SECONDS + ${CHROMIUM_TIMEOUT:-300}))
  chromium --headless --no-sandbox --disable-gpu --enable-logging=stderr --v=0 \
    "file://$work/page.html?file://$1" >"$log" 2>&1 &
  local browser=$!
  while ! grep -aq 'MERVANE \(seek\|error\)' "$log" && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  kill "$browser" 2>/dev/null; wait "$browser" 2>/dev/null
  grep -a 'MERVANE' "$log" | sed 's/.*"MERVANE \([^"]*\)".*/\1/' | tr '\n' ' '
}
for ((r = 1; r <= rounds; r++)); do
  for movie in "$@"; do
    path=$(realpath "$movie")
    middle=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$path" | awk '{ print $1 / 2 }')
    t0=$(now); ffprobe -v error -show_entries format=duration -of csv=p=0 "$path" >/dev/null; t1=$(now)
    ffmpeg -v error -ss "$middle" -i "$path" -frames:v 1 -an -f null -; t2=$(now)
    chromium_times=-
    if command -v chromium >/dev/null; then
      chromium_times=$(chromium_open_and_seek "$path")
    fi
    echo "round $r $(basename "$movie"): ffprobe open $(((t1 - t0) / 1000000)) ms;" \
      "ffmpeg open + seek to the middle + one picture $(((t2 - t1) / 1000000)) ms; chromium: ${chromium_times:-timed out}"
  done
done
