#pragma once
// Pages and files opened in the user's browser or file manager go through one
// replaceable handler (QDesktopServices by default), so that tests can see what would
// be opened without starting a browser.

#include <QUrl>

#include <functional>

namespace corvane::ui {

using UrlOpener = std::function<bool(const QUrl& url)>;

// Installs opener (an empty one restores the default) and returns the one before.
UrlOpener setUrlOpener(UrlOpener opener);
// Opens url with the current handler; false when it could not be opened.
bool openUrl(const QUrl& url);

class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener opener) : previous_(setUrlOpener(std::move(opener))) {}
    ~ScopedUrlOpener() { setUrlOpener(std::move(previous_)); }
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener previous_;
};

}  // namespace corvane::ui
