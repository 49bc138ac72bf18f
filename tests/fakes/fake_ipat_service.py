#!/usr/bin/env python3
"""The two IPAT servers of our own for the IPAT tests: the member server (login,
balance, voting) and the information server (odds), each on a loopback port chosen
at run time, HTTPS with a test CA made at start (--plain: both plain HTTP).

  fake_ipat_service.py --work DIR [--plain] [--runners N] [--seed S] [--scratched LIST]
                       [--mode JSON] [--inet-id X] [--subscriber X] [--pin X] [--pars X]

DIR (work) receives at start:
  ca.pem          the CA the clients are to trust (not written with --plain)
  odds.json       the odds every odds page carries, as the page parsers read them (below)
  ports           "MEMBER_PORT INFORMATION_PORT" once both servers listen
and while running:
  requests.jsonl  one JSON object per request: server ("member" / "information"),
                  scheme, method, path, version, headers, cookie (the Cookie header),
                  body (the raw body, Latin-1), body_base64 (the same bytes in base64),
                  form ([name, value] pairs in the order sent, values URL-decoded as
                  UTF-8 for reading; an empty segment between two "&" is ["", ""]),
                  form_bytes (the same pairs with each value's decoded bytes as Latin-1,
                  one character a byte: what a Shift_JIS value came as, losslessly),
                  client_port, page (what was answered), refused (why a request was not
                  served as asked, when it was not)
  votes.jsonl     one JSON object per vote the member server took (pw_070_i.cgi):
                  t, s, l, entries (the 50 entries), answer (the vote mode)

The account: INET-ID "AB12CD34", subscriber number "31415926", PIN "8642", P-ARS
number "9753" (the flags replace them).

Scenario: the start mode (--mode, a JSON object) with DIR/mode.json laid over it, the
file read again on every request, so a test changes the scenario without a restart.
Keys (defaults first):
  balance     "normal" | "notice": pw_020_i.cgi g=080 answers the notice page
              ("IPATお知らせ", hidden u) before the menu, which g=021 gives
  limit       50000: the purchase limit the menu page shows ("50,000円"); a text is
              shown as it stands (a page whose limit is no amount)
  vote        "accepted" | "rejected" ("初期画面から") | "cancelled" ("取り消し", EUC-JP) |
              "limit" ("購入限度額を超えました") | "unknown" (none of these) |
              "drop" (the vote is taken and logged, then the connection closes unanswered)
  voteMenu    "normal" | "noU": pw_020_i.cgi g=010 p=Mnu02 answers the vote menu
              without its hidden u
  script      "normal" | "traversal" | "oddchars" | "none": the script paths the
              confirmation page names (hostile ones for the client's path check)
  outOfHours  []: any of "member" (front page and pw_020_i.cgi), "front", "menu"
              (pw_020_i.cgi only), "information" (login.html); such pages say "時間"
              and are EUC-JP
  login       "normal" | "empty": login.html with an empty body
  infoMenu    "normal" | "busy" ("混雑") | "none" (no "IPAT情報メインメニュー")
  race        "": when set, the 6 characters meeting code + race code every odds
              request must name
  fail        []: paths ("pw_020_i.cgi", "login.html", "p/s", ...) answered with
              503 and a short error page (an HTTP failure of the client)
  failPages   []: odds page codes ("Owi01", ...) whose requests are answered like
              fail: a fetch that breaks off half-way
  delay       {}: path -> milliseconds the answer waits before it is sent (a slow
              server, for the client's idle hook and its cancel)
  redirect    false: true: "/" answers 302 to "/index.html", which is the front page
  encoding    {}: page name -> "shift_jis" | "euc-jp" | "iso-2022-jp"; page names are
              the odds page codes Ota01, Oum01, Owi01, Out01, Osa01, Ost01 (defaults
              shift_jis, euc-jp, iso-2022-jp, shift_jis, euc-jp, shift_jis), "login",
              "infoMenu", "front", "pw_080", "menu", "notice", "voteMenu", "confirm",
              "vote" (default shift_jis; the vote answer euc-jp)

Member server (every path below its root):
  GET  /                 front page: hidden uh, Set-Cookie IPATSESSION
  POST pw_080_i.cgi      inetid, uh (front page), g=010: a page with a new uh, and
                         Set-Cookie IPATAUTH
  POST pw_020_i.cgi      g=080 with i, p, r, inetid, u (= i+p+r), uh (pw_080's): the menu
                         page with the purchase limit ("購入限度額" twice, the amount
                         between "&nbsp;&nbsp;" and "</p>"), or the notice page;
                         g=021 with i, p, r, inetid, u (the notice's), uh: the menu page;
                         g=010 p=Mnu02 with inetid, uh (front page): the vote menu with
                         a hidden u
  POST pw_060_i.cgi      g=050 with inetid, t, uh (front page), u (vote menu's), 01-50: the
                         confirmation page ("合計金額", onLoad="init();", </HEAD>,
                         tmpl/images/logo.jpg, the two scripts tmpl/000_2612.js and
                         tmpl/060_2612.js)
  GET  tmpl/000_2612.js  a script with href=" links; tmpl/060_2612.js one naming
                         "pw_070_i.cgi"
  POST pw_070_i.cgi      g=060 with inetid, i, p, r, t, uh (front page), u (= i+p+r),
                         s = l = the total stake, 01-50: the vote answer of the mode
  Every request but "/" and the scripts must carry IPATSESSION (pw_020 g=080/g=021 also
  IPATAUTH), the right hidden values and the account; else the answer is the start-over
  page ("初期画面からやり直してください。", refused: cookie / uh / u / account / form).
  Entries that are no vote (see entry_is_valid; rows "0" only after the last entry), or
  s / l other than the sum of their stakes, get "投票内容に誤りがあります。" (refused:
  entries) and are not taken.

Information server:
  GET  login.html        the login page, Set-Cookie INFOSESSION
  POST p/s g=Mnu02 i=INET-ID
                         "IPAT情報メインメニュー" with <input type="hidden" name="w" ...>
  POST p/s w, j (meeting code + page code), s (meeting code + race code + horse code,
       "0" for the four fixed pages), g (page code), c ("1", Ost01: the axis position)
                         the odds page; a request with a w the session was not given
                         or that names no page of this race gets a page without a
                         table (refused: w / odds-form)

The race: N runners (default 18), odds from the seed (default 1); scratched horses
(default: one, chosen by the seed; --scratched "" for none) show "取消" in every cell
of theirs; a few cells are empty or "----" (no odds). Grids come in blocks of six
columns, each block with its own head row.

odds.json: {"runners", "seed", "scratched", "Ota01": {"win", "placeLower",
"placeUpper"} (lists by horse - 1), "Oum01": N x N, "Owi01": {"lower", "upper"},
"Out01": N x N, "Osa01": {"AXIS": N x N}, "Ost01": {"AXIS_POSITION": N x N}}: tenths,
-1 no odds, -2 scratched; table[first - 1][second - 1] as the parsers of src/ipat fill
it from that page (pair tables symmetric, ordered ones not).
"""

