#!/bin/sh
# Prints who includes whom between the folders of src/core (one line per
# pair: count, including folder, included folder) and fails when a folder
# includes one that is not below it in the layer order.
set -eu
cd "$(dirname "$0")/../src/core"
order="text web notify values sift search pages store actions"
rank() {
  i=0
  for layer in $order; do
    [ "$layer" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
  echo "unknown"
}
pairs=$(find . -name '*.h' -o -name '*.cpp' | while read -r file; do
  from=$(echo "$file" | cut -d/ -f2)
  sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file" | while read -r to; do
    if [ "$from" != "$to" ]; then echo "$from $to"; fi
  done
done | sort | uniq -c)
echo "$pairs"
status=0
echo "$pairs" | while read -r count from to; do
  if [ "$(rank "$from")" = unknown ] || [ "$(rank "$to")" = unknown ]; then
    echo "check-layers: $from or $to is not in the layer order ($order)" >&2
    exit 1
  fi
  if [ "$(rank "$from")" -le "$(rank "$to")" ]; then
    echo "check-layers: $from includes $to, which is not below it ($count includes)" >&2
    exit 1
  fi
done || status=1
exit $status
