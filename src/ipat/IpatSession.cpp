/*
 * Carries out the HTTP exchange with the member and information servers over one libcurl handle,
 * whose cookies stay in memory from one request to the next. get and both post forms end in
 * Impl::perform, which drives the transfer in short steps so that the caller's idle hook can run,
 * while libcurl's callbacks gather body and header lines in Impl and feed the status hook. Handle
 * and buffers are shared, so only one request runs at a time. The post forms also even out line
 * breaks and write the answer's files. Call setSecrets before the first request whose texts must
 * be blanked. Failures arrive as IpatError.
 */
#include "ipat/IpatSession.h"

#include "base/SjisCodec.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <curl/curl.h>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace corvane::ipat {
namespace {

// A page, a script or an odds table; nothing the servers send is larger.
constexpr qsizetype kMaxBody = qsizetype(16) << 20;
constexpr const char* kHeaderFileName = "RowHeader.tmp";

// libcurl's global set-up has to happen before any handle is made; the once_flag keeps it to a
// single run even when several sessions or threads get here together.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Tells a certificate problem from other transfer errors, so that perform can give it a message of
// its own.
bool isCertificateError(CURLcode code)
{
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_ISSUER_ERROR
           || code == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
}

// The bytes of a form value: the program's texts are Shift_JIS on the wire, as the
// member server's pages are.
// The Shift_JIS bytes of text, percent-encoded byte by byte. (QUrl::toPercentEncoding
// would take the bytes for UTF-8 and send a replacement character for each lead byte.)
QByteArray formBytes(const QString& text)
{
    // Letters, digits and "-._~" stay as they are, and a space becomes %20, not "+".
    return sjis::encodeKnown(text).toPercentEncoding();
}

// Joins "name=value" lines into one form body, in the order given. Only the first "=" separates; a
// later one belongs to the value and is encoded. {"a=1", "b=x=y", "c"} becomes a=1&b=x%3Dy&c.
QByteArray formBody(const QStringList& lines)
{
    QByteArray body;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            body += '&';
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" is sent as a bare encoded name. An empty line adds nothing but still
        // gets its "&".
        if (eq < 0) {
            body += formBytes(line);
            continue;
        }
        body += formBytes(line.left(eq));
        body += '=';
        body += formBytes(line.mid(eq + 1));
    }
    return body;
}

