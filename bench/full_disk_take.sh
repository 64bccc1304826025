#!/usr/bin/env bash
# A take that fills its disk: the whole moving 1920x1080 screen recorded by the
# real program, with its home (so the temporary folder and the recordings
# folder both) on a small ext4 disk of its own, until the disk watch stops the
# take within its margin of full. Prints how long the take ran, what was free
# when it stopped, the message, and what the saved movie holds.
#
#   bench/full_disk_take.sh [MEGABYTES]     default: 300 (needs root, for the loop mount)
#
# Runs inside a private headless session unless DISPLAY and PULSE_SERVER are
# set. With MERVANE_BENCH_KEEP=FOLDER the movie and the take's log are copied
# there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MERVANE_BUILD_DIR:-$root/build}"
if [ "$(id -u)" -ne 0 ]; then
  echo "full_disk_take: needs root to mount the small disk" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; then
  nice -n 10 cmake --build "$build" --target mervane moving_content tone_player >/dev/null
  exec "$root/scripts/headless-session" "$0" "$@"
fi
megabytes=${1:-300}
# The longest the take may run before the script gives up on the watch.
give_up_seconds=1800

work=$(mktemp -d "${TMPDIR:-/tmp}/mervane-full-disk-XXXXXX")
disk="$work/disk"
mkdir -p "$disk"
background=()
cleanup() {
  kill "${background[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  umount -l "$disk" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s "${megabytes}M" "$work/disk.img"
mkfs.ext4 -q -F -m 0 "$work/disk.img"
mount -o loop "$work/disk.img" "$disk"

# The program's own folders, all under the small disk's home.
export HOME="$disk/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_DATA_HOME
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/.config/Mervane" "$HOME/Videos" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nsource=screen\nnotifications=false\n' >"$HOME/.config/Mervane/Mervane.conf"
mervane="$build/src/mervane"

"$build/bench/moving_content" --fullscreen >/dev/null 2>&1 &
background+=($!)
"$build/tests/fixtures/tone_player" 440 100000 >/dev/null 2>&1 &
background+=($!)
"$mervane" >"$work/mervane.out" 2>&1 &
background+=($!)
sleep 3

free_kb() { df --output=avail -k "$disk" | tail -1 | tr -d ' '; }
echo "disk: ${megabytes} MB ext4, $(free_kb) kB free before the take"
"$mervane" --start 2>/dev/null
started=$SECONDS
lowest_kb=$(free_kb)
status=$("$mervane" --status 2>/dev/null || true)
while [[ "$status" =~ ^(starting|recording|saving) ]] && ((SECONDS - started < give_up_seconds)); do
  sleep 1
  now_kb=$(free_kb)
  ((now_kb < lowest_kb)) && lowest_kb=$now_kb
  status=$("$mervane" --status 2>/dev/null || true)
done
ran=$((SECONDS - started))
log="$HOME/.local/state/Mervane/Mervane.log"
movie=$(find "$HOME/Videos/Mervane" -name '*.mp4' ! -name '*.tracks.mp4' | sort | tail -1)
echo "take: ran ${ran} s; status afterwards: $status"
echo "free at the lowest: ${lowest_kb} kB; free now: $(free_kb) kB"
grep -E 'disk|room|margin' "$log" | sed 's/^/log: /' || true
grep 'message: ' "$log" | tail -2 | sed 's/^/log: /'
if [ -z "$movie" ]; then
  echo "no movie was saved" >&2
  exit 1
fi
echo "movie: $(basename "$movie"), $(stat -c %s "$movie") bytes"
ffprobe -v error -show_entries format=duration:stream=codec_name,codec_type,nb_read_frames -count_frames \
  -of compact=p=0 "$movie" | sed 's/^/movie: /'
ffprobe -v trace "$movie" 2>&1 | grep -oE "type:'(ftyp|moov|free|mdat)' parent:'root' sz: [0-9]+ [0-9]+" | head -4 |
  sed 's/^/box: /'
if [ -n "${MERVANE_BENCH_KEEP:-}" ]; then
  mkdir -p "$MERVANE_BENCH_KEEP"
  cp "$movie" "$log" "$MERVANE_BENCH_KEEP"/
fi
