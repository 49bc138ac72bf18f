/*
 * Restores and saves a window's place through an ini file. placeStoredWindow fixes the width and
 * height limits, read fetches the stored values, and apply sets the height before position picks
 * the corner. In the other direction, storeWindowPlace takes the current geometry and passes its
 * writes to updateSettingsStore, which loads the file, applies the change and saves it. Nothing is
 * kept in memory between calls.
 */
#include "ipat/ui/StoredWindowPlace.h"

#include "base/IniFile.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace corvane::ui {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kHeight = QStringLiteral("Height");

std::optional<int> readOptional(const IniFile& store, const QString& section, const QString& key)
{
    // The sentinel lies far from real coordinates, because 0 and negative values are valid on
    // screens left of or above the primary one.
    constexpr int kMissing = -2'147'483'647;
    const int value = store.readInteger(section, key, kMissing);
    return value == kMissing ? std::nullopt : std::optional<int>(value);
}

}  // namespace

StoredWindowPlace StoredWindowPlace::read(const QString& storePath, const QString& section, int defaultHeight)
{
    const IniFile store = IniFile::open(storePath);
    StoredWindowPlace place;
    place.left = readOptional(store, section, kLeft);
    place.top = readOptional(store, section, kTop);
    place.height = store.readInteger(section, kHeight, defaultHeight);
    return place;
}

QPoint StoredWindowPlace::position(const QSize& size) const
{
    // One coordinate without the other counts as none, and the window is centred.
    if (left && top) {
        // The title strip (the window's top 20 pixels) must be reachable on some screen.
        const QRect strip(*left, *top, size.width(), 20);
        for (const QScreen* screen : QGuiApplication::screens())
            if (screen->geometry().intersects(strip))
                return {*left, *top};
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // A 400 by 600 window on a 1920 by 1080 screen at the origin lands at 960 - 200 = 760 and 540
    // - 300 = 240.
    return {area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2};
}

void StoredWindowPlace::apply(QWidget* window) const
{
    int highest = window->maximumHeight();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        highest = std::min(highest, screen->availableGeometry().height());
    // std::clamp needs a lower bound no greater than the upper, so the minimum wins on a short
    // screen: minimum 800 with 700 available gives 800.
    const int h = std::clamp(height, window->minimumHeight(), std::max(window->minimumHeight(), highest));
    window->resize(window->width(), h);
    // The move follows the resize because centring uses the new size.
    window->move(position(window->size()));
}

void placeStoredWindow(QWidget* window, const QString& storePath, const QString& section, int width, int minimumHeight,
                       int defaultHeight)
{
    window->setFixedWidth(width);
    window->setMinimumHeight(minimumHeight);
    window->setMaximumHeight(QWIDGETSIZE_MAX);
    StoredWindowPlace::read(storePath, section, defaultHeight).apply(window);
}

bool storeWindowPlace(const QString& storePath, const QString& section, const QWidget* window)
{
    // pos() and move() both count the window frame, so the saved corner fits the later move.
    const QPoint at = window->pos();
    const int height = window->height();
    return updateSettingsStore(storePath, [&](IniFile& store) {
        store.writeInteger(section, kLeft, at.x());
        store.writeInteger(section, kTop, at.y());
        store.writeInteger(section, kHeight, height);
    });
}

bool updateSettingsStore(const QString& storePath, const std::function<void(IniFile&)>& change)
{
    if (storePath.isEmpty())
        return false;
    IniFile store(storePath, IniEncoding::Utf8);
    if (!store.load())
        return false;  // never overwrite a store that could not be read
    change(store);
    store.setOwnerOnly(true);
    return store.save();
}

}  // namespace corvane::ui
