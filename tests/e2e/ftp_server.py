#!/usr/bin/python3
"""A small FTP server on 127.0.0.1 for the upload tests, with optional explicit FTPS and
faults chosen by flag. Prints "PORT <n>" on stdout once it accepts connections, or
"SKIP <reason>" and exits 3 when pyftpdlib is not installed.

  ftp_server.py --user NAME PASSWORD HOME [--user ...] [--tls CERT_AND_KEY.pem]
                [--log COMMANDS.log] [--fault drop|stall|refuse-rnto|no-rename-over|disk-full|truncate]
                [--fault-after BYTES]
"""

import argparse
import logging
import os
import random
import socket
import struct
import sys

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


def make_dtp(base, fault, after):
    class FaultyDTP(base):
        def handle_read(self):
            super().handle_read()
            if fault == "drop" and self.receive and self.tot_bytes_received > after and not self._closed:
                # Reset rather than close cleanly: the client's next send fails at once.
                self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self._resp = ("426 Connection closed; transfer aborted.", logging.warning)
                self.close()

        handle_read_event = handle_read

        def readable(self):
            if fault == "stall" and self.receive and self.tot_bytes_received > after:
                return False
            return super().readable()

    return FaultyDTP


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", nargs=3, action="append", default=[], metavar=("NAME", "PASSWORD", "HOME"))
    parser.add_argument("--tls", metavar="PEM")
    parser.add_argument("--log", metavar="FILE")
    parser.add_argument("--fault", choices=["drop", "stall", "refuse-rnto", "no-rename-over", "disk-full", "truncate"])
    parser.add_argument("--fault-after", type=int, default=256 * 1024)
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
    fault = args.fault

    class Handler(base_handler):
        def pre_process_command(self, line, cmd, arg):
            if log_path:
                with open(log_path, "a") as log:
                    log.write("%s %s\n" % (cmd, "****" if cmd == "PASS" else arg))
            return super().pre_process_command(line, cmd, arg)

        def ftp_RNTO(self, path):
            if fault == "refuse-rnto" or (fault == "no-rename-over" and self.fs.lexists(path)):
                self._rnfr = None
                self.respond("553 Rename refused.")
                return None
            return super().ftp_RNTO(path)

        def ftp_STOR(self, file, mode="w"):
            if fault == "disk-full":
                # What a full disk leaves: a few bytes, then the refusal.
                with open(file, "wb") as partial:
                    partial.write(b"partial")
                self.respond("552 Requested file action aborted: exceeded storage allocation.")
                return None
            return super().ftp_STOR(file, mode)

        def on_file_received(self, file):
            if fault == "truncate":
                # A server that reports success but kept only part of the file.
                os.truncate(file, os.path.getsize(file) // 2)

    Handler.authorizer = authorizer
    Handler.dtp_handler = make_dtp(base_dtp, fault, args.fault_after) if fault in ("drop", "stall") else base_dtp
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
