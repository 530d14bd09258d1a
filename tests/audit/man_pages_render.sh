#!/bin/sh
# Each manual page given renders with groff's man macros without a single warning.
status=0
for page in "$@"; do
  out=$(groff -ww -z -K utf8 -man "$page" 2>&1) || status=1
  if [ -n "$out" ]; then
    printf '%s:\n%s\n' "$page" "$out"
    status=1
  fi
done
exit $status