// Every line break (CR LF, LF or a lone CR) made CR LF, the last line ended too.
QByteArray crLfLines(const QByteArray& bytes)
{
    QByteArray out;
    // Room for about one added CR per 32 bytes plus the final line end. It is only an estimate; a
    // page with shorter lines makes the array grow.
    out.reserve(bytes.size() + bytes.size() / 32 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            // Skipping the LF of a CR LF pair keeps it one break: "a\r\nb\rc" gives three lines,
            // not four.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // An empty answer stays empty instead of turning into one blank line.
    if (!out.isEmpty() && !out.endsWith("\r\n"))
        out += "\r\n";
    return out;
}

// A name for a file inside the folder: relative, no "." or ".." segment, no empty one.
bool isInsideName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // split keeps empty parts, so "a//b" and "a/" are refused too, while a name in a sub-folder
    // such as "tmpl/a.htm" passes.
    for (const QString& part : name.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Makes a missing folder together with its parents. A folder that is already there counts as
// success and is left as it is.
bool makeOwnerOnlyFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

}  // namespace

// The state behind a session. Its address is handed to libcurl as the callbacks' user data, so it
// must stay in one place on the heap while the handle lives.
struct IpatSession::Impl {
    IpatEndpoints endpoints;
    QString folder;
    int waitMilliseconds = 0;
    IpatSessionHooks hooks;
    int requests = 0;
    QStringList secrets;
    // True while perform's loop runs. The idle hook may lead back into the session, and this flag
    // is what turns such a nested request away.
    bool busy = false;

    // Both handles are made at the first request and kept: easy holds the options and cookies,
    // multi the open connections that later requests can reuse.
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    // libcurl keeps only the pointer to this list, so it is freed after the easy handle.
    curl_slist* requestHeaders = nullptr;

    // Of the request that runs.
    QByteArray body;
    // Set by writeBody so that perform can tell an oversized answer from an ordinary write error.
    bool bodyTooLarge = false;
    // Not cleared when perform ends, because post writes the lines to the header file afterwards,
    // also after a failed transfer. The next perform clears them.
    QList<QByteArray> headerLines;
    // The last byte count shown; -1 means that none has been reported for this request.
    curl_off_t reportedBytes = -1;
    bool sentCookie = false;
    bool resolving = false;

    ~Impl()
    {
        if (multi)
            curl_multi_cleanup(multi);
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(requestHeaders);
    }

    const QString& base(IpatServer server) const
    {
        return server == IpatServer::Member ? endpoints.memberServer : endpoints.informationServer;
    }

    // Base address + path, with one "/" between them.
    QString address(IpatServer server, const QString& path) const
    {
        // "root/" with "/p" drops one slash, "root" with "p" gains one, and an empty path leaves
        // the base address unchanged.
        QString root = base(server);
        if (path.startsWith(u'/') && root.endsWith(u'/'))
            root.chop(1);
        else if (!path.isEmpty() && !path.startsWith(u'/') && !root.endsWith(u'/'))
            root += u'/';
        return root + path;
    }

    QString blanked(QString text) const
    {
        // Relies on the order set by setSecrets. With the secrets 1234 and 12, the text 1234
        // becomes ****; the shorter one first would leave **34.
        for (const QString& secret : secrets) {
            if (!secret.isEmpty())
                text.replace(secret, QString(secret.size(), u'*'));
        }
        return text;
    }

    // For bytes that go to files. A secret may stand there as Shift_JIS or percent-encoded as in a
    // form, so both shapes are replaced, each by as many asterisks as it had bytes.
    QByteArray blanked(QByteArray bytes) const
    {
        for (const QString& secret : secrets) {
            const QByteArray raw = sjis::encodeKnown(secret);
            if (!raw.isEmpty())
                bytes.replace(raw, QByteArray(raw.size(), '*'));
            const QByteArray encoded = formBytes(secret);
            if (!encoded.isEmpty() && encoded != raw)
                bytes.replace(encoded, QByteArray(encoded.size(), '*'));
        }
        return bytes;
    }

    void status(int phase) const
    {
        if (hooks.status)
            hooks.status(phaseText(phase));
    }

    // The way errors leave this class: the text is blanked first, since an address or a libcurl
    // message may repeat an account value.
    [[noreturn]] void fail(const QString& text) const { throw IpatError(blanked(text).toStdString()); }

    static size_t writeBody(char* data, size_t size, size_t count, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        const size_t bytes = size * count;
        // Checked before appending, so body never exceeds the limit. Returning fewer bytes than
        // were offered makes libcurl end the transfer with an error.
        if (impl->body.size() + qsizetype(bytes) > kMaxBody) {
            impl->bodyTooLarge = true;
            return 0;
        }
        impl->body.append(data, qsizetype(bytes));
        return bytes;
    }

    static size_t writeHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        const size_t bytes = size * count;
        // libcurl hands over one header line per call, with its line end and without a terminating
        // zero, hence the explicit length.
        QByteArray line(data, qsizetype(bytes));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // A new status line starts the headers of the next answer (after a redirect or a
        // 100 Continue): the file keeps those of the last one.
        if (line.startsWith("HTTP/")) {
            impl->headerLines.clear();
            impl->status(40);
        }
        if (line.startsWith("Set-Cookie:") || line.startsWith("set-cookie:"))
            impl->status(321);
        // The blank line that closes the headers is dropped here; post joins the rest with CR LF
        // again.
        if (!line.isEmpty())
            impl->headerLines.append(line);
        return bytes;
    }

    static int transferInfo(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
    {
        auto* impl = static_cast<Impl*>(user);
        // libcurl calls this often, also when nothing has arrived, so only a changed count above
        // zero reaches the status bar.
        if (received != impl->reportedBytes && received > 0) {
            impl->reportedBytes = received;
            if (impl->hooks.status)
                impl->hooks.status(QString::number(qint64(received)) + QStringLiteral(" バイト"));
        }
        // Zero lets the transfer go on; libcurl takes other values as an order to abort, or to
        // show its own progress meter.
        return 0;
    }

    // A new connection looks its host name up first.
    static int resolverStart(void*, void*, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        impl->resolving = true;
        impl->status(10);
        return 0;
    }

    // libcurl's own account of the connection, mapped to the phases the status bar names.
    static int debugInfo(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        // The data has no terminating zero, so the view must be built with the size.
        const QByteArrayView text(data, qsizetype(size));
        switch (type) {
        case CURLINFO_TEXT:
            if (text.startsWith("Trying") || text.startsWith("  Trying")) {
                // Only the first attempt after a lookup reports the name as resolved. When a host
                // has several addresses, the later attempts report just the connecting phase.
                if (impl->resolving) {
                    impl->resolving = false;
                    impl->status(11);
                }
                impl->status(20);
            } else if (text.startsWith("Connected to"))
                impl->status(21);
            else if (text.startsWith("Re-using existing connection") || text.startsWith("Reusing existing connection"))
                impl->status(21);
            else if (text.startsWith("Issue another request") || text.startsWith("Follow to new URL")
                     || text.startsWith("Maximum (") || text.contains("redirect"))
                impl->status(110);
            else if (text.startsWith("Closing connection")
                     || (text.startsWith("Connection #") && text.contains("closed"))) {
                impl->status(50);
                impl->status(51);
            }
            break;
        case CURLINFO_HEADER_OUT:
            impl->status(30);
            // The request headers come as one block, so a Cookie header is looked for after a line
            // break. Sending, cookie sent and sent are thus reported one after the other from this
            // single call.
            if (text.contains("\nCookie:") || text.contains("\ncookie:")) {
                impl->sentCookie = true;
                impl->status(320);
            }
            impl->status(31);
            break;
        default: break;
        }
        return 0;
    }

    QByteArray perform(IpatServer server, const QString& path, const QByteArray* postBody, bool once = false);
    QByteArray post(IpatServer server, const QString& path, const QStringList& lines, const QString& saveAs, bool once);
    void saveOwnerOnly(const QString& name, const QByteArray& bytes) const;
};

IpatSession::IpatSession(IpatEndpoints endpoints, QString folder, int waitMilliseconds, IpatSessionHooks hooks)
    : impl_(std::make_unique<Impl>())
{
    // File names are appended directly to folder, which is why a missing final "/" is added. A
    // negative wait becomes 0, meaning no wait.
    impl_->endpoints = std::move(endpoints);
    impl_->folder = std::move(folder);
    if (!impl_->folder.isEmpty() && !impl_->folder.endsWith(u'/'))
        impl_->folder += u'/';
    impl_->waitMilliseconds = std::max(0, waitMilliseconds);
    impl_->hooks = std::move(hooks);
    if (!impl_->folder.isEmpty()) {
        makeOwnerOnlyFolder(impl_->folder);
        makeOwnerOnlyFolder(impl_->folder + QStringLiteral("tmpl"));
    }
}

// Defaulted here and not in the class, because destroying impl_ needs the complete Impl type.
IpatSession::~IpatSession() = default;

// Replaces the earlier list; empty and repeated texts are left out.
void IpatSession::setSecrets(const QStringList& secrets)
{
    impl_->secrets.clear();
    for (const QString& secret : secrets) {
        if (!secret.isEmpty() && !impl_->secrets.contains(secret))
            impl_->secrets.append(secret);
    }
    // The longer first, so that a secret inside another is blanked with it.
    std::sort(impl_->secrets.begin(), impl_->secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// Runs one GET, or a POST when postBody is given, and returns the body of the final answer after
// redirects. Anything but a completed transfer with a 2xx status throws. postBody must stay
// unchanged until the return, because libcurl reads it in place.
QByteArray IpatSession::Impl::perform(IpatServer server, const QString& path, const QByteArray* postBody, bool once)
{
    // Must come before any option is touched: a nested call would otherwise reconfigure the handle
    // of the running transfer and empty its buffers.
    if (busy)
        fail(QStringLiteral("IPATの通信が終わる前に次の通信が始められました。"));
    const QString url = address(server, path);
    const QString& baseAddress = base(server);
    // The comparison is case-sensitive, and the redirect rule below tests the same lower-case
    // prefix.
    if (!baseAddress.startsWith(QLatin1String("https://")) && !baseAddress.startsWith(QLatin1String("http://")))
        fail(QStringLiteral("IPATサーバーのアドレスが正しくありません: ") + baseAddress);

    globalInit();
    if (!easy) {
        easy = curl_easy_init();
        multi = curl_multi_init();
        // If either handle is missing, both are released and set to null, so the next request
        // starts the set-up again and the destructor frees nothing twice.
        if (!easy || !multi) {
            if (multi)
                curl_multi_cleanup(multi);
            if (easy)
                curl_easy_cleanup(easy);
            easy = nullptr;
            multi = nullptr;
            fail(QStringLiteral("HTTP の初期化に失敗しました"));
        }
        CURL* h = easy;
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its timeouts, which would not suit a program with
        // several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_USERAGENT, kIpatUserAgent);
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // the cookie engine, in memory for the session
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        // The eleventh redirect in a row ends the request with an error instead of following a
        // loop.
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 demands that the certificate names the host asked for; VERIFYPEER alone checks only
        // who issued it.
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // A server that stops answering ends the request instead of freezing the window
        // for good: no connection within 60 s, or less than a byte a second for 120 s.
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, writeHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        // Without this libcurl never calls transferInfo, as its progress reports are off by
        // default.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, transferInfo);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        // A form of 50 entries is over libcurl's size for "Expect: 100-continue", which
        // a browser never sends and which would hold the vote back a second.
        requestHeaders = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, requestHeaders);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, debugInfo);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(h, CURLOPT_RESOLVER_START_FUNCTION, resolverStart);
        curl_easy_setopt(h, CURLOPT_RESOLVER_START_DATA, this);
        // debugInfo is called only in verbose mode, so the connection phases of the status bar
        // depend on this line.
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        // No CURLOPT_PROXY: libcurl takes the system's proxy from http_proxy,
        // https_proxy and no_proxy.
    }
    CURL* h = easy;
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caBundle = QFile::encodeName(endpoints.caBundle);
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_CAINFO, caBundle.isEmpty() ? nullptr : caBundle.constData());
    if (postBody) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(postBody->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, postBody->constData());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    // A server named with https is never left for plain http by a redirect.
    const bool secure = baseAddress.startsWith(QLatin1String("https://"));
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // libcurl may send a request again by itself when a reused connection turns out to be dead. A
    // new connection for a once request avoids that repeat.
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, once ? 1L : 0L);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);

    body.clear();
    bodyTooLarge = false;
    headerLines.clear();
    reportedBytes = -1;
    // Counts started requests, failed ones included; a call refused above for busy or a bad
    // address is not counted.
    ++requests;
    // Set before the first status hook and the loop, since both run the caller's code.
    busy = true;
    status(60);

    // The multi interface is used instead of curl_easy_perform because it returns between steps,
    // which gives the idle hook its turns.
    curl_multi_add_handle(multi, h);
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
                // The result is copied at once, as removing the handle makes the message invalid.
                code = message->data.result;
                finished = true;
            }
        }
        if (finished)
            break;
        // Waits for network activity, but at most 20 ms, so the idle hook keeps running while a
        // server is slow.
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        if (hooks.idle)
            hooks.idle();
    }
    // Taking the handle out leaves its cookies and options in place for the next request. The
    // error buffer and the form body belong to this call and its caller, so libcurl must not keep
    // pointers to them.
    curl_multi_remove_handle(multi, h);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, nullptr);
    // Cleared before the checks below, so a request that fails leaves the session ready for
    // another.
    busy = false;

    long httpCode = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpCode);
    if (code != CURLE_OK) {
        // Asked first, because libcurl itself would only speak of a failed write.
        if (bodyTooLarge)
            fail(QStringLiteral("IPATサーバーの応答が大きすぎます: ") + url);
        // The buffer holds the details of this failure when libcurl wrote some; otherwise the
        // general text of the code is used.
        const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer).trimmed()
                                              : QString::fromUtf8(curl_easy_strerror(code));
        if (isCertificateError(code))
            fail(QStringLiteral("IPATサーバーの証明書を確認できませんでした: ") + detail);
        fail(QStringLiteral("IPATサーバーと通信できませんでした: ") + detail);
    }
    status(41);
    // Redirects have been followed by now, so a remaining 3xx is an error as well.
    if (httpCode < 200 || httpCode >= 300)
        fail(QStringLiteral("IPATサーバーがエラーを返しました: HTTP %1 (%2)").arg(httpCode).arg(url));
    status(100);
    // Hands the page over and leaves the member empty, so that no copy of it stays in the session.
    return std::exchange(body, QByteArray());
}

