#!/bin/sh
# Stops the private CUPS server that cups-start.sh started and removes its folder.
#   cups-stop.sh RECORD QUEUE
# The server's error log is kept beside RECORD for a look after a failed run.
set -u
record=${1:?usage: cups-stop.sh RECORD QUEUE}
[ -f "$record" ] || exit 0
dir=$(cat "$record")
case "$dir" in
  /tmp/pagarel-cups.*) ;;
  *) echo "cups-stop: $record names no test server folder" >&2; exit 1 ;;
esac
if [ -f "$dir/cupsd.pid" ]; then
  pid=$(cat "$dir/cupsd.pid")
  # Only the cupsd this fixture started, recognised by its private configuration.
  if grep -q "$dir/etc/cupsd.conf" "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  fi
fi
# The cups-pdf settings of this server's queues.
for conf in /etc/cups/cups-pdf-*.conf; do
  [ -f "$conf" ] && grep -q "^Out $dir/out\$" "$conf" && rm -f "$conf"
done
cp "$dir/log/error_log" "$(dirname "$record")/cups-error_log" 2>/dev/null
rm -rf "$dir"
rm -f "$record"
exit 0
