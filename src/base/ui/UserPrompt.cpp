#include "base/ui/UserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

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

PromptHandler& currentHandler()
{
    static PromptHandler handler;
    return handler;
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const UserPrompt& prompt)
{
    QString text = prompt.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    auto box = std::make_unique<QMessageBox>(iconOf(prompt.kind), title(), text, QMessageBox::NoButton, parent);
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
