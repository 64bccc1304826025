# What the Wayland desktops of scripts/headless-session share (sourced by it,
# which provides session_dir, pids, wait_for and end_processes): the
# unprivileged desktop user, private folders and buses, PipeWire as the sound
# server, the portal front end, and stopping what the desktop started by itself.

desktop_user=mervane-desktop
as_desktop=()
if [ "$(id -u)" -eq 0 ]; then
  as_desktop=(setpriv --reuid="$desktop_user" --regid="$desktop_user" --init-groups)
fi

# Runs a command as the desktop's user (as is when not root).
as_desktop_user() { "${as_desktop[@]}" "$@"; }

# Starts a program of the desktop in the background, logging to its own file.
start_desktop_program() { # start_desktop_program NAME COMMAND...
  local name=$1; shift
  "${as_desktop[@]}" "$@" >"$session_dir/logs/$name.log" 2>&1 &
  pids+=($!)
  pid_names[$!]=$name
}

# The pid of the desktop's compositor, whose XWayland locks are removed at the end.
compositor_pid=

# The programs the desktop started by itself (XWayland, services the buses
# started) are found by the runtime folder in their environment.
stop_desktop_extras() {
  local proc extras=()
  for proc in /proc/[0-9]*; do
    if grep -qzx "XDG_RUNTIME_DIR=$session_dir/run" "$proc/environ" 2>/dev/null; then
      extras+=("${proc#/proc/}")
    fi
  done
  end_processes "${extras[@]}"
  # Lock files and sockets of XWayland displays left by the compositor.
  local lock
  for lock in /tmp/.X*-lock; do
    if [ -n "$compositor_pid" ] && grep -qw "$compositor_pid" "$lock" 2>/dev/null; then
      local n=${lock#/tmp/.X}
      rm -f "$lock" "/tmp/.X11-unix/X${n%-lock}"
    fi
  done
}

# True once a program owns NAME on the session bus. (busctl's list also shows
# names the bus could start, with nobody owning them yet: a backend waited
# for that way would be started a second time by the portal front end.)
on_session_bus() {
  as_desktop_user busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    NameHasOwner s "$1" 2>/dev/null | grep -qx 'b true'
}
has_source() { as_desktop_user pactl list short sources 2>/dev/null | grep -qw "$1"; }
# True once the null sink NAME is there; asks for it when it is not (a
# pipewire-pulse that has only just started can refuse the first request).
has_null_sink() { # has_null_sink NAME DESCRIPTION
  as_desktop_user pactl list short sinks 2>/dev/null | grep -qw "$1" && return 0
  as_desktop_user pactl load-module module-null-sink sink_name="$1" rate=48000 \
    sink_properties=device.description="$2" >>"$session_dir/logs/sinks.log" 2>&1
  return 1
}

# Private home, configuration, runtime folder and session bus of the desktop
# user under the session folder; the desktop's variables for CMD.
prepare_desktop_user() { # prepare_desktop_user XDG_CURRENT_DESKTOP
  if [ "$(id -u)" -eq 0 ] && ! id "$desktop_user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$desktop_user"
  fi
  # XWayland's socket folder, shared by every X server of the machine: a
  # compositor that finds none makes it as its own user's, closed to others.
  if [ "$(id -u)" -eq 0 ] && [ ! -d /tmp/.X11-unix ]; then
    install -d -m 1777 -o root -g root /tmp/.X11-unix
  fi
  chmod 755 "$session_dir"
  mkdir -p "$session_dir"/{run,home,config,cache,state,tmp,logs,share/applications}
  chmod 700 "$session_dir/run"
  [ "$(id -u)" -ne 0 ] || chown -R "$desktop_user:$desktop_user" "$session_dir"
  export HOME="$session_dir/home" XDG_CONFIG_HOME="$session_dir/config" XDG_CACHE_HOME="$session_dir/cache"
  export XDG_STATE_HOME="$session_dir/state" TMPDIR="$session_dir/tmp" XDG_RUNTIME_DIR="$session_dir/run"
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=$1
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$session_dir/run/bus"
  export PIPEWIRE_RUNTIME_DIR="$XDG_RUNTIME_DIR"
  # The first data folder is the session's own: a program under test puts its
  # desktop entry there, where the desktop's services (the portal) find it as
  # they would an installed one's.
  export XDG_DATA_DIRS="$session_dir/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
  unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER XAUTHORITY SWAYSOCK
  session_exports="WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_SESSION_TYPE XDG_CURRENT_DESKTOP XDG_DATA_DIRS HOME TMPDIR PIPEWIRE_RUNTIME_DIR"
  run_as="${as_desktop[*]}"
}

# Writes a configuration file of the desktop user.
write_desktop_config() { # write_desktop_config RELATIVE_PATH < CONTENT
  mkdir -p "$(dirname "$XDG_CONFIG_HOME/$1")"
  cat >"$XDG_CONFIG_HOME/$1"
  [ "$(id -u)" -ne 0 ] || chown -R "$desktop_user:$desktop_user" "$XDG_CONFIG_HOME"
}

start_session_bus() {
  start_desktop_program session-bus dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS"
  wait_for 30 test -S "$session_dir/run/bus"
}

# PipeWire with WirePlumber, and pipewire-pulse for the PulseAudio clients:
# null sinks "speakers" (default) and "headphones" and a sine microphone
# "test-mic" (pipewire-pulse has no sine source module: a PipeWire node made
# from the configuration stands in for it). The test source is not live and
# follows the dummy driver: live, it paces itself with a timer of its own that
# it stops for good the first time it runs out of buffers on a loaded machine.
start_pipewire_sound() {
  write_desktop_config pipewire/pipewire.conf.d/test-mic.conf <<'CONF'
context.spa-libs = { audiotestsrc = audiotestsrc/libspa-audiotestsrc }
context.objects = [
  { factory = adapter
    args = { factory.name = audiotestsrc node.name = test-mic node.description = "Test Microphone"
             media.class = Audio/Source audio.rate = 48000 audio.channels = 2
             node.freewheel = false node.param.Props = { live = false } node.group = pipewire.dummy
             object.linger = true } }
]
CONF
  start_desktop_program pipewire pipewire
  wait_for 30 test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  start_desktop_program wireplumber wireplumber
  start_desktop_program pipewire-pulse pipewire-pulse
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  wait_for 30 as_desktop_user pactl info || return 1
  wait_for 30 has_null_sink speakers Speakers || return 1
  wait_for 30 has_null_sink headphones Headphones || return 1
  wait_for 30 has_source test-mic || return 1
  as_desktop_user pactl set-default-sink speakers
  as_desktop_user pactl set-default-source test-mic
}

# The portal front end, once its desktop's backend runs; ready when it
# answers for the ScreenCast interface.
start_portal_front() {
  start_desktop_program portal /usr/libexec/xdg-desktop-portal
  # It starts the desktop's backend on first use, which takes long on a busy machine.
  wait_for 60 screencast_source_types
}

# The ScreenCast portal's AvailableSourceTypes as busctl prints it ("u 7").
screencast_source_types() {
  as_desktop_user busctl --user get-property org.freedesktop.portal.Desktop \
    /org/freedesktop/portal/desktop org.freedesktop.portal.ScreenCast AvailableSourceTypes
}

# Starts the desktop with START_FUNCTION; a start that failed is tried once
# more from nothing (a compositor can hang at its start: GNOME Shell 43 now and
# then deadlocks in the fork of its input-method daemon). Exits 77 when the
# desktop cannot start.
start_wayland_desktop() { # start_wayland_desktop NAME START_FUNCTION
  local attempt
  for attempt in 1 2; do
    "$2" && return 0
    echo "headless-session: the $1 desktop did not start (attempt $attempt; logs: $session_dir/logs)" >&2
    tail -n 5 "$session_dir"/logs/*.log >&2 || true
    [ "$attempt" -lt 2 ] || exit 77
    # The shell's reports of the programs killed here would read as faults.
    stop_processes 2>/dev/null
    rm -rf "${session_dir:?}"/*
  done
}
