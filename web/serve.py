#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves the built page on this machine only (127.0.0.1), for a browser to open.

    web/serve.py build-web/web/site [port]

Port 0 (the default is 8014) takes any free one; the address is printed.
"""
import functools
import http.server
import sys
import threading

# Browsers compile WebAssembly while it streams in only when it comes as
# application/wasm; the others are set here too rather than taken from the
# machine's MIME table.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    "": "application/octet-stream",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if self.server.verbose:
            super().log_message(format, *args)


def start(site, port=0, verbose=False):
    """Starts serving `site` in a background thread; returns the server and its address."""
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Handler, directory=str(site)))
    server.verbose = verbose
    threading.Thread(target=server.serve_forever, daemon=True).start()
    host, bound = server.server_address[:2]
    return server, f"http://{host}:{bound}/"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8014
    try:
        server, address = start(sys.argv[1], port, verbose=True)
    except OSError as error:
        sys.exit(f"Cannot serve on 127.0.0.1:{port} ({error.strerror}); "
                 "choose another port with VIMRA_PORT.")
    print(f"Vimra2 i browseren: {address}  (Ctrl+C stopper)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
