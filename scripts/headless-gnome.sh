# The GNOME desktop of scripts/headless-session (sourced by it after
# headless-wayland.sh): a headless GNOME Shell (43 on Debian 12, 48 on
# Debian 13) with XWayland, its ScreenCast portal, and PipeWire as the sound
# server. start_gnome_desktop returns non-zero when a part of it did not come
# up, or its portal cannot share the screen and windows.

# XWayland's display for clients, as the shell tells it.
public_display() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$session_dir/logs/gnome-shell.log" | grep .; }

# The ScreenCast source types the tests need: monitors (1) and windows (2).
# GNOME 48 offers virtual monitors (4) besides; a backend that lost its
# display offers none.
needed_screencast_sources=3

# The major version of the installed GNOME Shell (43, 48).
gnome_shell_major() { gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p'; }

start_gnome_desktop() {
  prepare_desktop_user GNOME
  # GNOME Shell stops without a system bus; a private stand-in is enough.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$session_dir/run/system-bus"
  start_desktop_program system-bus dbus-daemon --session --nofork --nopidfile --address="$DBUS_SYSTEM_BUS_ADDRESS"
  wait_for 30 test -S "$session_dir/run/system-bus" || return 1
  start_session_bus || return 1

  start_pipewire_sound || return 1

  start_desktop_program gnome-shell gnome-shell --headless --virtual-monitor 1920x1080 --wayland \
    --wayland-display=wayland-0
  compositor_pid=${pids[-1]}
  wait_for 60 on_session_bus org.gnome.Shell || return 1
  # Clients find the compositor by full path, so a program that points
  # XDG_RUNTIME_DIR elsewhere still reaches it.
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-0"
  wait_for 30 public_display || return 1
  DISPLAY=$(public_display)
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n1)
  export DISPLAY XAUTHORITY

  # The bus starts the portal, its front end and GNOME's backend, once each,
  # for whoever asks first (their output goes to the session bus's log): from
  # GNOME 48 on, the shell's helper that draws X11 window frames asks for the
  # portal as soon as XWayland runs. A backend started beside the bus's would
  # be the death of one of them: each asks the shell for a Wayland connection
  # of its own, and the shell keeps one connection per kind of service and
  # closes the older, leaving that backend with settings only. The backend's
  # dialogs are the shell's own when it reaches the shell through the shell's
  # service channel (GNOME 46 and later), so that comes first.
  if [ "$(gnome_shell_major)" -ge 46 ]; then
    wait_for 30 on_session_bus org.gnome.Mutter.ServiceChannel || return 1
  fi
  as_desktop_user busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    StartServiceByName su org.freedesktop.impl.portal.desktop.gnome 0 >/dev/null || return 1
  wait_for 60 screencast_source_types || return 1
  local types
  types=$(screencast_source_types | sed -n 's/^u \([0-9]*\)$/\1/p')
  if (((${types:-0} & needed_screencast_sources) != needed_screencast_sources)); then
    echo "headless-session: GNOME's portal offers the screen-sharing source types '${types:-none}', not monitors and windows" >&2
    return 1
  fi

  # The shell opens on its overview; a desktop session shows the windows.
  as_desktop_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1 || true

  session_exports+=" XAUTHORITY DBUS_SYSTEM_BUS_ADDRESS"
}
