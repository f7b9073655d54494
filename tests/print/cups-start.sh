#!/bin/sh
# Starts a private CUPS server with a cups-pdf queue as its default printer.
#   cups-start.sh DIR QUEUE
# DIR receives the server's configuration, spool, logs, socket (DIR/cups.sock)
# and the printed PDFs (DIR/out). Only root can run the cups-pdf backend, so
# without root the script only says so; the print test then skips itself.
set -eu

dir=${1:?usage: cups-start.sh DIR QUEUE}
queue=${2:?usage: cups-start.sh DIR QUEUE}

if [ "$(id -u)" -ne 0 ]; then
  echo "cups-start: needs root (the cups-pdf backend runs only under a root cupsd); nothing started"
  exit 0
fi
for tool in cupsd lpadmin cupsenable cupsaccept lpstat; do
  command -v "$tool" >/dev/null 2>&1 || { echo "cups-start: $tool is missing (install cups, cups-client)" >&2; exit 1; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "cups-start: printer-driver-cups-pdf is missing" >&2; exit 1; }

# A server left over from an interrupted run goes first.
"$(dirname "$0")/cups-stop.sh" "$dir" "$queue" >/dev/null 2>&1 || true

rm -rf "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/pdfspool" "$dir/etc"
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/pdfspool"
chmod 0755 "$dir" "$dir/etc" "$dir/spool" "$dir/out"
chmod 1777 "$dir/spool/tmp" "$dir/pdfspool"

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
User lp
Group lp
CONF

cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# cups-pdf reads a per-queue file beside its main configuration.
cat >"/etc/cups/cups-pdf-$queue.conf" <<CONF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdfspool
Label 1
Grp lp
UserUMask 0022
CONF

setsid cupsd -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" -f \
  </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

export CUPS_SERVER="$dir/cups.sock"
i=0
# lpstat -r exits 0 also while the scheduler is not running yet: read what it says.
until [ -S "$dir/cups.sock" ] && LC_ALL=C lpstat -r 2>/dev/null | grep -q 'scheduler is running'; do
  i=$((i + 1))
  if [ $i -ge 100 ]; then
    echo "cups-start: cupsd did not answer" >&2
    cat "$dir/log/error_log" >&2 || true
    exit 1
  fi
  sleep 0.2
done

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -f "$ppd" ] || ppd=$(find /usr/share/ppd -name 'CUPS-PDF*.ppd' | head -n 1)
# A scheduler that has only just started can still drop the first requests.
i=0
until lpadmin -p "$queue" -v "cups-pdf:/$queue" -P "$ppd" -E; do
  i=$((i + 1))
  [ $i -lt 20 ] || exit 1
  sleep 0.5
done
lpadmin -d "$queue"
cupsenable "$queue"
cupsaccept "$queue"
lpstat -d -p "$queue"
