#pragma once
// One HTTP session with the two IPAT servers, kept for the life of an IPAT window or of
// one `corvane ipat` command: libcurl with its cookie engine on (cookies the servers set
// come back like a browser's), one persistent connection per server, redirects
// followed, TLS with the server certificate and host name verified (against the
// deployment's CA bundle when one is set), User-Agent kIpatUserAgent.
//
// Every request goes to the base address of its server as the deployment names it
// ([Ipat] MemberServer / InformationServer, e.g. "https://host:port/"): https unless the
// deployment names a plain-http address itself, since the PIN, the P-ARS number and the
// INET-ID travel in these requests.
//
// Requests block the calling thread; the hooks let the caller keep its window alive and
// show the connection phases libcurl reports (the texts of phaseText) and the bytes
// received (" バイト").

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace corvane::ipat {

inline constexpr const char* kIpatUserAgent = "Mozilla/3.0 (compatible; TALWinInetHTTPClient)";

// Where the servers are. Both are base addresses with scheme, ending in "/".
struct IpatEndpoints {
    QString memberServer;
    QString informationServer;
    QString caBundle;  // PEM file to verify the servers against; empty: the system's store
};

enum class IpatServer { Member, Information };

// A request that failed: no answer, an HTTP status of 300 or more after the redirects,
// a certificate that could not be verified, a file that could not be written. The text
// is for the user and never holds a secret of the account (see IpatSession::setSecrets).
class IpatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct IpatSessionHooks {
    std::function<void(const QString& text)> status;  // a connection phase, or "N バイト"
    std::function<void()> idle;                       // called often while a request runs
};

class IpatSession {
public:
    // folder: IpatFolder (DataFolder + "Ipat/"); created with its sub-folder tmpl when
    // missing. waitMilliseconds: the pause of wait() (gIpatWaitTime), 0 for none.
    IpatSession(IpatEndpoints endpoints, QString folder, int waitMilliseconds, IpatSessionHooks hooks = {});
    ~IpatSession();
    IpatSession(const IpatSession&) = delete;
    IpatSession& operator=(const IpatSession&) = delete;

    // Texts that must never reach a log, a message, the status or RowHeader.tmp (the
    // PIN and the P-ARS number): they are blanked out ("*" for each character) of every
    // error text, of the saved header lines and of the member server's pages saved by
    // post (the answer returned keeps them, for the hidden values read from it). The
    // commands of IpatCommands set the account's secrets and its login value u.
    void setSecrets(const QStringList& secrets);

    // GET of a path below the server's base address; the answer body. Throws IpatError.
    QByteArray get(IpatServer server, const QString& path);

    // POST of name=value lines, joined with "&" in list order, each value (the part after
    // the first "=") URL-encoded, as application/x-www-form-urlencoded; an empty list
    // sends an empty body. Returns the body with its line breaks made CR LF (the last
    // line ended too); saveAs (a file name inside the folder, empty for none) gets the
    // same bytes, written owner-only (a member server's page with the secrets blanked).
    // The header lines of the last answer go to folder + "RowHeader.tmp" (owner-only) in
    // every case, also of an answer whose status failed the request. Throws IpatError;
    // also when a request is started while another runs (from hooks).
    QByteArray post(IpatServer server, const QString& path, const QStringList& lines, const QString& saveAs = {});

    // The same POST, sent at most once: on a connection of its own, so that libcurl
    // never sends it again when a kept connection turns out to have been closed by the
    // server (what it does for requests on a reused connection that got no answer). For
    // the vote, which must not reach the server twice.
    QByteArray postOnce(IpatServer server, const QString& path, const QStringList& lines, const QString& saveAs = {});

    // The pause between requests: blocks for waitMilliseconds, letting hooks.idle run.
    void wait();

    // The absolute address of a path on a server (base address + path).
    QString address(IpatServer server, const QString& path) const;

    const QString& folder() const;

    // How many requests were sent (GET and POST), for the callers' guards.
    int requestCount() const;

    // True while a request runs (hooks.idle and hooks.status are called inside it); a
    // request started then is refused with an IpatError.
    bool busy() const;

    // The text with every secret of setSecrets blanked out ("*" for each character).
    QString blankSecrets(const QString& text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The status text of a connection phase, as the window shows it in its status bar:
// "Resolving name", "サーバーに接続中...", "リクエスト送信中...", "レスポンス受信完了",
// "リダイレクト", "COOKIE RECEIVED", ... ("ステータス: " + code for other codes).
QString phaseText(int phaseCode);

}  // namespace corvane::ipat