import argparse
import base64
import hashlib
import http.server
import json
import os
import secrets
import socket
import sys
import threading
import time
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from fake_http import loopback_server, serve  # noqa: E402
from fake_tls import make_certificates  # noqa: E402

PAGE_CODES = ("Ota01", "Oum01", "Owi01", "Out01", "Osa01", "Ost01")
DEFAULT_ENCODING = {"Ota01": "shift_jis", "Oum01": "euc-jp", "Owi01": "iso-2022-jp",
                    "Out01": "shift_jis", "Osa01": "euc-jp", "Ost01": "shift_jis",
                    "vote": "euc-jp"}
CODECS = {"shift_jis": ("cp932", "Shift_JIS"), "euc-jp": ("euc_jp", "EUC-JP"),
          "iso-2022-jp": ("iso2022_jp", "ISO-2022-JP")}
CODE_CHARS = "123456789abcdefghi"
BLOCK = 6
NAMES = ["ソラノカケハシ", "ミナモノヒカリ", "カゼノウタ", "ハルカゼボーイ", "ユキノマイ",
         "アカツキノホシ", "シオサイ", "モリノコエ", "ツキミソウ", "ヒノデオー", "ナギサノキミ",
         "コガネムシ", "アオイソラ", "ヨゾラノオト", "ミチシルベ", "ハナノミチ", "イナズマボルト",
         "トワノネガイ"]
START_OVER = "初期画面からやり直してください。"


# ---------------------------------------------------------------- the race and its odds

