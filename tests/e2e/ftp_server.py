#!/usr/bin/python3
"""A small FTP server on 127.0.0.1 for the upload tests, with optional explicit FTPS and
faults chosen by flag. Prints "PORT <n>" on stdout once it accepts connections, or
"SKIP <reason>" and exits 3 when pyftpdlib is not installed.

  ftp_server.py --user NAME PASSWORD HOME [--user ...] [--tls CERT_AND_KEY.pem]
                [--log COMMANDS.log] [--fault FAULT ...] [--fault-file FILE]
                [--fault-after BYTES] [--trickle-rate BYTES_PER_SECOND]
                [--slow-seconds SECONDS]

Faults (--fault may be repeated):
  drop            reset the data connection after --fault-after bytes of an upload
  stall           stop reading an upload after --fault-after bytes
  trickle         read uploads at --trickle-rate bytes a second
  refuse-login    refuse every password
  refuse-rnto     refuse every rename
  no-rename-over  refuse a rename onto an existing file
  slow-refuse-after-park
                  with no-rename-over: once the old file has been moved aside, answer the
                  rename of the upload into place with a refusal after --slow-seconds
  disk-full       keep a few bytes of an upload, then refuse it with 552
  full-after-transfer
                  take the whole upload, then answer its end with 452 instead of 226
  truncate        keep half of each upload and report success
  no-size, no-mlsd, no-list   answer SIZE, MLSD or LIST as an unknown command
  wordy-size      answer SIZE with the size followed by a word ("213 20000 bytes")
  rnto-preliminary
                  answer a rename with a preliminary 150, then refuse it with 553
  rnto-pending    answer a rename with 350 (more information needed) and leave it undone
With --fault-file the faults named in FILE (blank-separated) apply as well, read afresh at
every command and every data connection, so a test can take a fault away between runs.
"""

import argparse
import logging
import os
import random
import socket
import struct
import sys
import time

try:
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler
    from pyftpdlib.servers import FTPServer
except ImportError as err:
    print("SKIP pyftpdlib is not installed for /usr/bin/python3 (%s)" % err, flush=True)
    sys.exit(3)


def free_port_range(count):
    """A run of |count| loopback ports that are free right now, for passive data."""
    for _ in range(200):
        base = random.randint(20000, 60000 - count)
        socks = []
        try:
            for port in range(base, base + count):
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                socks.append(s)
                s.bind(("127.0.0.1", port))
            return list(range(base, base + count))
        except OSError:
            continue
        finally:
            for s in socks:
                s.close()
    raise SystemExit("no free passive port range")


FAULTS = ["drop", "stall", "trickle", "refuse-login", "refuse-rnto", "no-rename-over",
          "slow-refuse-after-park", "disk-full", "truncate", "no-size", "no-mlsd", "no-list",
          "wordy-size", "rnto-preliminary", "rnto-pending", "full-after-transfer"]


def fault_reader(fixed, fault_file):
    """A function giving the faults in force right now."""
    def faults():
        current = set(fixed)
        if fault_file:
            try:
                with open(fault_file) as f:
                    current.update(f.read().split())
            except OSError:
                pass
        return current
    return faults


