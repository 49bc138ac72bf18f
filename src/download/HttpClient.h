#pragma once
// The HTTP requests of the data download, on libcurl: one easy handle per request, so
// no connection, cookie or header outlives it. The transfer runs on curl's multi
// interface on the calling thread; between its steps the caller's idle hook runs
// (the window repaints, a cancel is noticed).
//
// Every request: Accept "text/html, */*", the program's User-Agent, cookies kept
// within the request, redirects followed (http and https only; credentials are never
// sent on to another host, port or scheme), TLS verified against the system's trust
// store or the given bundle, no proxy from the environment, connect and low-speed
// time-outs.

#include <QByteArray>
#include <QString>

#include <functional>

namespace corvane {

struct HttpOptions {
    bool http10 = false;  // HTTP/1.0 (the @nifty requests)
    QString proxyHost;    // empty: no proxy
    int proxyPort = 0;
    QString proxyUserId;  // sent only when both are non-empty
    QString proxyPassword;
    QString caBundle;          // empty: the system's trust store
    int connectTimeout = 30;   // seconds
    int lowSpeedTimeout = 60;  // seconds below 1 byte/s
};

struct HttpRequest {
    QString url;
    bool post = false;  // POST with an empty body; else GET
    // HTTP basic authentication, sent when userId is non-empty.
    QString userId{};
    QString password{};
};

struct HttpHooks {
    // Called as data arrives: the expected size (0 when unknown) and the bytes so far.
    std::function<void(qint64 expected, qint64 received)> progress;
    // Called between the steps of the transfer; false cancels it.
    std::function<bool()> idle;
    // Called once when the transfer has ended, however it ended.
    std::function<void()> finished;
};

struct HttpResult {
    enum class Status {
        Ok,                // a 2xx answer, body delivered
        HttpError,         // an answer of 300 or more after the redirects
        CertificateError,  // the server's certificate or name could not be verified
        TransportError,    // no answer: connection, time-out, cut transfer, write failure
        Cancelled,
    };
    Status status = Status::TransportError;
    long httpCode = 0;  // the last answer's status, 0 when there was none
    QString error;      // what went wrong, for the user; never holds a credential
    bool ok() const { return status == Status::Ok; }
};

// The body goes to sink chunk by chunk; sink returns false to stop (a write failure).
HttpResult httpRequest(const HttpRequest& request, const HttpOptions& options, const HttpHooks& hooks,
                       const std::function<bool(const char*, qsizetype)>& sink);

// The body as bytes.
HttpResult httpFetch(const HttpRequest& request, const HttpOptions& options, const HttpHooks& hooks, QByteArray* body);

inline constexpr const char* kHttpUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)";

}  // namespace corvane
