/*
 * Keeps one process-wide opener in a function-local static: openUrl calls it, or QDesktopServices
 * while it is empty, and setUrlOpener swaps it and hands back the old one.
 */
#include "base/ui/DesktopOpen.h"

#include <QDesktopServices>

namespace corvane::ui {
namespace {

UrlOpener& currentOpener()
{
    static UrlOpener opener;
    return opener;
}

}  // namespace

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

bool openUrl(const QUrl& url)
{
    const UrlOpener& opener = currentOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

}  // namespace corvane::ui