// Writes a file below the session's folder. A name that could lead out of it is refused before
// anything is written.
void IpatSession::Impl::saveOwnerOnly(const QString& name, const QByteArray& bytes) const
{
    QString reason;
    if (!isInsideName(name))
        fail(QStringLiteral("保存先のファイル名が正しくありません: ") + name);
    if (!writeWholeFile(folder + name, bytes, &reason, FileAccess::OwnerOnly))
        fail(QStringLiteral("%1 に書き込めませんでした: %2").arg(folder + name, reason));
}

// Returns the page as the server sent it: unlike post it writes no file, evens out no line breaks
// and blanks nothing.
QByteArray IpatSession::get(IpatServer server, const QString& path)
{
    return impl_->perform(server, path, nullptr);
}

QByteArray IpatSession::Impl::post(IpatServer server, const QString& path, const QStringList& lines,
                                   const QString& saveAs, bool once)
{
    // perform checks this too, but its refusal would pass through the catch below, which would
    // write the half-gathered header lines of the request still running.
    if (busy)
        fail(QStringLiteral("IPATの通信が終わる前に次の通信が始められました。"));
    const QByteArray requestBody = formBody(lines);
    QByteArray answer;
    try {
        answer = perform(server, path, &requestBody, once);
    } catch (const IpatError&) {
        // The header lines of an answer that came in part still go to the file.
        if (!headerLines.isEmpty()) {
            // A failure to write is ignored here, so the caller gets the request's own error.
            QString ignored;
            writeWholeFile(folder + QLatin1String(kHeaderFileName), blanked(headerLines.join("\r\n") + "\r\n"),
                           &ignored, FileAccess::OwnerOnly);
        }
        throw;
    }
    // The saved page and the returned one have the same line breaks, so reading the file later
    // gives the same lines.
    answer = crLfLines(answer);
    // The server has answered by now, yet a write that fails here still throws IpatError. An
    // exception from post is therefore no proof that the request had no effect.
    saveOwnerOnly(QLatin1String(kHeaderFileName), blanked(headerLines.join("\r\n") + "\r\n"));
    if (!saveAs.isEmpty()) {
        // The member server's pages may repeat the account's values; the information
        // server never receives them, and its odds pages are read back from the files.
        saveOwnerOnly(saveAs, server == IpatServer::Member ? blanked(answer) : answer);
    }
    // Returned without blanking, so the caller can still read the values it needs; it must not be
    // logged or shown as it is.
    return answer;
}

