# The sway desktop of scripts/headless-session (sourced by it after
# headless-wayland.sh): sway (1.7 on Debian 12, 1.10 on Debian 13) on
# wlroots' headless backend with its software renderer, XWayland,
# xdg-desktop-portal-wlr 0.7 for the ScreenCast portal, and PipeWire as the
# sound server. start_sway_desktop returns non-zero when a part of it did
# not come up.
#
# The portal's output chooser stands for its dialog: it shares the one output,
# or declines while the file $XDG_RUNTIME_DIR/screencast-declines exists (a
# test's "Cancel").
#
# The portal sends at most max_fps pictures a second, and no more than the
# program asks for: at 60, the most Mervane's frameRate allows, a take gets
# the rate of its own setting (30 or 60), as on GNOME.

sway_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sway"

# The variables sway gives its clients, written by the configuration's exec.
sway_client_env() { grep -q '^SWAYSOCK=.' "$XDG_RUNTIME_DIR/sway-client.env" 2>/dev/null; }

write_sway_config() {
  write_desktop_config sway/config <<CONF
output HEADLESS-1 mode 1920x1080 position 0 0 bg #3d5a80 solid_color
xwayland enable
focus_on_window_activation focus
# Windows float at their own size in the middle of the screen, undecorated,
# rather than tiling it; Mervane's window opens where GNOME Shell puts it
# beside another, so the tests find its buttons at the same places.
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
for_window [class=".*"] floating enable
for_window [app_id="org.mervane.Mervane"] move position 962 201
for_window [title="^ChatGPT$"] move position 150 240
exec env | grep -E '^(SWAYSOCK|DISPLAY)=' > "$XDG_RUNTIME_DIR/sway-client.env.part" && mv "$XDG_RUNTIME_DIR/sway-client.env.part" "$XDG_RUNTIME_DIR/sway-client.env"
CONF
  write_desktop_config xdg-desktop-portal-wlr/config <<CONF
[screencast]
chooser_type=simple
chooser_cmd=sh -c 'test -e "$XDG_RUNTIME_DIR/screencast-declines" || echo HEADLESS-1'
max_fps=60
CONF
}

start_sway_desktop() {
  prepare_desktop_user sway
  start_session_bus || return 1
  start_pipewire_sound || return 1

  write_sway_config
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    start_desktop_program sway sway --config "$XDG_CONFIG_HOME/sway/config"
  compositor_pid=${pids[-1]}
  wait_for 30 sway_client_env || return 1
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-1"
  [ -S "$WAYLAND_DISPLAY" ] || WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-0"
  set -a
  # shellcheck source=/dev/null
  . "$XDG_RUNTIME_DIR/sway-client.env"
  set +a

  cc -O2 -shared -fPIC -o "$session_dir/screencopy-shm-shim.so" "$sway_scripts/screencopy-shm-shim.c" -ldl || return 1
  LD_PRELOAD="$session_dir/screencopy-shm-shim.so" \
    start_desktop_program portal-wlr /usr/libexec/xdg-desktop-portal-wlr --loglevel INFO
  wait_for 30 on_session_bus org.freedesktop.impl.portal.desktop.wlr || return 1
  start_portal_front || return 1

  session_exports+=" SWAYSOCK"
}