def make_dtp(base, faults, after, rate):
    class FaultyDTP(base):
        def __init__(self, sock, cmd_channel):
            self._faults = faults()
            self._trickle = "trickle" in self._faults
            self._wakeup = None
            super().__init__(sock, cmd_channel)
            if self._trickle:
                # Small reads, each followed by a pause, give an even rate.
                self.ac_in_buffer_size = max(1, rate // 10)

        def handle_read(self):
            super().handle_read()
            if self._closed or not self.receive:
                return
            if "drop" in self._faults and self.tot_bytes_received > after:
                # Reset rather than close cleanly: the client's next send fails at once.
                self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self._resp = ("426 Connection closed; transfer aborted.", logging.warning)
                self.close()
            elif self._trickle and not self.transfer_finished:
                self.del_channel()
                self._wakeup = self.ioloop.call_later(
                    self.ac_in_buffer_size / float(rate), self._wake, _errback=self.handle_error)

        handle_read_event = handle_read

        def _wake(self):
            self._wakeup = None
            if not self._closed:
                self.add_channel(events=self.ioloop.READ)

        def close(self):
            if self._wakeup is not None and not self._wakeup.cancelled:
                self._wakeup.cancel()
            self._wakeup = None
            if ("full-after-transfer" in self._faults and self.receive and self._resp
                    and self._resp[0].startswith("226")):
                self._resp = ("452 Insufficient storage space in system.", logging.warning)
            super().close()

        def readable(self):
            if "stall" in self._faults and self.receive and self.tot_bytes_received > after:
                return False
            return super().readable()

    return FaultyDTP


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", nargs=3, action="append", default=[], metavar=("NAME", "PASSWORD", "HOME"))
    parser.add_argument("--tls", metavar="PEM")
    parser.add_argument("--log", metavar="FILE")
    parser.add_argument("--fault", choices=FAULTS, action="append", default=[])
    parser.add_argument("--fault-file", metavar="FILE")
    parser.add_argument("--fault-after", type=int, default=256 * 1024)
    parser.add_argument("--trickle-rate", type=int, default=300)
    parser.add_argument("--slow-seconds", type=float, default=3)
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)

    authorizer = DummyAuthorizer()
    for name, password, home in args.user:
        authorizer.add_user(name, password, home, perm="elradfmwMT")

    base_handler, base_dtp = FTPHandler, DTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class HandshakeSafeDTP(TLS_DTPHandler):
            # pyftpdlib 1.5.7 stops reading the data socket in the middle of the TLS
            # handshake and the transfer never starts.
            def readable(self):
                return self._ssl_accepting or super().readable()

        base_handler, base_dtp = TLS_FTPHandler, HandshakeSafeDTP

    log_path = args.log
    faults = fault_reader(args.fault, args.fault_file)
    unknown = {"no-size": "SIZE", "no-mlsd": "MLSD", "no-list": "LIST"}

    class Handler(base_handler):
        def pre_process_command(self, line, cmd, arg):
            if log_path:
                with open(log_path, "a") as log:
                    log.write("%s %s\n" % (cmd, "****" if cmd == "PASS" else arg))
            now = faults()
            if any(f in now and unknown[f] == cmd for f in unknown):
                self.respond('500 Command "%s" not understood.' % cmd)
                return None
            if "wordy-size" in now and cmd == "SIZE":
                path = self.fs.ftp2fs(self.fs.ftpnorm(arg))
                if self.fs.isfile(path):
                    self.respond("213 %d bytes" % self.fs.getsize(path))
                    return None
            return super().pre_process_command(line, cmd, arg)

        def ftp_PASS(self, line):
            if "refuse-login" in faults():
                self.respond("530 Authentication failed.")
                return None
            return super().ftp_PASS(line)

        parked = False

        def ftp_RNTO(self, path):
            now = faults()
            if ("slow-refuse-after-park" in now and Handler.parked and self._rnfr
                    and self._rnfr.endswith(".part")):
                # Blocks the whole server, which is the point: the client gives up first.
                time.sleep(args.slow_seconds)
                self._rnfr = None
                self.respond("553 Rename refused.")
                return None
            if "rnto-preliminary" in now:
                self._rnfr = None
                self.respond("150 Working on it.")
                self.respond("553 Rename failed.")
                return None
            if "rnto-pending" in now:
                self._rnfr = None
                self.respond("350 Pending further information.")
                return None
            if "refuse-rnto" in now or ("no-rename-over" in now and self.fs.lexists(path)):
                self._rnfr = None
                self.respond("553 Rename refused.")
                return None
            if path.endswith(".old"):
                Handler.parked = True
            return super().ftp_RNTO(path)

        def ftp_STOR(self, file, mode="w"):
            if "disk-full" in faults():
                # What a full disk leaves: a few bytes, then the refusal.
                with open(file, "wb") as partial:
                    partial.write(b"partial")
                self.respond("552 Requested file action aborted: exceeded storage allocation.")
                return None
            return super().ftp_STOR(file, mode)

        def on_file_received(self, file):
            if "truncate" in faults():
                # A server that reports success but kept only part of the file.
                os.truncate(file, os.path.getsize(file) // 2)

    Handler.authorizer = authorizer
    Handler.dtp_handler = make_dtp(base_dtp, faults, args.fault_after, max(1, args.trickle_rate))
    Handler.passive_ports = free_port_range(16)
    Handler.permit_foreign_addresses = False
    Handler.auth_failed_timeout = 0.1
    if args.tls:
        Handler.certfile = args.tls
        Handler.tls_control_required = True
        Handler.tls_data_required = True

    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(timeout=0.2, handle_exit=True)


if __name__ == "__main__":
    main()
