# The KDE Plasma desktop of scripts/headless-session (sourced by it after
# headless-wayland.sh): KWin (Plasma 5.27 on Debian 12, 6.3 on Debian 13) on
# its virtual backend (1920x1080, software rendering) with XWayland and its
# shortcut service, KDE's portal backend for the ScreenCast and
# GlobalShortcuts portals, and PipeWire as the sound server. As in a Plasma
# session, KDE_SESSION_VERSION tells the programs the Plasma major version.
# start_kde_desktop returns non-zero when a part of it did not come up.

# The variables KWin gives the programs it starts, written by the one it starts.
kwin_client_env() { grep -q '^DISPLAY=.' "$XDG_RUNTIME_DIR/kwin-client.env" 2>/dev/null; }

# Plasma's major version, from KWin's package ("4:6.3.6-1" is 6).
plasma_major_version() { dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null | sed 's/^[0-9]*://; s/\..*//'; }

start_kde_desktop() {
  prepare_desktop_user KDE
  KDE_SESSION_VERSION=$(plasma_major_version)
  export KDE_SESSION_VERSION
  start_session_bus || return 1
  start_pipewire_sound || return 1

  # Debian's kwin_wayland carries a file capability (cap_sys_resource) that
  # an unprivileged user without it cannot exec; a copy has none. KWin loads
  # its own Qt platform plugin only in a program named kwin_wayland.
  mkdir -p "$session_dir/bin"
  cp /usr/bin/kwin_wayland "$session_dir/bin/kwin_wayland"
  # The program KWin starts once it and XWayland are up tells their variables.
  cat >"$session_dir/bin/tell-kwin-env" <<'SH'
#!/bin/sh
env | grep -E '^(DISPLAY|XAUTHORITY)=' >"$XDG_RUNTIME_DIR/kwin-client.env.part"
mv "$XDG_RUNTIME_DIR/kwin-client.env.part" "$XDG_RUNTIME_DIR/kwin-client.env"
exec sleep infinity
SH
  chmod 755 "$session_dir/bin/tell-kwin-env"
  # The tests' pointer and keyboard (KWin's fake input) are lent only to
  # programs KWin's service cache allows, unless this lifts that check.
  KWIN_COMPOSE=Q KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 start_desktop_program kwin "$session_dir/bin/kwin_wayland" --virtual --width 1920 --height 1080 \
    --socket wayland-0 --no-lockscreen --xwayland "$session_dir/bin/tell-kwin-env"
  compositor_pid=${pids[-1]}
  wait_for 60 kwin_client_env || return 1
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-0"
  set -a
  # shellcheck source=/dev/null
  . "$XDG_RUNTIME_DIR/kwin-client.env"
  set +a

  QT_QPA_PLATFORM=wayland start_desktop_program portal-kde /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
  wait_for 30 on_session_bus org.freedesktop.impl.portal.desktop.kde || return 1
  start_portal_front || return 1

  session_exports+=" XAUTHORITY KDE_SESSION_VERSION"
}
