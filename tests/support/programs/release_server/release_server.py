#!/usr/bin/env python3
"""A stand-in release service for the update tests: HTTPS on loopback addresses only.

    release_server.py --certificates <folder> --certificate <good|expired|wrong-name|self-signed>
                      --avoid-port <port> --work <folder> --addresses <a,b,...>

Listens on one port at each given loopback address (and ::1 when it can) with the chosen
certificate. The system chooses the port, so that servers of test runs side by side on one
machine never share one; a port taken at any of the addresses by another program is given up
for another, and so is <avoid-port>, where the tests' programs go when their test started no
server. Each request is answered from <work>/routes.json, read anew every time, which
maps a path with its query to a route:

    {"status": 200, "body": "text" | "body_file": "<path>", "location": "<Location>",
     "behaviour": "normal" | "close-mid-body" | "stall-body" | "stall-headers" | "throttle",
     "piece": <bytes per write when throttled>, "delay": <seconds between throttled writes>}

Unknown paths get a 404. Every request is logged, before it is answered, as one JSON line
in <work>/requests.log: the address it reached, its path and the headers the tests check.
<work>/ready appears once every address listens, holding the port's number and a newline.
"""

import argparse
import errno
import http.server
import json
import os
import socket
import ssl
import threading
import time

LOOPBACK = ("127.", "::1")
# Ports chosen before giving up: each is lost only to a program that took it at one of the
# other addresses in the moment between two binds.
PORT_ATTEMPTS = 100


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        self.request = self.server.tls.wrap_socket(self.request, server_side=True)
        super().setup()

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        work = self.server.work
        entry = {"address": self.server.server_address[0], "path": self.path,
                 "user_agent": self.headers.get("User-Agent", ""), "accept": self.headers.get("Accept", ""),
                 "api_version": self.headers.get("X-GitHub-Api-Version", "")}
        with self.server.log_lock, open(os.path.join(work, "requests.log"), "a") as log:
            log.write(json.dumps(entry) + "\n")
        try:
            with open(os.path.join(work, "routes.json")) as file:
                routes = json.load(file)
        except FileNotFoundError:
            routes = {}
        route = routes.get(self.path, {"status": 404, "body": "Not Found"})
        self.answer(route)

    def answer(self, route):
        behaviour = route.get("behaviour", "normal")
        if behaviour == "stall-headers":
            time.sleep(60)
            return
        if "body_file" in route:
            with open(route["body_file"], "rb") as file:
                body = file.read()
        else:
            body = route.get("body", "").encode()
        self.close_connection = True
        self.send_response(route.get("status", 200))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        if "location" in route:
            self.send_header("Location", route["location"])
        self.end_headers()
        if behaviour == "close-mid-body":
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.request.shutdown(socket.SHUT_RDWR)
        elif behaviour == "stall-body":
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            time.sleep(60)
        elif behaviour == "throttle":
            piece, delay = route.get("piece", 4096), route.get("delay", 0.01)
            for start in range(0, len(body), piece):
                self.wfile.write(body[start:start + piece])
                self.wfile.flush()
                time.sleep(delay)
        else:
            self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # refused handshakes and dropped connections are what many tests do


class PortTaken(Exception):
    pass


def listen(address, port):
    """A server listening at address:port (port 0: one the system chooses)."""
    Server.address_family = socket.AF_INET6 if ":" in address else socket.AF_INET
    try:
        return Server((address, port), Handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            raise PortTaken() from error
        raise


def listen_everywhere(addresses, avoid_port):
    """Servers on one port at every address and at ::1 when this machine has it."""
    servers = []
    try:
        first = listen(addresses[0], 0)
        servers.append(first)
        port = first.server_address[1]
        if port == avoid_port:
            raise PortTaken()
        for address in addresses[1:]:
            servers.append(listen(address, port))
        try:
            servers.append(listen("::1", port))
        except OSError:
            pass  # no IPv6 loopback here: "localhost" then reaches 127.0.0.1
        return servers, port
    except BaseException:
        for server in servers:
            server.server_close()
        raise


def main():
    parser = argparse.ArgumentParser()
    for name in ("--certificates", "--certificate", "--avoid-port", "--work", "--addresses"):
        parser.add_argument(name, required=True)
    arguments = parser.parse_args()
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(os.path.join(arguments.certificates, arguments.certificate + ".pem"),
                        os.path.join(arguments.certificates, arguments.certificate + ".key"))
    log_lock = threading.Lock()
    addresses = arguments.addresses.split(",")
    if not all(address.startswith(LOOPBACK) for address in addresses):
        raise SystemExit("the release server listens on loopback addresses only")
    for _ in range(PORT_ATTEMPTS):
        try:
            servers, port = listen_everywhere(addresses, int(arguments.avoid_port))
            break
        except PortTaken:
            continue
    else:
        raise SystemExit(f"no port was free at all of {arguments.addresses} in {PORT_ATTEMPTS} attempts")
    for server in servers:
        server.tls, server.work, server.log_lock = tls, arguments.work, log_lock
        threading.Thread(target=server.serve_forever, daemon=True).start()
    ready = os.path.join(arguments.work, "ready")
    with open(ready + ".new", "w") as file:
        file.write(f"{port}\n")
    os.replace(ready + ".new", ready)
    threading.Event().wait()


if __name__ == "__main__":
    main()
