/*
 * Performs one HTTP request with libcurl on the calling thread and returns when it has ended.
 * httpRequest drives the transfer through the multi interface, so that the idle hook runs between
 * steps and can cancel. Body bytes go from writeBody to the caller's sink, and a Transfer carries
 * the flags that callbacks and loop share. httpFetch is the variant that collects the body in
 * memory.
 */
#include "download/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace corvane {

namespace {

// Reaches the callbacks as their user pointer. It does not own the hooks or the sink, which must
// last as long as the transfer.
struct Transfer {
    const HttpHooks* hooks = nullptr;
    const std::function<bool(const char*, qsizetype)>* sink = nullptr;
    bool sinkFailed = false;
    bool cancelled = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning a count other than the one received makes libcurl stop with a write error; the
    // flag lets httpRequest tell this apart from a network fault.
    if (!(*t->sink)(data, static_cast<qsizetype>(bytes))) {
        t->sinkFailed = true;
        return 0;
    }
    return bytes;
}

int transferInfo(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->hooks->progress)
        t->hooks->progress(static_cast<qint64>(dlTotal), static_cast<qint64>(dlNow));
    // A value other than 0 makes libcurl abort the transfer.
    return t->cancelled ? 1 : 0;
}

void globalInit()
{
    // The global set-up runs once per process, even when several threads make their first request
    // together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns the handle and its header list. libcurl does not copy the list, so it is freed only after
// the handle.
struct EasyHandle {
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    ~EasyHandle()
    {
        curl_easy_cleanup(h);
        curl_slist_free_all(headers);
    }
};

struct MultiHandle {
    CURLM* m = curl_multi_init();
    CURL* added = nullptr;
    ~MultiHandle()
    {
        // An easy handle has to be detached before the multi handle is cleaned up.
        if (added)
            curl_multi_remove_handle(m, added);
        curl_multi_cleanup(m);
    }
};

bool isCertificateError(CURLcode code)
{
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_ISSUER_ERROR
           || code == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
}

}  // namespace

HttpResult httpRequest(const HttpRequest& request, const HttpOptions& options, const HttpHooks& hooks,
                       const std::function<bool(const char*, qsizetype)>& sink)
{
    globalInit();
    HttpResult result;
    EasyHandle easy;
    // Declared after easy and therefore destroyed first, so the easy handle still exists when it
    // is detached.
    MultiHandle multi;
    if (!easy.h || !multi.m) {
        result.error = QStringLiteral("HTTP の初期化に失敗しました");
        return result;
    }
    CURL* h = easy.h;
    Transfer transfer{&hooks, &sink};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray url = request.url.toUtf8();
    const QByteArray user = request.userId.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const QByteArray proxyHost = options.proxyHost.trimmed().toUtf8();
    const QByteArray proxyUser = options.proxyUserId.trimmed().toUtf8();
    const QByteArray proxyPassword = options.proxyPassword.trimmed().toUtf8();
    const QByteArray caBundle = options.caBundle.toUtf8();

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    easy.headers = curl_slist_append(easy.headers, "Accept: text/html, */*");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kHttpUserAgent);
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // the cookie engine, in memory for this handle
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // After a redirect to another host the user ID and password are not sent along.
    curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, options.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // With 2 the certificate must also match the host name.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty path leaves libcurl's default certificate store in use.
    if (!caBundle.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caBundle.constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeout));
    // A transfer that stays below 1 byte per second for lowSpeedTimeout seconds is ended. There is
    // no limit on the total time, so a slow but moving download can finish.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.lowSpeedTimeout));
    if (proxyHost.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, "");  // also none from http_proxy and the like
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, proxyHost.constData());
        curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(options.proxyPort));
        if (!proxyUser.isEmpty() && !proxyPassword.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    }
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    if (request.post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // The empty body is set explicitly; without it libcurl would ask a read callback for the
        // data.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L);
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default, and transferInfo would never be called without this.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    curl_multi_add_handle(multi.m, h);
    multi.added = h;
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        // A failure of the multi interface itself has no transfer result, so a code is set here
        // and ends as a TransportError.
        if (curl_multi_perform(multi.m, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // The result is copied out of the message, which belongs to libcurl.
        while (CURLMsg* msg = curl_multi_info_read(multi.m, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                code = msg->data.result;
                finished = true;
            }
        }
        if (finished)
            break;
        // Waits for network activity, but no longer than 50 ms, so the idle hook also gets its
        // turn on a silent connection.
        curl_multi_poll(multi.m, nullptr, 0, 50, nullptr);
        if (hooks.idle && !hooks.idle())
            transfer.cancelled = true;
        if (transfer.cancelled) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
    }

    long httpCode = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpCode);
    result.httpCode = httpCode;
    // Cancelled is tested first because a cancel also sets an error code and would otherwise be
    // reported as a TransportError.
    if (transfer.cancelled) {
        result.status = HttpResult::Status::Cancelled;
        result.error = QStringLiteral("中止しました");
    } else if (code != CURLE_OK) {
        result.status = isCertificateError(code) ? HttpResult::Status::CertificateError
                                                 : HttpResult::Status::TransportError;
        // The buffer holds the more detailed text but may be empty; then the general text for the
        // code is used.
        const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer).trimmed()
                                              : QString::fromUtf8(curl_easy_strerror(code));
        result.error = transfer.sinkFailed ? QStringLiteral("ファイルに書き込めませんでした") : detail;
    } else if (httpCode < 200 || httpCode >= 300) {
        // A completed transfer still fails outside 200 to 299: 404 gives HttpError, and the sink
        // has already received the error page.
        result.status = HttpResult::Status::HttpError;
        result.error = QStringLiteral("HTTP %1").arg(httpCode);
    } else {
        result.status = HttpResult::Status::Ok;
    }
    // Called for success, failure and cancel alike, but not when the handles could not be created.
    if (hooks.finished)
        hooks.finished();
    return result;
}

HttpResult httpFetch(const HttpRequest& request, const HttpOptions& options, const HttpHooks& hooks, QByteArray* body)
{
    body->clear();
    return httpRequest(request, options, hooks, [body](const char* data, qsizetype n) {
        body->append(data, n);
        // Reaching 64 MiB (67,108,864 bytes) returns false, which ends the request as a
        // TransportError.
        return body->size() < (qsizetype(64) << 20);  // a settings file or a page, not an archive
    });
}

}  // namespace corvane
