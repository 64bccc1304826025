#!/usr/bin/env bash
# Records the same content on the same display, one recorder after the other,
# with Mervane's capture session (bench/capture_bench), `ffmpeg -f x11grab` and
# SimpleScreenRecorder, and prints CPU seconds per recorded second (the
# recorder's own process; the X server's apart), frames written against
# frames expected, peak memory, and the ratios. Not a test: figures from shared
# machines are noisy, so only ratios from one run mean much.
#
#   bench/capture_bench.sh [SECONDS [ROUNDS]] moving 1080p screen, a 1280x720 area of it, still screen,
#                                             1280x720 window; each scenario runs the three recorders
#                                             in turn, ROUNDS times (default 2), and reports their means
#   bench/capture_bench.sh area [SECONDS [ROUNDS]]  the 1280x720 area of the moving 1080p screen alone
#   bench/capture_bench.sh memory [MINUTES [screen|window]]
#                                             resident memory every minute over a long take of moving
#                                             content (default 10 minutes of the screen; a 1280x720
#                                             window takes a third of the disk): the whole program
#                                             against ffmpeg x11grab + pulse
#   bench/capture_bench.sh live [SECONDS [ROUNDS]]  moving 1080p screen: the raw take against the
#                                             finished movie written live, and live with the tracks file
#   bench/capture_bench.sh wayland [SECONDS [ROUNDS]]
#                                             moving 1080p screen on a Wayland desktop, shared by
#                                             its ScreenCast portal: Mervane against GStreamer's
#                                             pipewiresrc ! videoconvert ! x264enc on the same stream
#   bench/capture_bench.sh busy [SECONDS [ROUNDS]]  moving 1080p screen on two cores, each with a busy
#                                             loop: the whole session (X server, sound server, content,
#                                             recorders) is held to those two cores; pictures kept, their
#                                             largest gap, CPU, peak memory, and how long after the
#                                             stop each file was complete
#
# Runs inside a private headless session unless DISPLAY and PULSE_SERVER are set
# (the Wayland scenario: inside a headless GNOME desktop unless WAYLAND_DISPLAY is set;
# MERVANE_SESSION=sway for sway's instead).
# With MERVANE_BENCH_KEEP=1 the recordings are kept (their folder is printed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MERVANE_BUILD_DIR:-$root/build}"

