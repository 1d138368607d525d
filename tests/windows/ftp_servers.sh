#!/usr/bin/env bash
# The FTP servers of the Windows end-to-end tests, on the Linux side: a Windows program under
# Wine cannot start a Linux program and keep its output, so CTest starts them before those
# tests (a fixture) and stops them afterwards.
#
#   ftp_servers.sh start DIR    two pyftpdlib servers on 127.0.0.1: the feed server (FTP,
#                               accounts kxmap and kxsite, homes DIR/feed/map and
#                               DIR/feed/site) and the centre's server (explicit FTPS with
#                               a new self-signed certificate for 127.0.0.1, the address
#                               also among its alternative DNS names, which Schannel
#                               matches; account centreweb, home
#                               DIR/www); writes DIR/servers.txt
#   ftp_servers.sh stop DIR     stops them
#
# servers.txt holds "feed PORT", "centre PORT", "ca FILE" (the certificate to trust) and
# "other-ca FILE" (one that is not the server's), or "skip REASON" when Debian's Python,
# pyftpdlib or openssl is missing; the tests then skip.
set -u
action="$1"
dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
server="$here/../e2e/ftp_server.py"

stop() {
  local name pid
  for name in feed centre; do
    [ -f "$dir/$name.pid" ] || continue
    pid="$(cat "$dir/$name.pid")"
    # Only the server itself: a server that died early may have left its number to another.
    case "$(ps -o args= -p "$pid" 2>/dev/null)" in
      *ftp_server.py*) kill "$pid" 2>/dev/null ;;
    esac
    rm -f "$dir/$name.pid"
  done
}

if [ "$action" = stop ]; then
  stop
  exit 0
fi

stop
rm -rf "$dir"
mkdir -p "$dir/feed/map" "$dir/feed/site" "$dir/www" "$dir/logs"
skip() {
  echo "skip $*" >"$dir/servers.txt"
  echo "ftp_servers: $*"
  exit 0
}
[ -x /usr/bin/python3 ] || skip "Debian's /usr/bin/python3 is not installed"
command -v openssl >/dev/null 2>&1 || skip "openssl is not installed"
for name in server other; do
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/$name-key.pem" -out "$dir/$name-cert.pem" \
    -days 2 -subj /CN=127.0.0.1 -addext "subjectAltName=DNS:127.0.0.1,IP:127.0.0.1" >"$dir/logs/openssl-$name.log" 2>&1 || skip "openssl could not make a certificate"
done
cat "$dir/server-key.pem" "$dir/server-cert.pem" >"$dir/server.pem"

# start NAME ARGS...: in a session of its own, every stream away from CTest's pipes.
start() {
  local name="$1"
  shift
  setsid /usr/bin/python3 "$server" "$@" --log "$dir/logs/$name.log" \
    >"$dir/logs/$name.out" 2>"$dir/logs/$name.err" </dev/null &
  echo $! >"$dir/$name.pid"
}
start feed --user kxmap MapPw-q7Zk41 "$dir/feed/map" --user kxsite SitePw-X9r2m8 "$dir/feed/site"
start centre --user centreweb CentrePw-J3d8v5 "$dir/www" --tls "$dir/server.pem"

port_of() {
  local name="$1"
  for _ in $(seq 1 100); do
    if grep -q '^SKIP' "$dir/logs/$name.out" 2>/dev/null; then
      stop
      skip "$(sed -n 's/^SKIP //p' "$dir/logs/$name.out")"
    fi
    local port
    port="$(sed -n 's/^PORT //p' "$dir/logs/$name.out" 2>/dev/null)"
    if [ -n "$port" ]; then
      echo "$port"
      return 0
    fi
    sleep 0.1
  done
  stop
  echo "ftp_servers: the $name server did not start:" >&2
  cat "$dir/logs/$name.err" >&2
  exit 1
}
feed="$(port_of feed)"
centre="$(port_of centre)"
{
  echo "feed $feed"
  echo "centre $centre"
  echo "ca $dir/server-cert.pem"
  echo "other-ca $dir/other-cert.pem"
} >"$dir/servers.txt"
echo "ftp_servers: feed server on port $feed, centre's server (FTPS) on port $centre"