QByteArray IpatSession::post(IpatServer server, const QString& path, const QStringList& lines, const QString& saveAs)
{
    return impl_->post(server, path, lines, saveAs, false);
}

// For a request that must not be sent twice unnoticed. It differs from post only in asking for a
// new connection; calling it twice still sends two requests.
QByteArray IpatSession::postOnce(IpatServer server, const QString& path, const QStringList& lines,
                                 const QString& saveAs)
{
    return impl_->post(server, path, lines, saveAs, true);
}

// Pauses between requests in slices of at most 20 ms with the idle hook after each. Time spent in
// the hook counts: for 50 ms and a quick hook the slices are about 20, 20 and 10. busy() stays
// false meanwhile.
void IpatSession::wait()
{
    if (impl_->waitMilliseconds <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qint64 left = impl_->waitMilliseconds - timer.elapsed();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 20)));
        if (impl_->hooks.idle)
            impl_->hooks.idle();
    }
}

QString IpatSession::address(IpatServer server, const QString& path) const
{
    return impl_->address(server, path);
}

const QString& IpatSession::folder() const
{
    return impl_->folder;
}

// Lets a caller see whether a command sent anything, by comparing the count before and after.
int IpatSession::requestCount() const
{
    return impl_->requests;
}

bool IpatSession::busy() const
{
    return impl_->busy;
}

