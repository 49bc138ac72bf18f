#pragma once
// A toolbar button with a picture and a caption under it: the pointer entering the
// button switches it to its highlighted picture, leaving switches it back. A menu
// popped from the button takes the pointer, so the button would see no leave: the
// highlight then ends when that menu closes (Escape, a click elsewhere, an entry
// chosen), unless the pointer is back over the button.

#include <QPixmap>
#include <QPointer>
#include <QToolButton>

class QMenu;

namespace corvane::ui {

class ImageButton : public QToolButton {
    Q_OBJECT
public:
    ImageButton(const QString& caption, const QPixmap& normal, const QPixmap& highlighted, QWidget* parent = nullptr);

    bool isHighlighted() const { return highlighted_; }

    // The menu about to pop up from this button: the highlight lasts until it closes.
    void holdHighlightWhileShown(QMenu* menu);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHighlighted(bool on);
    void menuClosed();

    QPixmap normal_;
    QPixmap highlight_;
    bool highlighted_ = false;
    QPointer<QMenu> heldBy_;  // the menu popped from the button, while it is shown
};

}  // namespace corvane::ui