class Race:
    """The odds of one race, the same on every page that shows a combination."""

    def __init__(self, runners, seed, scratched):
        self.runners = runners
        self.seed = seed
        self.scratched = set(scratched)

    def draw(self, *key):
        """A number in [0, 1) from the seed and the key."""
        text = "%d|%s" % (self.seed, "|".join(str(k) for k in key))
        return int.from_bytes(hashlib.sha256(text.encode()).digest()[:8], "big") / 2.0 ** 64

    def tenths(self, low, high, *key):
        return int(round(low * (high / low) ** self.draw(*key)))

    def missing(self, *key):
        """About one cell in 25 has no odds; its text then is empty or "----"."""
        return self.draw("missing", *key) < 0.04

    def cell(self, value, horses, *key):
        """(text, tenths as read back) of one odds cell."""
        if self.scratched & set(horses):
            return "取消", -2
        if self.missing(*key):
            return ("----" if self.draw("dash", *key) < 0.5 else ""), -1
        return format_odds(value), value

    def win(self, h):
        return self.cell(self.tenths(12, 15000, "win", h), [h], "win", h)

    def place(self, h):
        win = self.tenths(12, 15000, "win", h)
        lower = max(10, int(win * (0.15 + 0.2 * self.draw("place", h))))
        upper = lower + max(1, int(lower * (0.2 + 0.8 * self.draw("place-upper", h))))
        return (self.cell(lower, [h], "place-lower", h), self.cell(upper, [h], "place-upper", h))

    def quinella(self, a, b):
        a, b = sorted((a, b))
        return self.cell(self.tenths(30, 60000, "quinella", a, b), [a, b], "quinella", a, b)

    def wide(self, a, b):
        a, b = sorted((a, b))
        quinella = self.tenths(30, 60000, "quinella", a, b)
        lower = max(11, int(quinella * (0.25 + 0.2 * self.draw("wide", a, b))))
        upper = lower + max(1, int(lower * (0.2 + 0.8 * self.draw("wide-upper", a, b))))
        return (self.cell(lower, [a, b], "wide-lower", a, b), self.cell(upper, [a, b], "wide-upper", a, b))

    def exacta(self, first, second):
        return self.cell(self.tenths(50, 120000, "exacta", first, second), [first, second],
                         "exacta", first, second)

    def trio(self, a, b, c):
        a, b, c = sorted((a, b, c))
        return self.cell(self.tenths(100, 500000, "trio", a, b, c), [a, b, c], "trio", a, b, c)

    def trifecta(self, first, second, third):
        return self.cell(self.tenths(500, 3000000, "trifecta", first, second, third),
                         [first, second, third], "trifecta", first, second, third)

    def horses(self):
        return list(range(1, self.runners + 1))

    def others(self, axis):
        return [h for h in self.horses() if h != axis]

    def trifecta_slot(self, axis, position, x, y):
        """The trifecta with the axis at its position and x before y in the other two."""
        order = [x, y]
        order.insert(position - 1, axis)
        return self.trifecta(*order)

    # What each page shows, as the parsers read it back.

    def empty_table(self):
        return [[-1] * self.runners for _ in range(self.runners)]

    def expected(self):
        n = self.runners
        out = {"runners": n, "seed": self.seed, "scratched": sorted(self.scratched)}
        wins = [self.win(h)[1] for h in self.horses()]
        places = [self.place(h) for h in self.horses()]
        out["Ota01"] = {"win": [-2 if h in self.scratched else wins[h - 1] for h in self.horses()],
                        "placeLower": [-2 if h in self.scratched else places[h - 1][0][1] for h in self.horses()],
                        "placeUpper": [-2 if h in self.scratched else places[h - 1][1][1] for h in self.horses()]}
        quinella, lower, upper, exacta = (self.empty_table() for _ in range(4))
        for a in self.horses():
            for b in self.horses():
                if a == b:
                    continue
                quinella[a - 1][b - 1] = self.quinella(a, b)[1]
                w = self.wide(a, b)
                lower[a - 1][b - 1], upper[a - 1][b - 1] = w[0][1], w[1][1]
                exacta[a - 1][b - 1] = self.exacta(a, b)[1]
        out["Oum01"] = quinella
        out["Owi01"] = {"lower": lower, "upper": upper}
        out["Out01"] = exacta
        out["Osa01"] = {}
        out["Ost01"] = {}
        for axis in self.horses():
            trio = self.empty_table()
            for b in self.others(axis):
                for c in self.others(axis):
                    if b != c:
                        trio[b - 1][c - 1] = self.trio(axis, b, c)[1]
            out["Osa01"][str(axis)] = trio
            for position in (1, 2, 3):
                slot = self.empty_table()
                for x in self.others(axis):
                    for y in self.others(axis):
                        if x != y:
                            slot[x - 1][y - 1] = self.trifecta_slot(axis, position, x, y)[1]
                out["Ost01"]["%d_%d" % (axis, position)] = slot
        return out


