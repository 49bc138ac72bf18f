#pragma once
// Drives the modal dialogs a widget test opens: a step runs when a modal dialog of its
// object name is up, while the code under test sits in that dialog's modal loop. A list
// of steps runs in order, each once; a single step runs for every new dialog of its
// name, so a dialog that opens once too often is driven (and counted) as well.

#include <QApplication>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace corvane::test::widgets {

class ModalDriver {
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalDriver(QList<QPair<QString, Step>> steps) : steps_(std::move(steps)) { watch(); }
    ModalDriver(QString name, Step step) : steps_{{std::move(name), std::move(step)}}, repeat_(true) { watch(); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // How many times a step ran.
    int seen() const { return seen_; }
    // Another round of a dialog already driven (the login shown again after a failure).
    void allowSameDialog() { last_ = nullptr; }

private:
    void watch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || next_ >= steps_.size() || modal->objectName() != steps_[next_].first || modal == last_)
                return;
            last_ = modal;
            ++seen_;
            // Outside this timer's slot: a step that opens the next modal dialog must not
            // keep the timer from firing inside that dialog's loop.
            Step step = steps_[repeat_ ? next_ : next_++].second;
            QTimer::singleShot(0, modal, [step, modal] { step(modal); });
        });
        timer_.start(20);
    }

    QList<QPair<QString, Step>> steps_;
    bool repeat_ = false;
    qsizetype next_ = 0;
    int seen_ = 0;
    // The dialog driven last; cleared when it goes, so that a new dialog at its address
    // is not taken for it.
    QPointer<QWidget> last_;
    QTimer timer_;
};

}  // namespace corvane::test::widgets
