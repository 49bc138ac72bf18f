/*
 * Ties one flag, highlighted_, to the picture shown: pointer events, disabling and the closing of
 * a held menu all go through setHighlighted, which alone swaps the icon. heldBy_ names the menu
 * whose aboutToHide is awaited, and menuClosed clears it again.
 */
#include "base/ui/ImageButton.h"

#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QMenu>

namespace corvane::ui {

ImageButton::ImageButton(const QString& caption, const QPixmap& normal, const QPixmap& highlighted, QWidget* parent)
    : QToolButton(parent), normal_(normal), highlight_(highlighted)
{
    setText(caption);
    setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setIconSize(normal.deviceIndependentSize().toSize());  // the same at every screen scale
    setIcon(QIcon(normal_));
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setHighlighted(bool on)
{
    if (highlighted_ == on)
        return;
    highlighted_ = on;
    setIcon(QIcon(on ? highlight_ : normal_));
}

void ImageButton::holdHighlightWhileShown(QMenu* menu)
{
    if (!menu || heldBy_ == menu)
        return;
    // A second menu replaces the first, whose later closing then no longer touches the highlight.
    if (heldBy_)
        disconnect(heldBy_, &QMenu::aboutToHide, this, &ImageButton::menuClosed);
    heldBy_ = menu;
    connect(menu, &QMenu::aboutToHide, this, &ImageButton::menuClosed);
    if (isEnabled())
        setHighlighted(true);
}

void ImageButton::menuClosed()
{
    // Without this a menu popped twice would be connected twice, since heldBy_ is cleared here and
    // the same-menu check would not catch it.
    if (heldBy_)
        disconnect(heldBy_, &QMenu::aboutToHide, this, &ImageButton::menuClosed);
    heldBy_ = nullptr;
    // The pointer may rest on the button again (Escape pressed over it): then the
    // next leave ends the highlight as usual.
    const bool pointerOver = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    setHighlighted(pointerOver && isEnabled());
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    if (isEnabled())
        setHighlighted(true);
}

void ImageButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    setHighlighted(false);
}

void ImageButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    // Enabling the button again does not restore the highlight; the pointer has to enter anew.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHighlighted(false);
}

}  // namespace corvane::ui
