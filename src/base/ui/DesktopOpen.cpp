#include "base/ui/DesktopOpen.h"

#include <QDesktopServices>

namespace corvane::ui {
namespace {

UrlOpener& CurrentOpener()
{
    static UrlOpener opener;
    return opener;
}

}  // namespace

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

bool OpenUrl(const QUrl& url)
{
    const UrlOpener& opener = CurrentOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

}  // namespace corvane::ui
