#!/usr/bin/env bash
# Installs the Debian packages named that are not installed yet, with apt-get
# (through sudo when not root), and says which; says so when all are present.
# A package may also be given as the path of a .deb file, which is always
# installed. --keep DIR installs the files under DIR even where dpkg is told
# to leave them out (path-exclude in /etc/dpkg/dpkg.cfg.d, as minimal Debian
# images do for manual pages and lintian's data), and says so when it is.
#   scripts/install-packages.sh [--for PURPOSE] [--keep DIR]... PACKAGE...
set -euo pipefail

purpose=""
keep=()
while (($#)); do
  case "$1" in
    --for) purpose=" for $2"; shift 2 ;;
    --keep) keep+=("$2"); shift 2 ;;
    *) break ;;
  esac
done

say() { printf '[korvanta] %s\n' "$*" >&2; }

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  say "Debian packages$purpose: all present"
  exit 0
fi

options=()
excludes="$(sed -n 's/^path-exclude[ =]//p' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/* 2>/dev/null || true)"
for dir in "${keep[@]}"; do
  options+=(-o "DPkg::Options::=--path-include=$dir" -o "DPkg::Options::=--path-include=$dir/*")
  while read -r pattern; do
    # dpkg matches its patterns like the shell, with * also matching "/".
    # shellcheck disable=SC2053
    if [[ -n $pattern && $dir/file == $pattern ]]; then
      say "dpkg here leaves out $pattern; installing $dir anyway$purpose"
      break
    fi
  done <<<"$excludes"
done

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
say "installing ${#missing[@]} Debian packages$purpose (${missing[*]}); this takes a few minutes the first time"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=300 "${options[@]}" "${missing[@]}" \
  | grep --line-buffered -E '^(Unpacking|Setting up)' | awk '{ step = $1 == "Setting" ? "setting up" : "unpacking"; name = $1 == "Setting" ? $3 : $2
           printf "\r[korvanta] %s %-60s", step, name } END { print "" }' >&2
