#pragma once
// A toolbar button with a picture and a caption under it: the pointer entering the
// button switches it to its highlighted picture, leaving switches it back.

#include <QPixmap>
#include <QToolButton>

namespace corvane::ui {

class ImageButton : public QToolButton {
    Q_OBJECT
public:
    ImageButton(const QString& caption, const QPixmap& normal, const QPixmap& highlighted, QWidget* parent = nullptr);

    bool isHighlighted() const { return highlighted_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHighlighted(bool on);

    QPixmap normal_;
    QPixmap highlight_;
    bool highlighted_ = false;
};

}  // namespace corvane::ui
