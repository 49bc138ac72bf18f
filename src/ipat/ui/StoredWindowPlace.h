#pragma once
// The place of an IPAT window in the settings store (QVP.ini): Left, Top and Height
// under the window's own section. The windows read it when they open and write it when
// they close, directly in the store file (read-modify-write, owner-only: the store holds
// the protected account values); the main window's save at its close keeps these keys.

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace corvane {
class IniFile;
}

namespace corvane::ui {

struct StoredWindowPlace {
    std::optional<int> left;
    std::optional<int> top;
    int height = 0;

    // Reads section's Left, Top and Height; a missing or unreadable Height gives
    // defaultHeight, a missing Left or Top "centred".
    static StoredWindowPlace read(const QString& storePath, const QString& section, int defaultHeight);

    // The top-left corner for a window of this size: the stored one while the window's
    // title strip lies on a screen, else centred on the primary screen (screen width / 2
    // - window width / 2, likewise vertically).
    QPoint position(const QSize& size) const;

    // Gives window the stored height (within its limits and no taller than the screen
    // it opens on, so that a height the store got wrong never hides the window's
    // buttons) and position.
    void apply(QWidget* window) const;
};

// Fixes window's width, sets its minimum height and gives it the place stored under
// section (defaultHeight when none is stored).
void placeStoredWindow(QWidget* window, const QString& storePath, const QString& section, int width, int minimumHeight,
                       int defaultHeight);

// Writes window's Left, Top and Height under section.
bool storeWindowPlace(const QString& storePath, const QString& section, const QWidget* window);

// Read-modify-write of the store file, written atomically and owner-only. A store that
// cannot be read is never overwritten (false).
bool updateSettingsStore(const QString& storePath, const std::function<void(IniFile&)>& change);

}  // namespace corvane::ui
