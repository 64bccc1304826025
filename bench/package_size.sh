#!/usr/bin/env bash
# What installing the package costs a minimal Debian 12 system, against the
# Debian package of SimpleScreenRecorder: each is installed the same way, with
# `apt-get install` and its recommended packages, into a fresh copy of the
# same system (see scripts/clean-debian.sh), one after the other. Prints the
# packages each pulls in and the installed size of all it brings, and the ratios.
#
#   bench/package_size.sh [DEB]    default: build-package/mervane_*.deb; needs root
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/clean-debian.sh
. "$root_dir/scripts/clean-debian.sh"

deb=${1:-$(ls -t "$root_dir"/build-package/mervane_*_amd64.deb 2>/dev/null | head -n 1)}
[ -f "$deb" ] || clean_debian_fail "no package; build one with scripts/package"
[ "$(id -u)" -eq 0 ] || clean_debian_fail "run me as root (debootstrap, chroot)"
trap clean_debian_remove EXIT

measure() { # measure NAME INSTALL-ARGUMENT: prints "NAME OWN_KIB PULLED ALL_KIB"
  trap clean_debian_remove EXIT # a subshell of its own
  clean_debian_new_system
  [ "${2#./}" = "$2" ] || cp "$deb" "$clean_debian_root/tmp/"
  clean_debian_install_counting "$2"
  local own
  own=$(clean_debian_chroot "$clean_debian_root" dpkg-query -W -f '${Installed-Size}' "$1")
  echo "$1 $own $clean_debian_pulled $clean_debian_pulled_kib"
  clean_debian_remove
}

read -r _ m_own m_pulled m_all < <(measure mervane "./$(basename "$deb")")
read -r _ s_own s_pulled s_all < <(measure simplescreenrecorder simplescreenrecorder)
printf '%-22s %12s %16s %18s\n' package "own (KiB)" "pulled in (pkgs)" "all it brings (MiB)"
printf '%-22s %12s %16s %18s\n' mervane "$m_own" "$m_pulled" "$((m_all / 1024))"
printf '%-22s %12s %16s %18s\n' simplescreenrecorder "$s_own" "$s_pulled" "$((s_all / 1024))"
awk -v a="$m_pulled" -v b="$s_pulled" -v c="$m_all" -v d="$s_all" \
  'BEGIN { printf "mervane / simplescreenrecorder: packages pulled in %.2f, installed size %.2f\n", a / b, c / d }'
