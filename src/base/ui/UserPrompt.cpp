#include "base/ui/UserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace corvane::ui {
namespace {

const QString& title()
{
    static const QString t = QStringLiteral("Corvane Prime");
    return t;
}

QMessageBox::Icon iconOf(UserPrompt::Kind kind)
{
    switch (kind) {
    case UserPrompt::Kind::Warning: return QMessageBox::Warning;
    case UserPrompt::Kind::Error: return QMessageBox::Critical;
    case UserPrompt::Kind::Question: return QMessageBox::Question;
    case UserPrompt::Kind::Information:
    case UserPrompt::Kind::Beep: break;
    }
    return QMessageBox::Information;
}

// The captions of the standard buttons; set on every box, so they do not depend on
// which translation of Qt was found.
void nameButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Yes, "はい"},
        {QMessageBox::No, "いいえ"},
        {QMessageBox::Cancel, "キャンセル"},
    };
    for (const auto& [which, caption] : names)
        if (QAbstractButton* button = box.button(which))
            button->setText(QString::fromUtf8(caption));
}

PromptAnswer defaultHandler(QWidget* parent, const UserPrompt& prompt)
{
    if (prompt.kind == UserPrompt::Kind::Beep) {
        QApplication::beep();
        return PromptAnswer::Ok;
    }
    const std::unique_ptr<QMessageBox> box = makeMessageBox(parent, prompt);
    const int answer = box->exec();
    if (prompt.kind != UserPrompt::Kind::Question)
        return PromptAnswer::Ok;
    return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::Cancel;
}

// Marks after which a line may end, and the opening brackets before which it may.
bool endsAWord(QChar c)
{
    static const QString marks = QString::fromUtf8("、。，．！？）」』】］〕・：；,.!?):;]}/\\ 　");
    return marks.contains(c);
}

bool opensAWord(QChar c)
{
    static const QString marks = QString::fromUtf8("（「『【［〔([{");
    return marks.contains(c);
}

// A line may break between line[at - 1] and line[at].
bool breaksAt(const QString& line, qsizetype at)
{
    const QChar before = line.at(at - 1);
    const QChar after = line.at(at);
    if (opensAWord(before) || (endsAWord(after) && !after.isSpace()))
        return false;  // a bracket stays with its word; no line starts with a mark
    if (before.unicode() < 0x80 && !before.isSpace() && after.isDigit())
        return false;  // "1.5", "2026/11/29", "12:30"
    return endsAWord(before) || opensAWord(after);
}

// The widest line the box keeps whole: Qt word-wraps the label once the box would be
// wider than half the screen (at most 500 pixels), and wraps Japanese between any two
// characters then. So the lines are kept within that width less the icon and margins,
// and within kMessageMeasure characters for reading.
int messageMeasure(QMessageBox& box, const QLabel* label, const QFontMetrics& metrics)
{
    int measure = metrics.horizontalAdvance(QString(kMessageMeasure, QChar(0x3042)));  // あ
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = box.screen();
    if (!screen || !label || !box.layout())
        return measure;
    box.layout()->activate();
    const int aroundText = box.layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
    const int softLimit = std::min(screen->availableGeometry().width() / 2, 500);
    return std::max(metrics.horizontalAdvance(QChar(0x3042)), std::min(measure, softLimit - aroundText));
}

PromptHandler& currentHandler()
{
    static PromptHandler handler;
    return handler;
}

}  // namespace

QString laidOutMessage(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines;
    for (QString rest : plain.split(u'\n')) {
        while (metrics.horizontalAdvance(rest) > maxWidth) {
            qsizetype cut = 0;
            for (qsizetype at = 1; at < rest.size(); ++at) {
                if (metrics.horizontalAdvance(rest.left(at)) > maxWidth)
                    break;
                if (breaksAt(rest, at))
                    cut = at;
            }
            if (cut == 0)
                break;  // no place between words: the line stays whole
            lines << rest.left(cut);
            rest = rest.mid(cut);
        }
        lines << rest;
    }
    return lines.join(u'\n');
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const UserPrompt& prompt)
{
    auto box = std::make_unique<QMessageBox>(iconOf(prompt.kind), title(), QString(), QMessageBox::NoButton, parent);
    // Plain text, never wrapped by the label: the lines are laid out here.
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("-"));
    box->ensurePolished();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics(label ? label->font() : box->font());
    box->setText(laidOutMessage(prompt.text, metrics, messageMeasure(*box, label, metrics)));
    if (prompt.kind == UserPrompt::Kind::Question) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    nameButtons(*box);
    return box;
}

PromptHandler setPromptHandler(PromptHandler handler)
{
    PromptHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

PromptAnswer prompt(QWidget* parent, const UserPrompt& prompt)
{
    const PromptHandler& handler = currentHandler();
    return handler ? handler(parent, prompt) : defaultHandler(parent, prompt);
}

void showInformation(QWidget* parent, const QString& text)
{
    prompt(parent, {UserPrompt::Kind::Information, text});
}

void showWarning(QWidget* parent, const QString& text)
{
    prompt(parent, {UserPrompt::Kind::Warning, text});
}

void showError(QWidget* parent, const QString& text)
{
    prompt(parent, {UserPrompt::Kind::Error, text});
}

bool askYesCancel(QWidget* parent, const QString& text)
{
    return prompt(parent, {UserPrompt::Kind::Question, text}) == PromptAnswer::Yes;
}

void beep(QWidget* parent)
{
    prompt(parent, {UserPrompt::Kind::Beep, {}});
}

}  // namespace corvane::ui
