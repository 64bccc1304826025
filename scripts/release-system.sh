# Sourced by scripts/in-release, scripts/clean-debian.sh and the scripts that
# take MERVANE_RELEASE: what is known of each Debian release Mervane is built
# and tested on, and the system of a release other than the machine's own,
# made with mmdebstrap from the Debian archive the machine's apt reads and
# kept outside the repository, in $MERVANE_RELEASE_CACHE (default
# /var/cache/mervane-release/RELEASE). Needs root.

release_cache=${MERVANE_RELEASE_CACHE:-/var/cache/mervane-release}
# A kept system older than this is made anew, so that few updates pile up.
release_system_max_age_days=30
# The releases Mervane is built for, the machine's own among them.
release_names=(bookworm trixie)

release_fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# The machine's own release ("bookworm").
release_of_machine() { (. /etc/os-release && echo "${VERSION_CODENAME:-}"); }

# True when RELEASE is one Mervane is built for.
release_known() { # release_known RELEASE
  local name
  for name in "${release_names[@]}"; do
    [ "$name" = "$1" ] && return 0
  done
  return 1
}

# The Debian archives of RELEASE, as "URI SUITE" lines (main only): those apt
# reads here for the machine's own release, with the release's name put in.
release_archives() { # release_archives RELEASE
  local own
  own=$(release_of_machine)
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN)' \
    'Identifier: Packages' 2>/dev/null |
    awk -v own="$own" -v want="$1" '$3 == "main" && $4 == "Debian" &&
      ($2 == own || $2 == own "-updates" || $2 == own "-security") {
        suite = $2; sub("^" own, want, suite); print $1, suite }' | sort -u
}

release_system_dir() { echo "$release_cache/$1"; } # release_system_dir RELEASE

# The release that MERVANE_RELEASE names, else the machine's own.
release_wanted() { echo "${MERVANE_RELEASE:-$(release_of_machine)}"; }

# Where scripts/package puts the package of RELEASE made from CHECKOUT, and
# scripts/test-package looks for it: build-package/ for the machine's own
# release, build-package/RELEASE/ for another, so that both can be there.
release_package_dir() { # release_package_dir CHECKOUT RELEASE
  if [ "$2" = "$(release_of_machine)" ]; then
    echo "$1/build-package"
  else
    echo "$1/build-package/$2"
  fi
}

# Mounts what programs inside ROOT need, in the calling mount namespace (so
# that they go away with it): the kernel's file systems, terminals of its
# own, a fresh /tmp from RUN_TMP, and the CHECKOUT at its own path.
release_mount() { # release_mount ROOT RUN_TMP [CHECKOUT]
  local root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
  mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
  chmod 1777 "$2"
  mount --bind "$2" "$root/tmp"
  if [ -n "${3:-}" ]; then
    mkdir -p "$root$3"
    mount --bind "$3" "$root$3"
    # A worktree's repository lies elsewhere: the build asks it for the commit.
    local git_dir
    git_dir=$(git -C "$3" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
    if [ -n "$git_dir" ] && [ -d "$git_dir" ] && [[ "$git_dir" != "$3"/* ]]; then
      mkdir -p "$root$git_dir"
      mount --bind "$git_dir" "$root$git_dir"
    fi
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# Makes the system of RELEASE once (a minute or so), then keeps it.
release_system_make() { # release_system_make RELEASE
  local release=$1 dir
  dir=$(release_system_dir "$release")
  mkdir -p "$release_cache"
  if [ -e "$dir/.complete" ] && [ -z "$(find "$dir/.complete" -mtime +"$release_system_max_age_days")" ]; then
    return
  fi
  command -v mmdebstrap >/dev/null || release_fail "mmdebstrap is missing (scripts/install-deps installs it)"
  echo "${0##*/}: making a Debian $release system in $dir" >&2
  local sources=() uri suite
  while read -r uri suite; do
    sources+=("deb $uri $suite main")
  done < <(release_archives "$release")
  [ ${#sources[@]} -gt 0 ] || release_fail "apt here reads no Debian archive to take $release from"
  rm -rf --one-file-system "$dir" "$dir.new"
  mmdebstrap --variant=apt --include=ca-certificates,iproute2,procps,sudo "$release" "$dir.new" "${sources[@]}" \
    >"$release_cache/$release-mmdebstrap.log" 2>&1 ||
    release_fail "mmdebstrap failed; see $release_cache/$release-mmdebstrap.log"
  touch "$dir.new/.complete"
  mv "$dir.new" "$dir"
}