if [ "${1:-}" = wayland ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build "$build" --target capture_bench portal_peer moving_content tone_player desktop_input >/dev/null
  MERVANE_SESSION=${MERVANE_SESSION:-gnome} exec "$root/scripts/headless-session" "$0" "$@"
fi
if [ "${1:-}" != wayland ] && { [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; }; then
  cmake --build "$build" --target mervane capture_bench moving_content tone_player fixture_window >/dev/null
  if [ "${1:-}" = busy ] && [ -z "${MERVANE_BENCH_CORES:-}" ]; then
    # The last two cores this may run on, as a two-core machine.
    cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
      awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }' | tail -n2 | paste -sd,)
    export MERVANE_BENCH_CORES=$cores
    exec taskset -c "$cores" "$root/scripts/headless-session" "$0" "$@"
  fi
  exec "$root/scripts/headless-session" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/mervane-bench-XXXXXX")
background=()
cleanup() {
  local pid
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${MERVANE_BENCH_KEEP:-}" ]; then echo "recordings kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

# MERVANE_BENCH_FPS=60 compares the recorders at 60 pictures a second.
fps=${MERVANE_BENCH_FPS:-30}
# The moving content changes a little faster than the recorders' rate, so
# that each picture they take is a new one.
content_every_ms=$((1000 / fps - 1))
mic=test-mic
monitor="$(pactl get-default-sink).monitor"
preset=$("$build/bench/capture_bench" --preset)
ticks=$(getconf CLK_TCK)
# The X server of the headless session is a child of the script that runs us;
# on the Wayland desktop the compositor (our user's newest GNOME Shell, sway or
# KWin) does that work.
if [ "${1:-}" = wayland ]; then
  xserver=$(pgrep -n -u "$(id -u)" -x 'gnome-shell|sway|kwin_wayland' || true)
else
  xserver=$(pgrep -P "$PPID" -x Xvfb || pgrep -x Xvfb | head -n1 || true)
fi

x_cpu_ticks() {
  if [ -n "$xserver" ] && [ -r "/proc/$xserver/stat" ]; then
    awk '{ print $14 + $15 }' "/proc/$xserver/stat"
  else
    echo 0
  fi
}

# The video bit rate both peers get: Mervane's rule for the picture size and rate.
bit_rate() { # WIDTH HEIGHT
  "$build/bench/capture_bench" --bit-rate "$1x$2" --fps "$fps"
}

start_background() { # COMMAND... (kept running until the scenario ends)
  "$@" >/dev/null 2>&1 &
  background+=($!)
}

stop_background() {
  local pid
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${background[@]}"; do wait "$pid" 2>/dev/null || true; done
  background=()
}

# The number of pictures the moving content has drawn so far (0 for none).
drawn() {
  cat "$work/drawn" 2>/dev/null || echo 0
}

# Runs a recorder under /usr/bin/time; leaves "elapsed user sys maxrss_kb
# x_seconds drawn_pictures" in $work/NAME.time.
measure() { # NAME COMMAND...
  local name=$1; shift
  local x0 x1 d0 d1
  x0=$(x_cpu_ticks)
  d0=$(drawn)
  /usr/bin/time -f "%e %U %S %M" -o "$work/$name.time.raw" "$@" >"$work/$name.log" 2>&1 || true
  x1=$(x_cpu_ticks)
  d1=$(drawn)
  echo "$(cat "$work/$name.time.raw") $(awk -v a="$x0" -v b="$x1" -v t="$ticks" 'BEGIN { print (b - a) / t }')" \
    "$((d1 - d0))" >"$work/$name.time"
}

run_mervane() { # NAME SECONDS (--screen | --window CLASS)
  local name=$1 seconds=$2; shift 2
  measure "$name" "$build/bench/capture_bench" "$@" --fps "$fps" --seconds "$seconds" --mic "$mic" --out "$work/$name.mp4"
}

run_ffmpeg() { # NAME SECONDS RATE X11GRAB-ARGS...
  local name=$1 seconds=$2 rate=$3; shift 3
  # Sound inputs first, so the picture is not held up behind them at start.
  measure "$name" ffmpeg -hide_banner -loglevel error -nostdin -y \
    -thread_queue_size 1024 -f pulse -ac 2 -ar 48000 -i "$monitor" \
    -thread_queue_size 1024 -f pulse -ac 1 -ar 48000 -i "$mic" \
    -thread_queue_size 64 -f x11grab -framerate "$fps" -draw_mouse 1 "$@" -i "$DISPLAY${grab_offset:-}" \
    -map 2:v -map 0:a -map 1:a \
    -c:v libx264 -preset "$preset" -profile:v high -b:v "$rate" -pix_fmt yuv420p \
    -c:a aac -b:a:0 192k -b:a:1 128k -fps_mode vfr -t "$seconds" "$work/$name.mp4"
}

run_ssr() { # NAME SECONDS RATE AREA X Y W H
  local name=$1 seconds=$2 rate=$3 area=$4 x=$5 y=$6 w=$7 h=$8
  local settings="$work/$name.conf"
  cat >"$settings" <<CONF
[input]
video_area=$area
video_area_screen=0
video_x=$x
video_y=$y
video_w=$w
video_h=$h
video_frame_rate=$fps
video_scale=false
video_record_cursor=true
audio_enabled=true
audio_backend=pulseaudio
audio_pulseaudio_source=$monitor

[output]
file=$work/$name.mp4
separate_files=false
add_timestamp=false
container=mp4
container_av=mp4
video_codec=other
video_codec_av=libx264
video_kbit_rate=$((rate / 1000))
video_options="preset=$preset,profile=high"
video_allow_frame_skipping=true
audio_codec=aac
audio_codec_av=aac
audio_kbit_rate=192
CONF
  mkfifo "$work/$name.in"
  # Its commands come on standard input: save after SECONDS, then quit.
  (sleep "$seconds"; echo record-save; sleep 3; echo quit) >"$work/$name.in" &
  HOME="$work" measure "$name" simplescreenrecorder --settingsfile="$settings" --no-systray --start-hidden \
    --start-recording <"$work/$name.in"
}

# Seconds of video in a recording: from its first picture to its last, plus
# one frame interval. (The file may run on a little longer with sound only,
# and a still screen may give a single picture.)
video_seconds() { # FILE
  ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$1" 2>/dev/null |
    sort -g | awk -v fps="$fps" 'NR == 1 { first = $1 } { last = $1; n++ } END { print (n ? last - first + 1 / fps : 0) }'
}

duration() { # FILE
  ffprobe -v error -show_entries format=duration -of csv=p=0 "$1" 2>/dev/null || echo 0
}

video_packets() { # FILE
  ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1" \
    2>/dev/null || echo 0
}

# Prints one row for a recorder over its rounds: CPU/s, X/s, recorded seconds,
# frames written/expected, the highest peak memory. Expected: fps x seconds of
# video, or fewer when the content drew fewer pictures while the recorder ran
# (a busy machine). Leaves the mean CPU/s in $work/NAME.cpu.
report_row() { # NAME LABEL EXPECT-FRAMES(yes|no)
  local name=$1 label=$2 expect=$3 round
  for ((round = 1; round <= rounds; round++)); do
    local movie="$work/$name-$round.mp4"
    echo "$(cat "$work/$name-$round.time") $(duration "$movie") $(video_seconds "$movie") $(video_packets "$movie")"
  done | awk -v l="$label" -v fps="$fps" -v e="$expect" -v out="$work/$name.cpu" '
    # elapsed user sys rss xsec shown duration video-seconds frames
    { if ($7 <= 0) bad = 1
      want = fps * $8; if ($6 > 0 && $6 < want) want = $6
      cpu += $2 + $3; x += $5; d += $7; f += $9; w += want; if ($4 > rss) rss = $4 }
    END {
      if (bad || d <= 0) { printf "  %-22s no readable recording\n", l; print 0 > out; exit }
      printf "  %-22s %6.3f %8.3f %9.1f  %5d / %-5s %6s %8.1f\n", l, cpu / d, x / d, d / NR, f / NR,
        (e == "yes" ? sprintf("%d", w / NR) : "-"), (e == "yes" ? sprintf("%.1f%%", 100 * f / w) : "-"), rss / 1024
      print cpu / d > out }'
}

ratio() { # A B
  awk -v a="$(cat "$work/$1.cpu")" -v b="$(cat "$work/$2.cpu")" 'BEGIN { print (b > 0 ? sprintf("%.2f", a / b) : "-") }'
}

scenario() { # NAME TITLE EXPECT-FRAMES
  local name=$1 title=$2 expect=$3
  echo
  echo "$title"
  printf "  %-22s %6s %8s %9s  %13s %6s %8s\n" recorder "CPU/s" "X CPU/s" "seconds" "frames/expect" "" "peak MB"
  report_row "$name-mervane" "Mervane" "$expect"
  report_row "$name-ffmpeg" "ffmpeg x11grab" "$expect"
  report_row "$name-ssr" "SimpleScreenRecorder" "$expect"
  echo "  ratios (CPU/s): Mervane/ffmpeg $(ratio "$name-mervane" "$name-ffmpeg")," \
    "Mervane/SimpleScreenRecorder $(ratio "$name-mervane" "$name-ssr")"
}

wait_for_line() { # FILE TEXT
  local deadline=$((SECONDS + 20))
  until grep -q "$2" "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || { echo "capture_bench.sh: no '$2' in $1" >&2; return 1; }
    sleep 0.1
  done
}

# The three recorders in turn, ROUNDS times, so a disturbance of the shared
# machine falls on all of them alike.
screen_runs() { # NAME SECONDS
  local rate round
  rate=$(bit_rate 1920 1080)
  for ((round = 1; round <= rounds; round++)); do
    run_mervane "$1-mervane-$round" "$2" --screen
    run_ffmpeg "$1-ffmpeg-$round" "$2" "$rate" -video_size 1920x1080
    run_ssr "$1-ssr-$round" "$2" "$rate" screen 0 0 1920 1080
  done
}

# The same moving screen, of which each recorder grabs only an area of
# 1280x720 at (320, 180): Mervane's remembered area, ffmpeg's x11grab size
# and offset, SimpleScreenRecorder's fixed rectangle.
area_runs() { # NAME SECONDS
  local rate round
  rate=$(bit_rate 1280 720)
  for ((round = 1; round <= rounds; round++)); do
    run_mervane "$1-mervane-$round" "$2" --area 1280x720+320+180
    grab_offset=+320,180 run_ffmpeg "$1-ffmpeg-$round" "$2" "$rate" -video_size 1280x720
    run_ssr "$1-ssr-$round" "$2" "$rate" fixed 320 180 1280 720
  done
}

megabytes() { # KB
  awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}

# Resident memory in KB of a process (0 once it is gone).
resident_kb() { # PID
  awk '/^VmRSS:/ { print $2; found = 1 } END { if (!found) print 0 }' "/proc/$1/status" 2>/dev/null || echo 0
}

# The whole program, as a user runs it (its window and live preview, the movie
# written live with its tracks file beside it, the index read as it records),
# recording moving content with a tone and the test microphone, and
# beside it in the same run ffmpeg x11grab + pulse recording the same screen
# and sound for the same time. Their resident memory every minute.
memory_take() { # MINUTES [screen|window]
  local minutes=$1 source=${2:-screen} seconds=$(($1 * 60))
  local home="$work/home" rate grab
  mkdir -p "$home/.config/Mervane"
  start_background "$build/tests/fixtures/tone_player" 440 100000
  if [ "$source" = window ]; then
    # The program's main use: one application's window, here 1280x720 of moving content.
    "$build/bench/moving_content" --every "$content_every_ms" --size 1280x720 --pos 300,200 >"$work/window.out" 2>/dev/null &
    background+=($!)
    wait_for_line "$work/window.out" ready
    local window
    window=$(xdotool search --sync --classname moving_content | head -n1)
    printf '[General]\nsource=BenchMovie\nframeRate=%s\n' "$fps" >"$home/.config/Mervane/Mervane.conf"
    rate=$(bit_rate 1280 720)
    grab=(-window_id "$window")
  else
    start_background "$build/bench/moving_content" --every "$content_every_ms" --fullscreen
    printf '[General]\nsource=screen\nframeRate=%s\n' "$fps" >"$home/.config/Mervane/Mervane.conf"
    rate=$(bit_rate 1920 1080)
    grab=(-video_size 1920x1080)
  fi
  local -a own=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
    XDG_STATE_HOME="$home/.local/state" "$build/src/mervane")
  sleep 2
  "${own[@]}" >"$work/mervane.out" 2>&1 &
  local app=$!
  background+=("$app")
  for _ in $(seq 50); do "${own[@]}" --status >/dev/null 2>&1 && break; sleep 0.2; done
  "${own[@]}" --start >/dev/null
  for _ in $(seq 50); do [[ "$("${own[@]}" --status 2>/dev/null)" == recording* ]] && break; sleep 0.2; done
  ffmpeg -hide_banner -loglevel error -nostdin -y \
    -thread_queue_size 1024 -f pulse -ac 2 -ar 48000 -i "$monitor" \
    -thread_queue_size 1024 -f pulse -ac 1 -ar 48000 -i "$mic" \
    -thread_queue_size 64 -f x11grab -framerate "$fps" -draw_mouse 1 "${grab[@]}" -i "$DISPLAY" \
    -map 2:v -map 0:a -map 1:a \
    -c:v libx264 -preset "$preset" -profile:v high -b:v "$rate" -pix_fmt yuv420p \
    -c:a aac -b:a:0 192k -b:a:1 128k -fps_mode vfr -t "$seconds" "$work/memory-ffmpeg.mp4" &
  local peer=$!
  background+=("$peer")
  echo "Resident memory over a ${minutes}-minute take of moving content (the $source), a tone and the test"
  echo "microphone, Mervane (the whole program) and ffmpeg x11grab + pulse side by side (x264 preset $preset):"
  printf "  %6s %12s %12s\n" minute "Mervane MB" "ffmpeg MB"
  local minute first_own=0 first_peer=0 own_kb peer_kb
  for ((minute = 1; minute <= minutes; minute++)); do
    sleep 60
    own_kb=$(resident_kb "$app")
    peer_kb=$(resident_kb "$peer")
    ((minute == 1)) && { first_own=$own_kb; first_peer=$peer_kb; }
    printf "  %6d %12s %12s\n" "$minute" "$(megabytes "$own_kb")" "$(megabytes "$peer_kb")"
  done
  "${own[@]}" --stop >/dev/null || true
  for _ in $(seq 100); do [ "$("${own[@]}" --status 2>/dev/null)" = idle ] && break; sleep 0.2; done
  wait "$peer" 2>/dev/null || true
  echo "  from the first minute to the last: Mervane $(megabytes $((own_kb - first_own))) MB," \
    "ffmpeg $(megabytes $((peer_kb - first_peer))) MB"
  echo "  $(grep -h '^.*movie saved\|Saved' "$home/.local/state/Mervane/Mervane.log" | tail -n1)"
  stop_background
}

# --- Wayland: the portal's stream of the whole screen.

# Answers the portal's dialog as a person would: its first entry, then Share
# (where they are on the headless shell's 1920x1080 monitor). sway's portal
# answers by itself.
answer_dialog() {
  [ "${XDG_CURRENT_DESKTOP:-}" != sway ] || return 0
  sleep 4
  "$build/tests/fixtures/desktop_input" click:959,582 click:1171,429 >/dev/null
}

# The desktop's newest token in a recorder's output (each start uses one up).
newest_token() { # FILE
  sed -n 's/^token //p' "$1" | tail -n1
}

run_wayland_mervane() { # NAME SECONDS
  measure "$1" "$build/bench/capture_bench" --portal --restore-token "$token" --screen --fps "$fps" --seconds "$2" \
    --mic "$mic" --out "$work/$1.mp4"
  token=$(newest_token "$work/$1.log")
}

run_gstreamer() { # NAME SECONDS RATE
  local name=$1 seconds=$2 rate=$3
  measure "$name" "$build/bench/portal_peer" --seconds "$seconds" --restore-token "$token" -- \
    gst-launch-1.0 -q -e pipewiresrc fd=%FD% path=%NODE% do-timestamp=true keepalive-time=100 \
    ! videorate ! "video/x-raw,framerate=$fps/1" ! videoconvert ! video/x-raw,format=I420 \
    ! x264enc speed-preset="$preset" bitrate=$((rate / 1000)) ! video/x-h264,profile=high \
    ! mp4mux ! filesink location="$work/$name.mp4"
  token=$(newest_token "$work/$name.log")
}

wayland_benchmark() { # SECONDS ROUNDS
  local seconds=$1 round rate
  rounds=$2
  rate=$(bit_rate 1920 1080)
  echo "Wayland capture benchmark: ${seconds} s per recorder and round, $rounds rounds, x264 preset $preset, $fps fps, on $(nproc) cores"
  echo "(the screen shared by the ScreenCast portal of ${XDG_CURRENT_DESKTOP:-the desktop} over PipeWire; CPU/s: CPU seconds of the recorder's"
  echo " processes per recorded second; Mervane also encodes its two sound tracks, the GStreamer peer the picture only)"
  start_background "$build/tests/fixtures/tone_player" 440 100000
  # Both recorders write pictures at a constant rate (the last one again when
  # nothing new came): frames expected are fps x seconds, however few the
  # content drew.
  start_background "$build/bench/moving_content" --every "$content_every_ms" --fullscreen
  sleep 3
  # The first share goes through the dialog; every measured run restores it.
  answer_dialog &
  local answering=$!
  "$build/bench/capture_bench" --portal --screen --seconds 1 --mic "$mic" --out "$work/first.mp4" >"$work/first.log" 2>&1
  wait "$answering"
  token=$(newest_token "$work/first.log")
  [ -n "$token" ] || { echo "capture_bench.sh: the portal gave no token" >&2; return 1; }
  for ((round = 1; round <= rounds; round++)); do
    run_wayland_mervane "wayland-mervane-$round" "$seconds"
    run_gstreamer "wayland-gstreamer-$round" "$seconds" "$rate"
  done
  echo
  echo "Moving 1920x1080 screen through the portal"
  printf "  %-22s %6s %8s %9s  %13s %6s %8s\n" recorder "CPU/s" "shell/s" "seconds" "frames/expect" "" "peak MB"
  report_row wayland-mervane "Mervane" yes
  report_row wayland-gstreamer "GStreamer x264enc" yes
  echo "  ratio (CPU/s): Mervane/GStreamer $(ratio wayland-mervane wayland-gstreamer)"
}

if [ "${1:-}" = wayland ]; then
  wayland_benchmark "${2:-20}" "${3:-2}"
  exit 0
fi

# The take as a raw movie (mixed after it stops) against the finished movie
# written while it runs, on the same moving content, in turn.
live_runs() { # SECONDS ROUNDS
  local seconds=$1 round
  rounds=$2
  echo "Raw take against live movie: ${seconds} s per take, $rounds rounds, moving 1920x1080, x264 preset $preset"
  start_background "$build/tests/fixtures/tone_player" 440 100000
  start_background "$build/bench/moving_content" --every "$content_every_ms" --fullscreen --count-file "$work/drawn"
  sleep 2
  for ((round = 1; round <= rounds; round++)); do
    run_mervane "live-raw-$round" "$seconds" --screen
    run_mervane "live-live-$round" "$seconds" --screen --live
    run_mervane "live-tracks-$round" "$seconds" --screen --live --tracks "$work/live-tracks-$round.tracks.mp4"
  done
  echo
  printf "  %-22s %6s %8s %9s  %13s %6s %8s\n" take "CPU/s" "X CPU/s" "seconds" "frames/expect" "" "peak MB"
  report_row live-raw "raw (3 tracks)" yes
  report_row live-live "live movie" yes
  report_row live-tracks "live + tracks file" yes
  echo "  ratios (CPU/s): live/raw $(ratio live-live live-raw), live+tracks/raw $(ratio live-tracks live-raw)"
}

if [ "${1:-}" = live ]; then
  live_runs "${2:-30}" "${3:-2}"
  exit 0
fi

# Seconds after the stop until a recorder's file was complete: its process
# ended (Mervane and ffmpeg stop at the take's length; SimpleScreenRecorder is
# told to save at it and to quit 3 s later, which the figure leaves out).
done_after_stop() { # NAME SECONDS QUIT-DELAY
  awk -v s="$2" -v q="$3" '{ printf "%.1f", $1 - s - q }' "$work/$1.time"
}

# The largest gap between two pictures of a recording, in seconds.
largest_gap() { # FILE
  ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$1" 2>/dev/null |
    sort -g | awk 'NR > 1 && $1 - p > g { g = $1 - p } { p = $1 } END { printf "%.3f", g }'
}

busy_runs() { # SECONDS ROUNDS
  local seconds=$1 round name recorder rate loops=()
  rounds=$2
  rate=$(bit_rate 1920 1080)
  echo "Moving 1920x1080 screen on cores $MERVANE_BENCH_CORES only, each with a busy loop: ${seconds} s per recorder"
  echo "and round, $rounds rounds, x264 preset $preset (Mervane's first step), High profile, $fps fps"
  local core
  for core in ${MERVANE_BENCH_CORES//,/ }; do
    taskset -c "$core" bash -c 'while :; do :; done' &
    loops+=($!)
  done
  start_background "$build/tests/fixtures/tone_player" 440 100000
  start_background "$build/bench/moving_content" --every "$content_every_ms" --fullscreen --count-file "$work/drawn"
  sleep 2
  for ((round = 1; round <= rounds; round++)); do
    mkdir -p "$work/state/Mervane"
    XDG_STATE_HOME="$work/state" run_mervane "busy-mervane-$round" "$seconds" --screen
    run_ffmpeg "busy-ffmpeg-$round" "$seconds" "$rate" -video_size 1920x1080
    run_ssr "busy-ssr-$round" "$seconds" "$rate" screen 0 0 1920 1080
  done
  kill "${loops[@]}" 2>/dev/null || true
  stop_background
  scenario busy "Moving 1920x1080 screen, two busy cores" yes
  echo "  largest gap between pictures (s) and seconds after the stop until the file was complete, by round:"
  for recorder in mervane ffmpeg ssr; do
    local gaps="" done=""
    for ((round = 1; round <= rounds; round++)); do
      name="busy-$recorder-$round"
      gaps+=" $(largest_gap "$work/$name.mp4")"
      done+=" $(done_after_stop "$name" "$seconds" "$([ $recorder = ssr ] && echo 3 || echo 0)")"
    done
    printf "  %-22s gap%s   done after stop%s\n" "$recorder" "$gaps" "$done"
  done
  grep -h "video encoder:" "$work/state/Mervane/Mervane.log" 2>/dev/null | sed 's/^/  Mervane: /' | head -n 20 || true
}

if [ "${1:-}" = busy ]; then
  busy_runs "${2:-60}" "${3:-2}"
  exit 0
fi

if [ "${1:-}" = area ]; then
  seconds=${2:-30}
  rounds=${3:-2}
  echo "Area capture benchmark: ${seconds} s per recorder and round, $rounds rounds, x264 preset $preset, $fps fps, on $(nproc) cores"
  start_background "$build/tests/fixtures/tone_player" 440 100000
  start_background "$build/bench/moving_content" --fullscreen --count-file "$work/drawn"
  sleep 2
  area_runs area "$seconds"
  stop_background
  scenario area "A 1280x720 area of the moving 1920x1080 screen" yes
  exit 0
fi

if [ "${1:-}" = memory ]; then
  memory_take "${2:-10}" "${3:-screen}"
  exit 0
fi

seconds=${1:-30}
rounds=${2:-2}
echo "Capture benchmark: ${seconds} s per recorder and round, $rounds rounds, x264 preset $preset, High profile, $fps fps, on $(nproc) cores"
echo "(CPU/s: CPU seconds of the recorder's process per recorded second; X CPU/s: the X server's;"
echo " frames expected: fps x seconds from the first picture to the last; all figures are means over the rounds)"

# A tone plays throughout, so every recorder has sound to encode.
start_background "$build/tests/fixtures/tone_player" 440 100000

# 1. Moving 1920x1080 content.
start_background "$build/bench/moving_content" --every "$content_every_ms" --fullscreen --count-file "$work/drawn"
sleep 2
screen_runs moving "$seconds"
area_runs area "$seconds"
kill "${background[-1]}"; unset 'background[-1]'
rm -f "$work/drawn"

# 2. A still screen: one window that does not change.
tail -f /dev/null | "$build/tests/fixtures/fixture_window" --class Still --window 800x600+200+200 >"$work/still.out" 2>/dev/null &
background+=($!)
wait_for_line "$work/still.out" ready
sleep 1
screen_runs still "$seconds"

# 3. A 1280x720 window with moving content.
"$build/bench/moving_content" --every "$content_every_ms" --size 1280x720 --pos 300,200 --count-file "$work/drawn" >"$work/window.out" 2>/dev/null &
background+=($!)
wait_for_line "$work/window.out" ready
sleep 2
window=$(xdotool search --sync --classname moving_content | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
rate=$(bit_rate 1280 720)
for ((round = 1; round <= rounds; round++)); do
  run_mervane "window-mervane-$round" "$seconds" --window BenchMovie
  run_ffmpeg "window-ffmpeg-$round" "$seconds" "$rate" -window_id "$window"
  run_ssr "window-ssr-$round" "$seconds" "$rate" fixed "$X" "$Y" "$WIDTH" "$HEIGHT"
done

scenario moving "Moving 1920x1080 screen" yes
scenario area "A 1280x720 area of the moving 1920x1080 screen" yes
scenario still "Still 1920x1080 screen (frames are not expected: a recorder may write none while nothing changes)" no
scenario window "1280x720 window with moving content" yes
