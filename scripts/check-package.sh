#!/usr/bin/env bash
# Proves the Debian package: makes it (scripts/package.sh), installs it with
# apt-get, checks that the installed programs run (both --version, and one
# search of the recorded sites by /usr/bin/korvanta-cli that must print what
# the build's korvanta-cli prints), that man finds both manual pages and that
# systemd-analyze finds nothing to say about the watch's user units, then
# removes the package again. Needs root or sudo.
#   scripts/check-package.sh
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { printf '[korvanta] %s\n' "$*" >&2; }
fail() { say "package check: $*"; exit 1; }
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

deb="$("$top/scripts/package.sh" | tail -n 1)"
version="$(dpkg-deb -f "$deb" Version)"

was_installed=0
dpkg-query -W -f='${Status}' korvanta 2>/dev/null | grep -q 'install ok installed' && was_installed=1
remove_package() {
  if ((was_installed)); then
    say "korvanta was installed before the check; version $version stays installed"
  else
    say "removing the package"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq -o DPkg::Lock::Timeout=300 korvanta \
      >/dev/null || fail "apt-get purge korvanta failed"
    [[ ! -e /usr/bin/korvanta-cli ]] || fail "/usr/bin/korvanta-cli is still there after the removal"
  fi
}

# Minimal Debian images leave out manual pages; the check needs korvanta's.
"$top/scripts/install-packages.sh" --for "the package check" --keep /usr/share/man/man1 "$deb" ||
  fail "apt-get install $deb failed"
trap remove_package EXIT

for program in korvanta-cli korvanta; do
  [[ $(dpkg-query -S "/usr/bin/$program" 2>/dev/null) == "korvanta: /usr/bin/$program" ]] ||
    fail "the package did not install /usr/bin/$program"
  # Without a display: --version is answered before the window starts.
  line="$(env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" --version)" ||
    fail "$program --version failed"
  [[ $line == "$program $version" ]] || fail "$program --version printed '$line', not '$program $version'"
  say "$line"
done

log="$top/build/package/check.log"
search=(--city 北京 --keyword java --format csv)
while IFS=$'\t' read -r option _; do
  search+=("$option" 1)
done < <(/usr/bin/korvanta-cli --list-sites)
((${#search[@]} > 6)) || fail "the installed korvanta-cli --list-sites lists no site"
# Each run keeps its jobs store in a data folder of its own, so both see every card as new.
data="$top/build/package/check-data"
rm -rf "$data"
installed="$(XDG_DATA_HOME="$data/installed" "$top/scripts/with-recorded-sites.sh" /usr/bin/korvanta-cli "${search[@]}" 2>"$log")" ||
  { tail -n 20 "$log" >&2; fail "the installed korvanta-cli failed on the recorded sites"; }
built="$(XDG_DATA_HOME="$data/built" "$top/scripts/with-recorded-sites.sh" "$top/build/src/cli/korvanta-cli" "${search[@]}" 2>"$log")" ||
  { tail -n 20 "$log" >&2; fail "the build's korvanta-cli failed on the recorded sites"; }
[[ -s $data/installed/Korvanta/jobs.sqlite ]] || fail "the installed korvanta-cli kept no jobs store"
cards=$(($(wc -l <<<"$installed") - 1))
((cards > 0)) || fail "the installed korvanta-cli found no cards on the recorded sites"
[[ $installed == "$built" ]] || fail "the installed korvanta-cli printed other cards than the build's"
say "the installed korvanta-cli found $cards cards on the recorded sites, as the build's does"

# man -aw lists every page of that name (an earlier cmake --install may have
# put one under /usr/local); the package's must be among them.
for page in korvanta-cli korvanta; do
  paths="$(man -aw "$page")" || fail "man -w $page finds no manual page"
  grep -qx "/usr/share/man/man1/$page.1.gz" <<<"$paths" || fail "man -w $page gives $paths"
  say "man -w $page: $(tr '\n' ' ' <<<"$paths")"
done
# The units name the installed program and manual page, so they are checked
# installed. The user manager they are checked for keeps its runtime files
# in a folder of the check's own.
units=(/usr/lib/systemd/user/korvanta-watch.service /usr/lib/systemd/user/korvanta-watch.timer)
for unit in "${units[@]}"; do
  [[ -f $unit ]] || fail "the package did not install $unit"
done
runtime="$(mktemp -d)"
verify="$(XDG_RUNTIME_DIR="$runtime" systemd-analyze --user verify "${units[@]}" 2>&1)" ||
  { rm -rf "$runtime"; fail "systemd-analyze --user verify: $verify"; }
rm -rf "$runtime"
[[ -z $verify ]] || fail "systemd-analyze --user verify: $verify"
say "systemd-analyze --user verify ${units[*]}: nothing to say"
say "package check: passed"
