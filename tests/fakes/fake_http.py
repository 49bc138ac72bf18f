"""What our fake HTTP services share: a threaded server on a loopback port chosen at
run time (HTTPS with the certificate of fake_tls when a work folder is given for it),
and the start of a set of them: each served on its own thread, their ports written to
work/ports once all listen ("PORT PORT ...", written whole), then serving until the
process is stopped.
"""

import http.server
import os
import threading

from fake_tls import server_context


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a refused handshake or a client that went away


def loopback_server(handler, tls_work=None):
    """A server of handler on 127.0.0.1; with tls_work, HTTPS with that folder's certificate."""
    server = Server(("127.0.0.1", 0), handler)
    if tls_work is not None:
        server.socket = server_context(tls_work).wrap_socket(server.socket, server_side=True)
    return server


def serve(work, servers):
    """Serves every server on its own thread and writes their ports to work/ports; returns
    when the process is interrupted."""
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    ports = os.path.join(work, "ports")
    with open(ports + ".tmp", "w") as f:
        f.write(" ".join(str(server.server_address[1]) for server in servers) + "\n")
    os.replace(ports + ".tmp", ports)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    return 0
