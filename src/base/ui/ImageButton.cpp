#include "base/ui/ImageButton.h"

#include <QEvent>
#include <QIcon>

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
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHighlighted(false);
}

}  // namespace corvane::ui
