#!/usr/bin/env bash
# Saving benchmark: mixes a 10-minute 1920x1080 raw movie (H.264 and two AAC
# tracks, fragmented like the capture writes it) with two announcements, three
# ways in one run on this machine:
#   mervane  Mixer::mix (bench/mix_benchmark)
#   ffmpeg   the ffmpeg program: -c:v copy, the four sources summed at unity
#            gain (amix normalize=0), AAC 192k, +faststart
#   cp       a plain copy of the raw file, the floor
# and prints wall time, CPU time, peak memory and the ratios to ffmpeg.
#
#   bench/mix.sh [BUILD_DIR]        (default: build; minutes of 1080p: $MIX_MINUTES, default 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
minutes=${MIX_MINUTES:-10}
seconds=$((minutes * 60))
data="$build/bench-data"
work=$(mktemp -d "${TMPDIR:-/tmp}/mervane-mix-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$data"

raw="$data/raw-${minutes}min-1080p.mp4"
first="$data/announcement-1.caf"
last="$data/announcement-2.caf"
first_at=2.5
last_at=$((seconds - 2))

quiet=(-hide_banner -loglevel error -nostdin -y)
if [ ! -s "$raw" ]; then
  echo "making $raw (once; kept for later runs)..." >&2
  # Moving test picture at about the capture's bit rate for 1080p; the
  # application's sound as pink noise (stereo), the microphone as a tone (mono).
  ffmpeg "${quiet[@]}" \
    -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$seconds" \
    -f lavfi -i "anoisesrc=color=pink:amplitude=0.1:sample_rate=48000:duration=$seconds" \
    -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=$seconds" \
    -map 0:v -map 1:a -map 2:a \
    -c:v libx264 -preset ultrafast -b:v 8M -maxrate 8M -bufsize 16M -g 60 -pix_fmt yuv420p \
    -c:a aac -b:a:0 192k -ac:a:0 2 -b:a:1 128k -ac:a:1 1 \
    -movflags frag_keyframe+delay_moov+default_base_moof -f mp4 "$raw.part"
  mv "$raw.part" "$raw"
fi
for f in "$first" "$last"; do
  # Announcements as the speech engine renders them: mono 16-bit at 22050 Hz.
  [ -s "$f" ] || ffmpeg "${quiet[@]}" -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=2" \
    -c:a pcm_s16le -f caf "$f"
done

# Warm the page cache so no contender pays for the first read.
cat "$raw" "$first" "$last" >/dev/null

measure() { # measure NAME COMMAND... ; sets wall_NAME cpu_NAME mem_NAME
  local name=$1; shift
  local stats="$work/$name.time"
  /usr/bin/time -f "%e %U %S %M" -o "$stats" "$@"
  read -r wall user sys rss <"$stats"
  printf -v "wall_$name" '%s' "$wall"
  printf -v "cpu_$name" '%s' "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"
  printf -v "mem_$name" '%s' "$((rss / 1024))"
}

measure cp cp "$raw" "$work/copy.mp4"
measure mervane "$build/bench/mix_benchmark" "$raw" "$work/mervane.mp4" "$first" "$first_at" "$last" "$last_at"
first_ms=$(awk -v s="$first_at" 'BEGIN { printf "%d", s * 1000 }')
last_ms=$((last_at * 1000))
measure ffmpeg ffmpeg "${quiet[@]}" -i "$raw" -i "$first" -i "$last" \
  -filter_complex "[1:a]adelay=delays=${first_ms}:all=1[f];[2:a]adelay=delays=${last_ms}:all=1[l];[0:a:0][0:a:1][f][l]amix=inputs=4:duration=first:normalize=0[mix]" \
  -map 0:v:0 -map "[mix]" -c:v copy -c:a aac -b:a 192k -ar 48000 -ac 2 -movflags +faststart "$work/ffmpeg.mp4"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo
echo "Mixing a ${minutes}-minute 1920x1080 raw movie ($(du -m "$raw" | cut -f1) MB, two audio tracks) with two announcements"
printf '%-10s %10s %10s %10s %12s %12s %12s\n' "" "wall s" "CPU s" "peak MB" "wall/ffmpeg" "CPU/ffmpeg" "mem/ffmpeg"
for name in mervane ffmpeg cp; do
  w="wall_$name"; c="cpu_$name"; m="mem_$name"
  printf '%-10s %10.2f %10.2f %10d %12s %12s %12s\n' "$name" "${!w}" "${!c}" "${!m}" \
    "$(ratio "${!w}" "$wall_ffmpeg")" "$(ratio "${!c}" "$cpu_ffmpeg")" "$(ratio "${!m}" "$mem_ffmpeg")"
done
echo
echo "target: mervane wall <= 1.00 x ffmpeg, peak memory < 100 MB"
