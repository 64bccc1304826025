#!/usr/bin/env bash
# An hour-long movie written in quarter-second fragments, as a live take is,
# made plain three ways: ffmpeg's faststart remux (index at the front, a copy
# of the whole file), and where the movie lies with no copy, the index ahead of
# the media (room inserted at the file's start; the folder must be on ext4 or
# XFS) or after it; then the sizes, and the time to open each and to seek to
# its middle (bench/open_seek.sh). The picture is small: the index grows with
# the number of samples, not with their size.
#
#   bench/index_hour.sh [ROUNDS] [SECONDS]     default: 3 rounds, 3600 s
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MERVANE_BUILD_DIR:-$root/build}"
rounds=${1:-3}
seconds=${2:-3600}
cmake --build "$build" --target plain_index >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/mervane-index-XXXXXX")
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i testsrc2=size=320x180:rate=30 -f lavfi -i sine=f=440:sample_rate=48000 \
  -t "$seconds" -c:v libx264 -preset ultrafast -g 60 -c:a aac -ac 2 \
  -movflags frag_keyframe+delay_moov+default_base_moof -frag_duration 250000 "$work/fragmented.mp4"
start=$(date +%s%N)
ffmpeg -v error -i "$work/fragmented.mp4" -c copy -movflags +faststart "$work/front.mp4"
echo "index at the front (a copy): $((($(date +%s%N) - start) / 1000000)) ms"
# Read at the stop with the file in the system's cache, read at the stop from
# a cold cache (as an hour-old fragment is), and read during the take with
# only the stop's part timed, from a cold cache.
for placement in ahead at-end; do
  for mode in "" "--cold" "--followed --cold"; do
    cp "$work/fragmented.mp4" "$work/$placement.mp4"
    sync
    flag=""
    [ "$placement" = at-end ] && flag="--at-end"
    # shellcheck disable=SC2086
    "$build/bench/plain_index" $mode $flag "$work/$placement.mp4"
  done
done
ls -l "$work/front.mp4" "$work/ahead.mp4" "$work/at-end.mp4" | awk '{ print $5, $9 }'
"$root/bench/open_seek.sh" "$rounds" "$work/front.mp4" "$work/ahead.mp4" "$work/at-end.mp4"