def format_odds(tenths):
    return "{:,}.{}".format(tenths // 10, tenths % 10)


def blocks(columns):
    return [columns[i:i + BLOCK] for i in range(0, len(columns), BLOCK)]


def odds_td(text):
    return '<TD class="odds">%s</TD>' % text


def win_place_table(race):
    lines = ['<TR class="titlerow"><TH>馬番</TH><TH>馬名</TH><TH>単勝</TH><TH colspan="2">複勝</TH></TR>']
    for h in race.horses():
        if h in race.scratched:
            cells = ["取消"] * 3
        else:
            lower, upper = race.place(h)
            cells = [race.win(h)[0], lower[0], upper[0]]
        lines.append('<TR class="bgccffcc"><TH class="bgccffcc">%d</TH><TD class="name">%s</TD>%s</TR>'
                     % (h, NAMES[(h - 1) % len(NAMES)], "".join(odds_td(c) for c in cells)))
    return lines


def pair_grid(race, horses, empty_cell, head_colspan, cells_of):
    """The lower triangle: a column per first horse, a row per second horse after it."""
    lines = []
    for block in blocks(horses[:-1]):
        lines.append('<TR class="bgccffcc">%s</TR>' % "".join(
            '<TH colspan="%d" class="title10">%d</TH>' % (head_colspan, f) for f in block))
        for s in horses:
            if s <= block[0]:
                continue
            row = []
            for f in block:
                if f < s:
                    row.append('<TH class="title10">%d</TH>' % s + "".join(odds_td(t) for t in cells_of(f, s)))
                else:
                    row.append(empty_cell)
            lines.append('<TR class="bgccffcc">%s</TR>' % "".join(row))
    return lines


def ordered_grid(horses, text_of):
    """The square: a column per first horse, a row per second horse, "-" for the same."""
    lines = []
    for block in blocks(horses):
        lines.append('<TR class="titlerow2">%s</TR>' % "".join('<TH colspan="2">%d</TH>' % f for f in block))
        for s in horses:
            row = []
            for f in block:
                if f == s:
                    row.append('<TH class="title10">-</TH><TD class="odds">-</TD>')
                else:
                    row.append('<TH class="title10">%d</TH>' % s + odds_td(text_of(f, s)))
            lines.append('<TR class="bgccffcc">%s</TR>' % "".join(row))
    return lines


def odds_rows(race, code, axis, position):
    if code == "Ota01":
        return "単勝・複勝オッズ", win_place_table(race)
    if code == "Oum01":
        return "馬連オッズ", pair_grid(race, race.horses(), '<TD rowspan="1" colspan="2" class="white"></TD>', 2,
                                    lambda f, s: [race.quinella(f, s)[0]])
    if code == "Owi01":
        return "ワイドオッズ", pair_grid(race, race.horses(), '<TD colspan="4" class="white"></TD>', 4,
                                     lambda f, s: [c[0] for c in race.wide(f, s)])
    if code == "Out01":
        return "馬単オッズ", ordered_grid(race.horses(), lambda f, s: race.exacta(f, s)[0])
    if code == "Osa01":
        return ("3連複オッズ 軸馬 %d" % axis,
                pair_grid(race, race.others(axis), '<TD colspan="2" class="white"></TD>', 2,
                          lambda f, s: [race.trio(axis, f, s)[0]]))
    return ("3連単オッズ %d着 %d" % (position, axis),
            ordered_grid(race.others(axis), lambda f, s: race.trifecta_slot(axis, position, f, s)[0]))


def odds_page(race, code, axis, position, meeting, race_code):
    title, rows = odds_rows(race, code, axis, position)
    body = ['<DIV class="racename">%s %sレース</DIV>' % (meeting, race_code), '<TABLE class="odds">']
    return title, "\r\n".join(body + rows + ["</TABLE>"])


# ---------------------------------------------------------------- pages

def html_page(title, body, charset):
    return ('<HTML><HEAD><META http-equiv="Content-Type" content="text/html; charset=%s">'
            "<TITLE>%s</TITLE></HEAD>\r\n<BODY>\r\n%s\r\n</BODY></HTML>\r\n" % (charset, title, body))


def hidden(name, value):
    return '<INPUT TYPE=HIDDEN NAME=%s VALUE="%s">' % (name, value)


def token(length=16):
    return secrets.token_hex(length // 2)


class Service:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.log = open(os.path.join(args.work, "requests.jsonl"), "a", encoding="utf-8")
        self.votes = open(os.path.join(args.work, "votes.jsonl"), "a", encoding="utf-8")
        self.start_mode = json.loads(args.mode) if args.mode else {}
        self.sessions = {}      # IPATSESSION -> state of the member session
        self.auth = {}          # IPATAUTH -> IPATSESSION it belongs to
        self.info_sessions = {}  # INFOSESSION -> the w it was given (or None)
        self.race = Race(args.runners, args.seed, args.scratched_list)
        self.account = {"inetid": args.inet_id, "i": args.subscriber, "p": args.pin, "r": args.pars}

    def mode(self):
        merged = dict(self.start_mode)
        try:
            with open(os.path.join(self.args.work, "mode.json"), encoding="utf-8") as f:
                merged.update(json.load(f))
        except FileNotFoundError:
            pass
        except (ValueError, OSError, TypeError):
            merged = dict(self.start_mode, modeError=True)
        return merged

    def record(self, entry):
        with self.lock:
            self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
            self.log.flush()

    def record_vote(self, entry):
        with self.lock:
            self.votes.write(json.dumps(entry, ensure_ascii=False) + "\n")
            self.votes.flush()


def parse_form(body):
    form = []
    if not body:
        return form
    for part in body.split("&"):
        name, _, value = part.partition("=")
        form.append([urllib.parse.unquote_plus(name), urllib.parse.unquote_plus(value, errors="replace")])
    return form


def parse_form_bytes(body):
    """The form as parse_form, each value the bytes it was encoded from (as Latin-1)."""
    form = []
    if not body:
        return form
    for part in body.split("&"):
        name, _, value = part.partition("=")
        raw = urllib.parse.unquote_to_bytes(value.replace("+", " "))
        form.append([urllib.parse.unquote_plus(name), raw.decode("latin-1")])
    return form


def parse_cookies(header):
    cookies = {}
    for part in header.split(";"):
        name, sep, value = part.strip().partition("=")
        if sep:
            cookies[name] = value
    return cookies


class Answer:
    def __init__(self, page, text="", encoding="shift_jis", status=200, cookies=(), refused=None,
                 content_type="text/html", drop=False, headers=None):
        self.page = page
        self.text = text
        self.encoding = encoding
        self.status = status
        self.cookies = list(cookies)
        self.refused = refused
        self.content_type = content_type
        self.drop = drop
        self.headers = headers or {}


def make_handler(service, server_name, scheme):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            raw = self.rfile.read(length) if length else b""
            body = raw.decode("latin-1")
            form = parse_form(body)
            cookie = self.headers.get("Cookie", "")
            mode = service.mode()
            path = urllib.parse.urlsplit(self.path).path
            try:
                if path.lstrip("/") in mode.get("fail", []) or (
                    server_name == "information" and form_dict(form).get("g") in mode.get("failPages", [])):
                    answer = Answer("fail", "<HTML><BODY>Service Unavailable</BODY></HTML>", status=503,
                                    refused="fail")
                elif server_name == "member":
                    answer = member_answer(service, mode, self.command, path, form, parse_cookies(cookie), scheme)
                else:
                    answer = information_answer(service, mode, self.command, path, form, parse_cookies(cookie), scheme)
            except Exception as e:  # a fault of the fake itself: visible in the log and as 500
                answer = Answer("fault", "fault: %r" % e, status=500, refused="fault")
            entry = {"server": server_name, "scheme": scheme, "method": self.command, "path": self.path,
                     "version": self.request_version, "headers": {k: v for k, v in self.headers.items()},
                     "cookie": cookie, "body": body, "body_base64": base64.b64encode(raw).decode("ascii"),
                     "form": form, "form_bytes": parse_form_bytes(body), "client_port": self.client_address[1],
                     "page": answer.page}
            if answer.refused:
                entry["refused"] = answer.refused
            if mode.get("modeError"):
                entry["modeError"] = True  # mode.json was no JSON object: the start mode served
            service.record(entry)
            delay = mode.get("delay", {}).get(path.lstrip("/"), 0)
            if isinstance(delay, (int, float)) and delay > 0:
                time.sleep(delay / 1000.0)
            if answer.drop:
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            data = encode(answer.text, answer.encoding)
            self.send_response(answer.status)
            self.send_header("Content-Type", answer.content_type)
            self.send_header("Content-Length", str(len(data)))
            for k, v in answer.headers.items():
                self.send_header(k, v)
            for c in answer.cookies:
                self.send_header("Set-Cookie", c + "; Path=/; HttpOnly" + ("; Secure" if scheme == "https" else ""))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(data)

        do_GET = handle_any
        do_POST = handle_any
        do_HEAD = handle_any

    return Handler


def encode(text, encoding):
    return text.encode(CODECS.get(encoding, CODECS["shift_jis"])[0])


def page_encoding(mode, name):
    chosen = mode.get("encoding", {}).get(name) or DEFAULT_ENCODING.get(name, "shift_jis")
    return chosen if chosen in CODECS else "shift_jis"


def page_answer(mode, name, title, body, cookies=(), refused=None):
    encoding = page_encoding(mode, name)
    return Answer(name, html_page(title, body, CODECS[encoding][1]), encoding, cookies=cookies, refused=refused)


def out_of_hours(name):
    text = html_page("IPAT", "<P>ただいまの時間はご利用いただけません。</P>", "EUC-JP")
    return Answer(name + "-outOfHours", text, "euc-jp")


def start_over(reason):
    return Answer("startOver", html_page("IPAT", "<P>%s</P>" % START_OVER, "Shift_JIS"), refused=reason)


# ---------------------------------------------------------------- member server

def form_dict(form):
    return {name: value for name, value in form}


def member_answer(service, mode, method, path, form, cookies, scheme):
    hours = mode.get("outOfHours", [])
    if method == "GET" and path == "/" and mode.get("redirect"):
        return Answer("redirect", "<HTML><BODY>moved</BODY></HTML>", status=302,
                      headers={"Location": "/index.html"})
    if method == "GET" and path in ("/", "/index.html"):
        if "member" in hours or "front" in hours:
            return out_of_hours("front")
        session, uh = token(), token()
        with service.lock:
            service.sessions[session] = {"front_uh": uh}
        body = ('<FORM NAME=f METHOD=POST ACTION="pw_080_i.cgi">\r\n%s\r\n'
                '<INPUT TYPE=TEXT NAME=inetid SIZE=8><INPUT TYPE=HIDDEN NAME=g VALUE="010">\r\n'
                '<INPUT TYPE=SUBMIT VALUE="ログイン"></FORM>' % hidden("uh", uh))
        return page_answer(mode, "front", "IPAT ログイン", body, cookies=["IPATSESSION=" + session])
    if method == "GET" and path.startswith("/tmpl/"):
        return script_answer(path)
    if method != "POST" or path not in ("/pw_080_i.cgi", "/pw_020_i.cgi", "/pw_060_i.cgi", "/pw_070_i.cgi"):
        return Answer("notFound", "<HTML><BODY>not found</BODY></HTML>", status=404, refused="path")
    if path == "/pw_020_i.cgi" and ("member" in hours or "menu" in hours):
        return out_of_hours("menu")
    with service.lock:
        state = service.sessions.get(cookies.get("IPATSESSION", ""))
    if state is None:
        return start_over("cookie")
    f = form_dict(form)
    acc = service.account
    if path == "/pw_080_i.cgi":
        if f.get("uh") != state["front_uh"]:
            return start_over("uh")
        if f.get("inetid") != acc["inetid"] or f.get("g") != "010":
            return start_over("account" if f.get("inetid") != acc["inetid"] else "form")
        uh, auth = token(), token()
        with service.lock:
            state["login_uh"] = uh
            service.auth[auth] = cookies["IPATSESSION"]
        body = ('<FORM NAME=f METHOD=POST ACTION="pw_020_i.cgi">\r\n%s\r\n'
                "加入者番号<INPUT TYPE=TEXT NAME=i> 暗証番号<INPUT TYPE=PASSWORD NAME=p> "
                "P-ARS番号<INPUT TYPE=PASSWORD NAME=r>\r\n"
                '<INPUT TYPE=HIDDEN NAME=g VALUE="080"></FORM>' % hidden("uh", uh))
        return page_answer(mode, "pw_080", "IPAT 加入者情報", body, cookies=["IPATAUTH=" + auth])
    if path == "/pw_020_i.cgi":
        if f.get("g") == "010" and f.get("p") == "Mnu02":
            if f.get("uh") != state["front_uh"]:
                return start_over("uh")
            if f.get("inetid") != acc["inetid"]:
                return start_over("account")
            u = token()
            with service.lock:
                state["vote_u"] = u
            hidden_u = "" if mode.get("voteMenu") == "noU" else hidden("u", u)
            body = ('<FORM NAME=f METHOD=POST ACTION="pw_060_i.cgi">\r\n%s\r\n%s\r\n'
                    "<P>投票メニュー</P></FORM>" % (hidden("uh", f["uh"]), hidden_u))
            return page_answer(mode, "voteMenu", "IPAT 投票メニュー", body)
        if f.get("g") not in ("080", "021"):
            return start_over("form")
        with service.lock:
            owner = service.auth.get(cookies.get("IPATAUTH", ""))
        if owner != cookies["IPATSESSION"]:
            return start_over("cookie")
        if f.get("uh") != state.get("login_uh"):
            return start_over("uh")
        if any(f.get(k) != acc[k] for k in ("inetid", "i", "p", "r")):
            return start_over("account")
        if f["g"] == "080":
            if f.get("u") != acc["i"] + acc["p"] + acc["r"]:
                return start_over("u")
            if mode.get("balance") == "notice":
                u = token()
                with service.lock:
                    state["notice_u"] = u
                body = ('<FORM NAME=f METHOD=POST ACTION="pw_020_i.cgi">\r\n<P>IPATお知らせ</P>\r\n'
                        "<P>重要なお知らせがあります。内容をご確認のうえ、次へ進んでください。</P>\r\n"
                        '%s\r\n%s\r\n<INPUT TYPE=HIDDEN NAME=g VALUE="021"></FORM>'
                        % (hidden("u", u), hidden("uh", f["uh"])))
                return page_answer(mode, "notice", "IPATお知らせ", body)
        elif f.get("u") != state.get("notice_u"):
            return start_over("u")
        limit = mode.get("limit", 50000)
        limit = "{:,}円".format(limit) if isinstance(limit, int) else str(limit)
        body = ('<TABLE class="menu"><TR><TD><A href="pw_020_i.cgi">投票メニュー</A></TD>'
                "<TD>購入限度額</TD><TD>投票履歴</TD></TR></TABLE>\r\n"
                '<FORM NAME=f METHOD=POST ACTION="pw_020_i.cgi">%s</FORM>\r\n'
                '<DIV class="zandaka"><p class="limit">購入限度額&nbsp;&nbsp;%s</p></DIV>'
                % (hidden("uh", f["uh"]), limit))
        return page_answer(mode, "menu", "IPAT メニュー", body)
    if path == "/pw_060_i.cgi":
        return confirmation_answer(service, mode, state, f)
    return vote_answer(service, mode, state, form, f)


# IPAT bet-type code -> (hexadecimal digits that carry the horses, of the 14; the lowest
# bit of each horse's 18-bit field, first horse first): horse h of a field at bit
# shift + 18 - h, so 1 << (20 - h), (1 << (36 - h1)) | (1 << (18 - h2)), ...
SINGLE, PAIR, TRIPLE = (5, (2,)), (9, (18, 0)), (14, (38, 20, 2))
BET_TYPES = {"01": SINGLE, "02": SINGLE, "04": PAIR, "05": PAIR, "06": PAIR, "07": TRIPLE, "08": TRIPLE}


def entry_is_valid(entry, position, race):
    """A vote entry: "1", its position from 0, the race's venue, race and weekday codes
    (the same in every entry), the bet type, one bit per horse 1-18 in the field of its
    place, the stake in hundreds of yen (1 or more)."""
    if len(entry) != 27 or entry[0] != "1" or entry[1:4] != "%03d" % position or entry[4:7] != race:
        return False
    if entry[4] not in "123456789A" or entry[5] not in "123456789ABCDEFGHI" or entry[6] not in "1234567":
        return False
    kind = BET_TYPES.get(entry[7:9])
    combination, stake = entry[9:23], entry[23:]
    if kind is None or any(c not in "0123456789abcdef" for c in combination):
        return False
    if any(c not in "0123456789ABCDEF" for c in stake) or int(stake, 16) == 0:
        return False
    digits, shifts = kind
    if combination[digits:] != "0" * (14 - digits):
        return False
    value = int(combination[:digits], 16)
    mask = (1 << 18) - 1
    horses = set()
    for shift in shifts:
        field = (value >> shift) & mask
        if bin(field).count("1") != 1:
            return False
        horses.add(18 - (field.bit_length() - 1))
        value &= ~(mask << shift)
    return value == 0 and len(horses) == len(shifts)


def check_entries(f):
    """The total stake of the 50 entries "01"-"50", or None when one is malformed."""
    total = 0
    seen_end = False
    race = (f.get("01") or "")[4:7]
    for n in range(1, 51):
        entry = f.get("%02d" % n)
        if entry is None:
            return None
        if entry == "0":
            seen_end = True
            continue
        if seen_end or not entry_is_valid(entry, n - 1, race):
            return None
        total += int(entry[23:], 16) * 100
    return total


SCRIPT_PATHS = {
    "normal": ("tmpl/000_2612.js", "tmpl/060_2612.js"),
    "traversal": ("tmpl/000_../../x", "tmpl/060_/etc/pwd"),
    "oddchars": ("tmpl/000_a\\b:c*?", 'tmpl/060_"<>|%2f'),
}


def confirmation_answer(service, mode, state, f):
    acc = service.account
    if f.get("uh") != state["front_uh"]:
        return start_over("uh")
    if f.get("inetid") != acc["inetid"]:
        return start_over("account")
    if f.get("u") != state.get("vote_u"):
        return start_over("u")
    total = check_entries(f)
    if f.get("g") != "050" or not (f.get("t", "").isdigit() and len(f.get("t", "")) == 6):
        return start_over("form")
    if total is None:
        return page_answer(mode, "confirm", "IPAT", "<P>投票内容に誤りがあります。</P>", refused="entries")
    script = mode.get("script", "normal")
    scripts = "".join('<SCRIPT TYPE="text/javascript" SRC="%s"></SCRIPT>\r\n' % p
                      for p in SCRIPT_PATHS.get(script, ()))
    rows = "".join("<TR><TD>%s</TD></TR>" % f["%02d" % n] for n in range(1, 51) if f["%02d" % n] != "0")
    charset = CODECS[page_encoding(mode, "confirm")][1]
    text = ('<HTML><HEAD><META http-equiv="Content-Type" content="text/html; charset=%s">'
            "<TITLE>投票内容確認</TITLE>\r\n%s</HEAD>\r\n"
            '<BODY onLoad="init();">\r\n<IMG SRC="tmpl/images/logo.jpg" ALT="IPAT">\r\n'
            '<FORM NAME=s METHOD=POST ACTION="pw_070_i.cgi">\r\n<TABLE class="vote">%s</TABLE>\r\n'
            "<P>合計金額 {:,}円</P>\r\n"
            '加入者番号<INPUT TYPE=TEXT NAME=i> 暗証番号<INPUT TYPE=PASSWORD NAME=p> '
            'P-ARS番号<INPUT TYPE=PASSWORD NAME=r> 合計<INPUT TYPE=TEXT NAME=s>\r\n'
            '%s\r\n%s\r\n<INPUT TYPE=HIDDEN NAME=t VALUE="%s"></FORM>\r\n</BODY></HTML>\r\n'.format(total)
            % (charset, scripts, rows, hidden("uh", f["uh"]), hidden("u", f["u"]), f["t"]))
    return Answer("confirm", text, page_encoding(mode, "confirm"))


SCRIPTS = {
    "/tmpl/000_2612.js": ("function init() {\r\n  document.s.i.focus();\r\n}\r\n"
                          "document.write('<A href=\"pw_010_i.cgi\">MENU</A>');\r\n"
                          "document.write('<A href=\"tmpl/help.html\">HELP</A>');\r\n"),
    "/tmpl/060_2612.js": ("function vote() {\r\n  document.s.action = \"pw_070_i.cgi\";\r\n"
                          "  document.s.submit();\r\n}\r\n"),
}


def script_answer(path):
    text = SCRIPTS.get(path)
    if text is None:
        return Answer("notFound", "<HTML><BODY>not found</BODY></HTML>", status=404, refused="path")
    return Answer("script", text, content_type="application/x-javascript")


VOTE_PAGES = {
    "accepted": "<P>ご投票ありがとうございました。</P><P>受付番号 0001</P>",
    "rejected": "<P>%s</P>" % START_OVER,
    "cancelled": "<P>発売の取り消しまたは締め切りのため、投票は受け付けられませんでした。</P>",
    "limit": "<P>購入限度額を超えました。</P>",
    "unknown": "<P>ただいま混み合っております。しばらくしてから投票履歴をご確認ください。</P>",
}


def vote_answer(service, mode, state, form, f):
    acc = service.account
    if f.get("uh") != state["front_uh"]:
        return start_over("uh")
    if any(f.get(k) != acc[k] for k in ("inetid", "i", "p", "r")):
        return start_over("account")
    if f.get("u") != acc["i"] + acc["p"] + acc["r"]:
        return start_over("u")
    if f.get("g") != "060" or not (f.get("t", "").isdigit() and len(f.get("t", "")) == 6):
        return start_over("form")
    total = check_entries(f)
    if total is None or total == 0 or f.get("s") != str(total) or f.get("l") != str(total):
        return page_answer(mode, "vote", "IPAT", "<P>投票内容に誤りがあります。</P>", refused="entries")
    kind = mode.get("vote", "accepted")
    service.record_vote({"t": f["t"], "s": f["s"], "l": f["l"],
                         "entries": [f["%02d" % n] for n in range(1, 51)], "answer": kind})
    if kind == "drop":
        return Answer("vote-drop", drop=True)
    encoding = "euc-jp" if kind == "cancelled" else page_encoding(mode, "vote")
    text = html_page("IPAT 投票結果", VOTE_PAGES.get(kind, VOTE_PAGES["unknown"]), CODECS[encoding][1])
    return Answer("vote-" + kind, text, encoding)


# ---------------------------------------------------------------- information server

def information_answer(service, mode, method, path, form, cookies, scheme):
    if method == "GET" and path == "/login.html":
        if "information" in mode.get("outOfHours", []):
            return out_of_hours("login")
        if mode.get("login") == "empty":
            return Answer("login-empty", "")
        session = token()
        with service.lock:
            service.info_sessions[session] = None
        body = ('<FORM NAME=f METHOD=POST ACTION="/p/s">INET-ID<INPUT TYPE=TEXT NAME=i>'
                '<INPUT TYPE=HIDDEN NAME=g VALUE="Mnu02"></FORM>')
        return page_answer(mode, "login", "IPAT情報サービス", body, cookies=["INFOSESSION=" + session])
    if method != "POST" or path != "/p/s":
        return Answer("notFound", "<HTML><BODY>not found</BODY></HTML>", status=404, refused="path")
    session = cookies.get("INFOSESSION", "")
    with service.lock:
        known = session in service.info_sessions
        w_given = service.info_sessions.get(session)
    f = form_dict(form)
    if not known:
        return page_answer(mode, "infoLogin", "IPAT情報サービス", "<P>ログインしてください。</P>", refused="cookie")
    if f.get("g") == "Mnu02" and "w" not in f:
        if f.get("i") != service.account["inetid"]:
            return page_answer(mode, "infoLogin", "IPAT情報サービス", "<P>INET-IDが正しくありません。</P>",
                               refused="account")
        menu = mode.get("infoMenu", "normal")
        if menu == "busy":
            return page_answer(mode, "infoMenu-busy", "IPAT情報サービス",
                               "<P>IPAT情報メインメニュー</P><P>ただいま混雑しています。</P>")
        if menu == "none":
            return page_answer(mode, "infoMenu-none", "IPAT情報サービス", "<P>メンテナンス中です。</P>")
        w = token()
        with service.lock:
            service.info_sessions[session] = w
        body = ('<P>IPAT情報メインメニュー</P>\r\n<FORM NAME=m METHOD=POST ACTION="/p/s">'
                '<input type="hidden" name="w" value="%s"></FORM>' % w)
        return page_answer(mode, "infoMenu", "IPAT情報メインメニュー", body)
    if w_given is None or f.get("w") != w_given:
        return no_odds_page(mode, "w")
    return odds_answer(service, mode, f)


def no_odds_page(mode, reason):
    return page_answer(mode, "noOdds", "IPAT情報サービス", "<P>該当するオッズはありません。</P>", refused=reason)


def odds_answer(service, mode, f):
    race = service.race
    code, j, s, c = f.get("g", ""), f.get("j", ""), f.get("s", ""), f.get("c", "")
    if code not in PAGE_CODES or len(j) != 10 or j[5:] != code or len(s) != 7 or s[:5] != j[:5]:
        return no_odds_page(mode, "odds-form")
    if s[5] not in CODE_CHARS or (mode.get("race") and s[:6] != mode["race"]):
        return no_odds_page(mode, "odds-form")
    axis = CODE_CHARS.index(s[6]) + 1 if s[6] in CODE_CHARS else 0
    position = 0
    if code in ("Osa01", "Ost01"):
        if not 1 <= axis <= race.runners:
            return no_odds_page(mode, "odds-form")
        if code == "Ost01":
            position = int(c) if c in ("1", "2", "3") else 0
            if not position:
                return no_odds_page(mode, "odds-form")
        elif c != "1":
            return no_odds_page(mode, "odds-form")
    elif s[6] != "0" or c != "1":
        return no_odds_page(mode, "odds-form")
    title, body = odds_page(race, code, axis, position, s[:5], s[5])
    encoding = page_encoding(mode, code)
    name = code + ("_%d" % axis if axis and code != "Ota01" else "") + ("_%d" % position if position else "")
    return Answer(name, html_page(title, body, CODECS[encoding][1]), encoding)


# ---------------------------------------------------------------- start

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--work", required=True)
    p.add_argument("--plain", action="store_true")
    p.add_argument("--runners", type=int, default=18)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--scratched", help='horse numbers separated by ","; "" for none')
    p.add_argument("--mode", help="the start mode, a JSON object")
    p.add_argument("--inet-id", default="AB12CD34")
    p.add_argument("--subscriber", default="31415926")
    p.add_argument("--pin", default="8642")
    p.add_argument("--pars", default="9753")
    args = p.parse_args()
    if not 2 <= args.runners <= 18:
        p.error("--runners must be 2-18")
    if args.scratched is None:
        args.scratched_list = [args.seed % args.runners + 1]
    else:
        args.scratched_list = [int(h) for h in args.scratched.split(",") if h.strip()]
    os.makedirs(args.work, exist_ok=True)
    scheme = "http" if args.plain else "https"
    if not args.plain:
        make_certificates(args.work)

    service = Service(args)
    with open(os.path.join(args.work, "odds.json.tmp"), "w", encoding="utf-8") as f:
        json.dump(service.race.expected(), f)
    os.replace(os.path.join(args.work, "odds.json.tmp"), os.path.join(args.work, "odds.json"))
    tls_work = None if args.plain else args.work
    return serve(args.work, [loopback_server(make_handler(service, name, scheme), tls_work)
                             for name in ("member", "information")])


if __name__ == "__main__":
    sys.exit(main())
