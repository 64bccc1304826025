# Sourced by scripts/test-package and bench/package_size.sh: a minimal Debian
# system (debootstrap's minbase) of the release MERVANE_RELEASE names (default
# the machine's own), in a folder of its own, from the Debian archive this
# machine's apt uses, to install a package into as a user would. The pristine
# system is made once and kept outside the repository, in
# $MERVANE_TEST_PACKAGE_CACHE (default /var/cache/mervane-test-package); each
# run works on a copy. Needs root (debootstrap, chroot, mount).
# shellcheck source=scripts/release-system.sh
. "$(dirname "${BASH_SOURCE[0]}")/release-system.sh"

clean_debian_cache=${MERVANE_TEST_PACKAGE_CACHE:-/var/cache/mervane-test-package}
clean_debian_suite=$(release_wanted)
release_known "$clean_debian_suite" || release_fail "no release called '$clean_debian_suite' (${release_names[*]})"
# A kept system older than this is made anew, so that few updates pile up.
clean_debian_base_max_age_days=30

clean_debian_root=""

clean_debian_fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# The Debian archives of the release, as "URI SUITE" lines (main only).
clean_debian_archives() { release_archives "$clean_debian_suite"; }

clean_debian_write_sources() { # clean_debian_write_sources ROOT
  clean_debian_archives | while read -r uri suite; do
    echo "deb $uri $suite main"
  done >"$1/etc/apt/sources.list"
  [ -s "$1/etc/apt/sources.list" ] || clean_debian_fail "apt here reads no Debian $clean_debian_suite archive"
}

# Runs COMMAND as root inside ROOT with a plain environment.
clean_debian_chroot() { # clean_debian_chroot ROOT COMMAND...
  local root=$1; shift
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    chroot "$root" "$@"
}

clean_debian_mount() { # clean_debian_mount ROOT
  local root=$1
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
  # Terminals of its own, apart from the host's.
  mkdir -p "$root/dev/pts"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
  rm -f "$root/dev/ptmx"
  ln -s pts/ptmx "$root/dev/ptmx"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# Unmounts whatever is mounted inside ROOT, the deepest first.
clean_debian_unmount() { # clean_debian_unmount ROOT
  local point
  awk -v root="$1/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r | while read -r point; do
    umount "$point" 2>/dev/null || umount -l "$point" || true
  done
}

# The pristine system: made once (a few minutes), then kept and reused.
clean_debian_base() {
  local base="$clean_debian_cache/$clean_debian_suite-minbase"
  mkdir -p "$clean_debian_cache"
  exec {lock}>"$clean_debian_cache/lock"
  flock "$lock"
  if [ -e "$base/.complete" ] && [ -z "$(find "$base/.complete" -mtime +"$clean_debian_base_max_age_days")" ]; then
    exec {lock}>&-
    echo "$base"
    return
  fi
  echo "${0##*/}: making a minimal Debian $clean_debian_suite system in $base" >&2
  local mirror
  mirror=$(clean_debian_archives | awk -v suite="$clean_debian_suite" '$2 == suite { print $1; exit }')
  [ -n "$mirror" ] || clean_debian_fail "apt here reads no Debian $clean_debian_suite archive"
  rm -rf --one-file-system "$base" "$base.new"
  debootstrap --variant=minbase --components=main "$clean_debian_suite" "$base.new" "$mirror" \
    >"$clean_debian_cache/debootstrap.log" 2>&1 ||
    clean_debian_fail "debootstrap failed; see $clean_debian_cache/debootstrap.log"
  clean_debian_write_sources "$base.new"
  # Its updates, as a fresh installation gets them, and no downloads kept.
  clean_debian_mount "$base.new"
  clean_debian_chroot "$base.new" sh -c 'apt-get update -qq && apt-get upgrade -y -qq && apt-get clean' \
    >>"$clean_debian_cache/debootstrap.log" 2>&1 || { clean_debian_unmount "$base.new"; clean_debian_fail "updating the system failed"; }
  clean_debian_unmount "$base.new"
  touch "$base.new/.complete"
  mv "$base.new" "$base"
  exec {lock}>&-
  echo "$base"
}

# A fresh copy of the pristine system, mounted and with apt's lists read;
# sets clean_debian_root. clean_debian_remove takes it away again.
clean_debian_new_system() {
  local base
  base=$(clean_debian_base) || exit 1
  [ -n "$base" ] && [ -e "$base/.complete" ] || clean_debian_fail "no clean system to copy"
  clean_debian_root=$(mktemp -d /var/tmp/mervane-clean-debian-XXXXXX)
  cp -a "$base/." "$clean_debian_root/"
  rm -f "$clean_debian_root/.complete"
  clean_debian_mount "$clean_debian_root"
  clean_debian_chroot "$clean_debian_root" apt-get update -qq >/dev/null ||
    clean_debian_fail "apt-get update failed in the clean system"
}

# Ends every process still running inside the system, then removes it.
clean_debian_remove() {
  [ -n "$clean_debian_root" ] || return 0
  local p round
  for round in 1 2 3; do
    for p in /proc/[0-9]*; do
      if [ "$(readlink "$p/root" 2>/dev/null)" = "$clean_debian_root" ]; then
        kill -9 "${p#/proc/}" 2>/dev/null || true
      fi
    done
    sleep 0.5
  done
  clean_debian_unmount "$clean_debian_root"
  rm -rf --one-file-system "$clean_debian_root" "$clean_debian_root.install.log" || true
  clean_debian_root=""
}

clean_debian_packages() { # the installed packages of ROOT, one a line
  clean_debian_chroot "$1" dpkg-query -W -f '${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | sort
}

# Installs with `apt-get install ARGS...` in /tmp (as a user would: recommended
# packages included) and sets clean_debian_pulled to the packages it brought
# besides those named, and clean_debian_pulled_kib to the installed size of
# all it brought (dpkg's Installed-Size, KiB).
clean_debian_install_counting() { # clean_debian_install_counting ARGS...
  local before after
  before=$(clean_debian_packages "$clean_debian_root")
  clean_debian_chroot "$clean_debian_root" sh -c 'cd /tmp && exec apt-get install -y -q "$@"' sh "$@" \
    >"$clean_debian_root.install.log" 2>&1 || {
    tail -n 20 "$clean_debian_root.install.log" >&2
    clean_debian_fail "apt-get install $* failed in the clean system"
  }
  after=$(clean_debian_packages "$clean_debian_root")
  clean_debian_brought=$(comm -13 <(echo "$before") <(echo "$after"))
  clean_debian_pulled=$(($(echo "$clean_debian_brought" | grep -c .) - $#))
  clean_debian_pulled_kib=$(clean_debian_chroot "$clean_debian_root" dpkg-query -W -f '${Installed-Size}\n' \
    $clean_debian_brought | awk '{ s += $1 } END { print s + 0 }')
  rm -f "$clean_debian_root.install.log"
}
