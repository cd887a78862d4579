# What the scripts share; each one sources this file. Not a program of its own.

# Makes sure that the Debian packages named are installed. Run as root it installs those that
# are missing, quietly; otherwise it names them and ends the script with status 1.
require_packages() {
  local missing=() package log
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  if [ "$(id -u)" -ne 0 ]; then
    echo "matelock needs these Debian packages: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "installing ${missing[*]}"
  local -x DEBIAN_FRONTEND=noninteractive
  # The installer's progress goes to a log, shown only when it fails.
  log=$(mktemp)
  if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

# Removes the build folder $1 unless Ninja made it: a folder that another generator made cannot
# be configured with Ninja, so it is made afresh.
remove_foreign_build() {
  grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt" || rm -rf "$1"
}

# Lists each test that the last ctest run in build folder $1 skipped, with the reason it gave:
# ctest itself names them only.
show_skipped() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  awk '
    / Skipped$/ { getline reason; pending = reason; next }
    /^\[  SKIPPED \] / && pending != "" { name = $4; print "  " name ": " pending; pending = "" }
    /^SKIPPED: / { sub(/^SKIPPED: /, ""); print "  CrossSealTest: " $0 }
  ' "$log" | sort -u | {
    local lines
    lines=$(cat)
    [ -z "$lines" ] || printf 'Skipped, and why:\n%s\n' "$lines"
  }
}

# Prints the time that the packages' files carry, in seconds since 1970: the last commit's, or in
# a tree that is no git checkout of its own (unpacked from an archive), that of the changelog's
# latest entry, as Debian's tools take it. The clock of the machine that builds never counts.
source_date_epoch() {
  if [ "$(git rev-parse --is-inside-work-tree 2>/dev/null)" = true ] &&
    [ -z "$(git rev-parse --show-cdup)" ]; then
    git log -1 --format=%ct
  else
    # The sign-off's address is filled in by the build: the date follows it after two blanks.
    date -d "$(grep -m 1 '^ -- ' packaging/changelog.in | sed 's/.*  //')" +%s
  fi
}
