#!/usr/bin/env bash
# Fails when korvanta-cli's sources hold a message (Tr, TrN) that a catalogue
# of po/ does not translate, or a catalogue keeps one the sources no longer
# have; says which. Each catalogue's printf forms are checked by msgfmt.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr --keyword=TrN:1,2 \
  --no-location --package-name=korvanta-cli -o "$work/korvanta-cli.pot" src/cli/*.cpp
status=0
for po in po/*.po; do
  msgmerge --quiet --no-fuzzy-matching -o "$work/merged.po" "$po" "$work/korvanta-cli.pot"
  missing="$(msgattrib --untranslated --no-obsolete --no-wrap "$work/merged.po" | grep '^msgid "' | grep -vx 'msgid ""' || true)"
  unused="$(msgattrib --only-obsolete --no-wrap "$work/merged.po" | grep '^#~ msgid "' || true)"
  if [[ -n $missing ]]; then
    printf '[korvanta] %s does not translate:\n%s\n' "$po" "$missing" >&2
    status=1
  fi
  if [[ -n $unused ]]; then
    printf '[korvanta] %s translates what the sources no longer say:\n%s\n' "$po" "$unused" >&2
    status=1
  fi
  msgfmt --check -o /dev/null "$po" || status=1
done
((status == 0)) && echo "[korvanta] translations: every message of korvanta-cli in every catalogue"
exit "$status"
