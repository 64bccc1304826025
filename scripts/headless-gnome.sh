# The Wayland desktop of scripts/headless-session (sourced by it, which
# provides session_dir, pids and wait_for): a headless GNOME Shell with
# XWayland, its ScreenCast portal, and PipeWire as the sound server.
# start_gnome_desktop returns non-zero when a part of it did not come up.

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
}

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
  # Lock files and sockets of XWayland displays left by the shell.
  local lock
  for lock in /tmp/.X*-lock; do
    if [ -n "${shell_pid:-}" ] && grep -qw "$shell_pid" "$lock" 2>/dev/null; then
      local n=${lock#/tmp/.X}
      rm -f "$lock" "/tmp/.X11-unix/X${n%-lock}"
    fi
  done
}

on_session_bus() { as_desktop_user busctl --user list 2>/dev/null | grep -qw "$1"; }
has_source() { as_desktop_user pactl list short sources 2>/dev/null | grep -qw "$1"; }
# XWayland's display for clients, as the shell tells it.
public_display() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$session_dir/logs/gnome-shell.log" | grep .; }

# PipeWire with WirePlumber, and pipewire-pulse for the PulseAudio clients:
# null sinks "speakers" (default) and "headphones" and a sine microphone
# "test-mic" (pipewire-pulse has no sine source module: a PipeWire node made
# from the configuration stands in for it).
start_pipewire_sound() {
  mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
  cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/test-mic.conf" <<'CONF'
context.spa-libs = { audiotestsrc = audiotestsrc/libspa-audiotestsrc }
context.objects = [
  { factory = adapter
    args = { factory.name = audiotestsrc node.name = test-mic node.description = "Test Microphone"
             media.class = Audio/Source audio.rate = 48000 audio.channels = 2
             node.freewheel = false object.linger = true } }
]
CONF
  [ "$(id -u)" -ne 0 ] || chown -R "$desktop_user:$desktop_user" "$XDG_CONFIG_HOME"
  start_desktop_program pipewire pipewire
  wait_for 30 test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  start_desktop_program wireplumber wireplumber
  start_desktop_program pipewire-pulse pipewire-pulse
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  wait_for 30 as_desktop_user pactl info || return 1
  as_desktop_user pactl load-module module-null-sink sink_name=speakers rate=48000 \
    sink_properties=device.description=Speakers >/dev/null
  as_desktop_user pactl load-module module-null-sink sink_name=headphones rate=48000 \
    sink_properties=device.description=Headphones >/dev/null
  wait_for 30 has_source test-mic || return 1
  as_desktop_user pactl set-default-sink speakers
  as_desktop_user pactl set-default-source test-mic
}

start_gnome_desktop() {
  if [ "$(id -u)" -eq 0 ] && ! id "$desktop_user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$desktop_user"
  fi
  chmod 755 "$session_dir"
  mkdir -p "$session_dir"/{run,home,config,cache,state,tmp,logs}
  chmod 700 "$session_dir/run"
  [ "$(id -u)" -ne 0 ] || chown -R "$desktop_user:$desktop_user" "$session_dir"
  export HOME="$session_dir/home" XDG_CONFIG_HOME="$session_dir/config" XDG_CACHE_HOME="$session_dir/cache"
  export XDG_STATE_HOME="$session_dir/state" TMPDIR="$session_dir/tmp" XDG_RUNTIME_DIR="$session_dir/run"
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$session_dir/run/bus"
  # GNOME Shell stops without a system bus; a private stand-in is enough.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$session_dir/run/system-bus"
  unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER

  start_desktop_program system-bus dbus-daemon --session --nofork --nopidfile --address="$DBUS_SYSTEM_BUS_ADDRESS"
  start_desktop_program session-bus dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS"
  wait_for 30 test -S "$session_dir/run/bus" -a -S "$session_dir/run/system-bus" || return 1

  start_pipewire_sound || return 1

  start_desktop_program gnome-shell gnome-shell --headless --virtual-monitor 1920x1080 --wayland \
    --wayland-display=wayland-0
  shell_pid=${pids[-1]}
  wait_for 60 on_session_bus org.gnome.Shell || return 1
  # Clients find the compositor by full path, so a program that points
  # XDG_RUNTIME_DIR elsewhere still reaches it.
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-0"
  export PIPEWIRE_RUNTIME_DIR="$XDG_RUNTIME_DIR"
  wait_for 30 public_display || return 1
  DISPLAY=$(public_display)
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n1)
  export DISPLAY XAUTHORITY

  start_desktop_program portal-gnome /usr/libexec/xdg-desktop-portal-gnome
  wait_for 30 on_session_bus org.freedesktop.impl.portal.desktop.gnome || return 1
  start_desktop_program portal /usr/libexec/xdg-desktop-portal
  wait_for 30 as_desktop_user busctl --user get-property org.freedesktop.portal.Desktop \
    /org/freedesktop/portal/desktop org.freedesktop.portal.ScreenCast AvailableSourceTypes || return 1

  # The shell opens on its overview; a desktop session shows the windows.
  as_desktop_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1 || true

  session_exports="XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_SESSION_TYPE XDG_CURRENT_DESKTOP HOME TMPDIR PIPEWIRE_RUNTIME_DIR DBUS_SYSTEM_BUS_ADDRESS"
  run_as="${as_desktop[*]}"
}
