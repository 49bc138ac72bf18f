#!/usr/bin/env python3
"""A data service of our own for the download tests: the settings file, the two
providers' authentication pages and the data folders, over HTTPS and plain HTTP on
loopback ports chosen at run time.

  fake_data_service.py --work DIR --files DIR [--settei FILE] [--wrong-ca]
                       [--flaky NAME]... [--broken NAME]... [--cut NAME]... [--html NAME]...

DIR (work) receives at start:
  ca.pem         the CA the clients are to trust (made here with openssl, never kept)
  ports          "HTTPS_PORT HTTP_PORT" once both servers listen
  requests.jsonl one JSON object per request received: scheme, method, path, version,
                 headers, body length

--files: the archives of the data folders, served by file name.
--settei: the settings file as UTF-8 text, "{HOST}" standing for 127.0.0.1:HTTPS_PORT;
          sent in Shift_JIS. Default: one made from the files (see default_settei).
--wrong-ca: the server's certificate comes from another CA than ca.pem.
--flaky NAME: the file fails (500) three times, then is served.
--broken NAME: the file always fails (500).
--cut NAME: the answer announces the whole file and ends in the middle.
--html NAME: a 200 answer holding an HTML error page instead of the file.
--account P:KIND:USER:PASSWORD: replaces the account of provider P (b or n) and KIND
          (member or guest).

Accounts (user:password): BIGLOBE member bmember:bpass, guest bguest:gpass;
@nifty member nmember:npass, guest nguest:gpass.
Pages: /keibaguest/settei/settei.txt (no account); /auth/biglobe (member: the frame
page; guest: 403; else 401); /auth/nifty (member: the frame page; guest: a 200 page;
else 401); /data/{guest|member}/{b|n}/.../NAME (basic authentication of that provider
and membership; the n folders take POST only); /redirect/HOST/REST answers 307 to
https://HOST:HTTPS_PORT/REST (HOST 127.0.0.1 or localhost: the same server under
another name).
"""

import argparse
import base64
import http.server
import json
import os
import socket
import sys
import threading

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from fake_http import loopback_server, serve  # noqa: E402
from fake_tls import make_certificates  # noqa: E402

ACCOUNTS = {
    ("b", "member"): ("bmember", "bpass"),
    ("b", "guest"): ("bguest", "gpass"),
    ("n", "member"): ("nmember", "npass"),
    ("n", "guest"): ("nguest", "gpass"),
}

FRAME_PAGE = ("<html><head><title>認証</title></head><body>"
              "このページにはフレームが使用されていますが、お使いのブラウザではサポートされていません。"
              "</body></html>")
NIFTY_GUEST_PAGE = "<html><body>status 200: ゲストとしてご利用いただけます</body></html>"


def default_settei(files):
    names = sorted(os.listdir(files))
    comments = [n for n in names if n.startswith("mb")]
    days = [n for n in names if n.startswith(("hb", "hz"))]
    sunday = [n for n in names if n.startswith("sd")]
    lines = [
        "[SITE_AUTH]", "URLB={HOST}/auth/biglobe", "URLN={HOST}/auth/nifty",
        "[SITE_DATA_GUEST]", "URLB={HOST}/data/guest/b", "URLN={HOST}/data/guest/n",
        "[SITE_DATA_MEMBER]", "URLB={HOST}/data/member/b", "URLN={HOST}/data/member/n",
        "[COMMENT_SYUTSUBA]", "PATHB=/comment/,/comment/", "PATHN=/comment/,/comment/", "PRICE=100,80",
    ]
    lines += ["FILE=" + n for n in comments]
    lines += ["[SYUTSUBA+KYOUSOUBA_ALL]", "PATHB=/day/,/day/", "PATHN=/day/,/day/", "PRICE=300,250"]
    lines += ["FILE=" + n for n in days]
    lines += ["FILE=../kakin.log", "FILE=sub/hb000000.lzh"]
    lines += ["[SUNDBL_SYUTSUBA+KYOUSOUBA]", "PATHB=/sunday/,/sunday/", "PATHN=/sunday/,/sunday/",
              "PRICE=400,350"]
    lines += ["FILE=" + n for n in days[:1] + sunday]
    return "\r\n".join(lines) + "\r\n"


