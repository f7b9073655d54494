#!/bin/sh
# Stops the private CUPS server that cups-start.sh started in DIR.
#   cups-stop.sh DIR QUEUE
set -u
dir=${1:?usage: cups-stop.sh DIR QUEUE}
queue=${2:?usage: cups-stop.sh DIR QUEUE}
if [ -f "$dir/cupsd.pid" ]; then
  pid=$(cat "$dir/cupsd.pid")
  # Only the cupsd this fixture started, recognised by its private configuration.
  if grep -q "$dir/etc/cupsd.conf" "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  fi
  rm -f "$dir/cupsd.pid"
fi
rm -f "/etc/cups/cups-pdf-$queue.conf"
exit 0
