# The GNOME desktop of scripts/headless-session (sourced by it after
# headless-wayland.sh): a headless GNOME Shell 43 with XWayland, its
# ScreenCast portal, and PipeWire as the sound server. start_gnome_desktop
# returns non-zero when a part of it did not come up.

# XWayland's display for clients, as the shell tells it.
public_display() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$session_dir/logs/gnome-shell.log" | grep .; }

crash_notes[portal-gnome]="GNOME 43's portal backend, which crashes at exit once a program took back a dialog it asked for"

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

  start_desktop_program portal-gnome /usr/libexec/xdg-desktop-portal-gnome
  wait_for 30 on_session_bus org.freedesktop.impl.portal.desktop.gnome || return 1
  start_portal_front || return 1

  # The shell opens on its overview; a desktop session shows the windows.
  as_desktop_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1 || true

  session_exports+=" XAUTHORITY DBUS_SYSTEM_BUS_ADDRESS"
}