class Service:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.failures = {}
        self.log = open(os.path.join(args.work, "requests.jsonl"), "a", encoding="utf-8")
        self.https_port = 0

    def record(self, entry):
        with self.lock:
            self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
            self.log.flush()

    def settei(self):
        if self.args.settei:
            with open(self.args.settei, encoding="utf-8") as f:
                text = f.read()
        else:
            text = default_settei(self.args.files)
        return text.replace("{HOST}", "127.0.0.1:%d" % self.https_port).encode("shift_jis")

    def fail_count(self, name):
        with self.lock:
            self.failures[name] = self.failures.get(name, 0) + 1
            return self.failures[name]


def make_handler(service, scheme):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def credentials(self):
            value = self.headers.get("Authorization", "")
            if not value.startswith("Basic "):
                return None
            try:
                user, _, password = base64.b64decode(value[6:]).decode("utf-8").partition(":")
            except Exception:
                return None
            return user, password

        def answer(self, status, body=b"", content_type="text/html", extra=None):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            for k, v in (extra or {}).items():
                self.send_header(k, v)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)
            self.close_connection = True

        def handle_any(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            if length:
                self.rfile.read(length)
            service.record({
                "scheme": scheme, "method": self.command, "path": self.path,
                "version": self.request_version,
                "headers": {k: v for k, v in self.headers.items()},
                "body_length": length,
            })
            path = self.path.split("?", 1)[0]
            if path == "/keibaguest/settei/settei.txt":
                return self.answer(200, service.settei(), "text/plain")
            if path in ("/auth/biglobe", "/auth/nifty"):
                return self.auth(path.endswith("nifty"))
            parts = path.split("/")
            if len(parts) >= 4 and parts[1] == "redirect" and parts[2] in ("127.0.0.1", "localhost"):
                location = "https://%s:%d/%s" % (parts[2], service.https_port, "/".join(parts[3:]))
                return self.answer(307, b"<html>moved</html>", extra={"Location": location})
            if len(parts) >= 5 and parts[1] == "data":
                return self.data(parts[2], parts[3], parts[-1])
            return self.answer(404, b"<html>not found</html>")

        def auth(self, nifty):
            provider = "n" if nifty else "b"
            cred = self.credentials()
            if cred == ACCOUNTS[(provider, "member")]:
                return self.answer(200, FRAME_PAGE.encode("shift_jis"))
            if cred == ACCOUNTS[(provider, "guest")]:
                if nifty:
                    return self.answer(200, NIFTY_GUEST_PAGE.encode("shift_jis"))
                return self.answer(403, b"<html>Forbidden</html>")
            return self.answer(401, b"<html>Unauthorized</html>",
                               extra={"WWW-Authenticate": 'Basic realm="provider"'})

        def data(self, membership, provider, name):
            if (provider, membership) not in ACCOUNTS:
                return self.answer(404, b"<html>not found</html>")
            if self.credentials() != ACCOUNTS[(provider, membership)]:
                return self.answer(401, b"<html>Unauthorized</html>",
                                   extra={"WWW-Authenticate": 'Basic realm="data"'})
            if provider == "n" and self.command != "POST":
                return self.answer(405, b"<html>POST only</html>")
            a = service.args
            if name in a.broken or (name in a.flaky and service.fail_count(name) <= 3):
                return self.answer(500, b"<html>Internal Server Error</html>")
            if name in a.html:
                return self.answer(200, b"<html><body>Service temporarily unavailable</body></html>")
            file_path = os.path.join(a.files, name)
            if "/" in name or name in (".", "..") or not os.path.isfile(file_path):
                return self.answer(404, b"<html>not found</html>")
            with open(file_path, "rb") as f:
                body = f.read()
            if name in a.cut:
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return None
            return self.answer(200, body, "application/octet-stream")

        do_GET = handle_any
        do_POST = handle_any
        do_HEAD = handle_any

    return Handler


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--work", required=True)
    p.add_argument("--files", required=True)
    p.add_argument("--settei")
    p.add_argument("--wrong-ca", action="store_true")
    for name in ("flaky", "broken", "cut", "html"):
        p.add_argument("--" + name, action="append", default=[])
    p.add_argument("--account", action="append", default=[])
    args = p.parse_args()
    for account in args.account:
        provider, kind, user, password = account.split(":", 3)
        ACCOUNTS[(provider, kind)] = (user, password)
    os.makedirs(args.work, exist_ok=True)
    make_certificates(args.work, args.wrong_ca)

    service = Service(args)
    https = loopback_server(make_handler(service, "https"), args.work)
    plain = loopback_server(make_handler(service, "http"))
    service.https_port = https.server_address[1]
    return serve(args.work, [https, plain])


if __name__ == "__main__":
    sys.exit(main())