QString IpatSession::blankSecrets(const QString& text) const
{
    return impl_->blanked(text);
}

// The status bar's text for a phase code. Code 70 gives an empty text, and an unlisted code is
// shown as a number, so 99 gives "ステータス: 99".
QString phaseText(int phaseCode)
{
    switch (phaseCode) {
    case 10: return QStringLiteral("Resolving name");
    case 11: return QStringLiteral("Name resolved");
    case 20: return QStringLiteral("サーバーに接続中...");
    case 21: return QStringLiteral("接続しました");
    case 30: return QStringLiteral("リクエスト送信中...");
    case 31: return QStringLiteral("リクエスト送信完了");
    case 40: return QStringLiteral("レスポンス受信中...");
    case 41: return QStringLiteral("レスポンス受信完了");
    case 42: return QStringLiteral("CTL レスポンス受信完了");
    case 43: return QStringLiteral("Prefetch");
    case 50: return QStringLiteral("接続を閉じています....");
    case 51: return QStringLiteral("接続を閉じました");
    case 60: return QStringLiteral("Handle created");
    case 70: return QString();
    case 100: return QStringLiteral("リクエスト完了");
    case 110: return QStringLiteral("リダイレクト");
    case 120: return QStringLiteral("Intermediate response");
    case 200: return QStringLiteral("State change");
    case 320: return QStringLiteral("COOKIE SENT");
    case 321: return QStringLiteral("COOKIE RECEIVED");
    case 324: return QStringLiteral("PRIVACY IMPACTED");
    case 325: return QStringLiteral("P3P HEADER");
    case 326: return QStringLiteral("P3P POLICYREF");
    case 327: return QStringLiteral("COOKIE HISTORY");
    default: return QStringLiteral("ステータス: ") + QString::number(phaseCode);
    }
}

}  // namespace corvane::ipat
