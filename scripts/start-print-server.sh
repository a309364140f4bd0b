#!/usr/bin/env bash
# Starts a private CUPS scheduler for the printing test: its own configuration, spool, logs and socket in a
# fresh directory, and one queue, the default, that writes every job as a PDF file (behind a PJL header)
# into OUTDIR/job.prn. Waits until the queue accepts jobs and prints shell lines for the caller to eval:
#   export CUPS_SERVER=SOCKET LIKOTON_PRINT_OUTPUT=OUTDIR/job.prn; print_server=PID
# PID is the scheduler's process group, which the caller ends with `kill -- -PID`.
set -euo pipefail
root=$(mktemp -d "${TMPDIR:-/tmp}/likoton-cups.XXXXXX")
chmod 755 "$root"
mkdir -p "$root/spool/tmp" "$root/cache" "$root/state" "$root/log" "$root/ppd" "$root/out"
chmod 1777 "$root/out" "$root/spool/tmp"
socket="$root/cups.sock"
user=$(id -un)
group=$(id -gn)
cat >"$root/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat >"$root/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $root
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
CONF
if [ "$(id -u)" -eq 0 ]; then
  # Root's scheduler runs its filters as lp; the output directory lets them write.
  printf 'User lp\nGroup lp\nSystemGroup root\n' >>"$root/cups-files.conf"
else
  printf 'User %s\nGroup %s\nSystemGroup %s\n' "$user" "$group" "$group" >>"$root/cups-files.conf"
fi
export CUPS_SERVER="$socket"
setsid cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" >"$root/log/cupsd.out" 2>&1 </dev/null &
pid=$!
fail() {
  echo "the print server did not start: $1 (see $root/log)" >&2
  kill -- -"$pid" 2>/dev/null || true
  exit 1
}
for _ in $(seq 1 100); do
  lpstat -r >/dev/null 2>&1 && break
  kill -0 "$pid" 2>/dev/null || fail "cupsd ended"
  sleep 0.05
done
lpstat -r >/dev/null 2>&1 || fail "no answer"
lpadmin -p likoton-pdf -E -v "file://$root/out/job.prn" -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd \
  >"$root/log/lpadmin.out" 2>&1 || fail "lpadmin refused the queue"
lpadmin -d likoton-pdf >/dev/null 2>&1 || fail "lpadmin refused the default"
echo "export CUPS_SERVER='$socket' LIKOTON_PRINT_OUTPUT='$root/out/job.prn'; print_server=$pid"
