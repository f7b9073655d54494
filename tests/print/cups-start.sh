#!/bin/sh
# Starts a private CUPS server for the print tests.
#   cups-start.sh RECORD QUEUE
# The server's configuration, spool, logs, socket (cups.sock) and the printed
# PDFs (out/) live in a fresh 0755 folder under /tmp, whose path is written
# to RECORD: CUPS runs filters and backends as the lp user, who must reach
# them wherever the checkout is (a clone in a 0700 home or under /root is out
# of its reach). QUEUE, the default printer, is a cups-pdf queue. Beside it:
#   PagarelEspera   a cups-pdf queue that is stopped: jobs wait in it
#   PagarelAborta   its backend fails; the queue aborts the job
#   PagarelCancela  its backend cancels the job
#   PagarelDetiene  its backend fails and stops the printer
#   PagarelFiltro   its filter fails ("Filter failed"); the job stops
# Only root can run the cups-pdf backend, so without root the script only
# says so; the print tests then skip themselves.
set -eu

record=${1:?usage: cups-start.sh RECORD QUEUE}
queue=${2:?usage: cups-start.sh RECORD QUEUE}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "cups-start: needs root (the cups-pdf backend runs only under a root cupsd); nothing started"
  exit 0
fi
for tool in cupsd lpadmin cupsenable cupsdisable cupsaccept lpstat; do
  command -v "$tool" >/dev/null 2>&1 || { echo "cups-start: $tool is missing (install cups, cups-client)" >&2; exit 1; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "cups-start: printer-driver-cups-pdf is missing" >&2; exit 1; }

# A server left over from an interrupted run goes first.
sh "$here/cups-stop.sh" "$record" "$queue" >/dev/null 2>&1 || true

dir=$(mktemp -d /tmp/pagarel-cups.XXXXXX)
chmod 0755 "$dir"
echo "$dir" >"$record"

mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/pdfspool" \
  "$dir/lib/backend" "$dir/lib/filter"
chmod 0755 "$dir/etc" "$dir/spool" "$dir/out" "$dir/lib" "$dir/lib/backend" "$dir/lib/filter"
chmod 1777 "$dir/spool/tmp" "$dir/pdfspool"

# The programs CUPS runs: the system's, and the test's failing backend and filter.
for f in /usr/lib/cups/*; do
  case "$(basename "$f")" in backend | filter) ;; *) ln -s "$f" "$dir/lib/" ;; esac
done
for f in /usr/lib/cups/backend/* /usr/lib/cups/filter/*; do
  ln -s "$f" "$dir/lib/$(basename "$(dirname "$f")")/"
done
install -m 0755 "$here/fail-backend" "$dir/lib/backend/pagarel-falla"
install -m 0755 "$here/fail-filter" "$dir/lib/filter/pagarel-falla"

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
ServerBin $dir/lib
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
JobRetryLimit 0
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
for q in "$queue" PagarelEspera; do
  cat >"/etc/cups/cups-pdf-$q.conf" <<CONF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdfspool
Label 1
Grp lp
UserUMask 0022
CONF
done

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

lpadmin -p PagarelEspera -v cups-pdf:/PagarelEspera -P "$ppd" -E
lpadmin -p PagarelAborta -v pagarel-falla:/aborta -P "$ppd" -o printer-error-policy=abort-job -E
lpadmin -p PagarelCancela -v pagarel-falla:/cancela -P "$ppd" -E
lpadmin -p PagarelDetiene -v pagarel-falla:/detiene -P "$ppd" -o printer-error-policy=stop-printer -E
# The cups-pdf description with the failing filter in front of everything.
sed 's|^\*PCFileName:.*|&\n*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 pagarel-falla"|' "$ppd" >"$dir/falla.ppd"
lpadmin -p PagarelFiltro -v pagarel-falla:/imprime -P "$dir/falla.ppd" -E
for q in "$queue" PagarelEspera PagarelAborta PagarelCancela PagarelDetiene PagarelFiltro; do
  cupsenable "$q"
  cupsaccept "$q"
done
cupsdisable PagarelEspera
lpstat -d -p
