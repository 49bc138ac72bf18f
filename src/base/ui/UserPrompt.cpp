#include "base/ui/UserPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace corvane::ui {
namespace {

const QString& title()
{
    static const QString t = QStringLiteral("Corvane Prime");
    return t;
}

PromptAnswer DefaultHandler(QWidget* parent, const UserPrompt& prompt)
{
    QString text = prompt.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    switch (prompt.kind) {
    case UserPrompt::Kind::Information:
        QMessageBox::information(parent, title(), text);
        return PromptAnswer::Ok;
    case UserPrompt::Kind::Warning:
        QMessageBox::warning(parent, title(), text);
        return PromptAnswer::Ok;
    case UserPrompt::Kind::Question:
        return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::Cancel,
                                     QMessageBox::Cancel)
                       == QMessageBox::Yes
                   ? PromptAnswer::Yes
                   : PromptAnswer::Cancel;
    case UserPrompt::Kind::Beep:
        QApplication::beep();
        return PromptAnswer::Ok;
    }
    return PromptAnswer::Cancel;
}

PromptHandler& CurrentHandler()
{
    static PromptHandler handler;
    return handler;
}

}  // namespace

PromptHandler SetPromptHandler(PromptHandler handler)
{
    PromptHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

PromptAnswer Prompt(QWidget* parent, const UserPrompt& prompt)
{
    const PromptHandler& handler = CurrentHandler();
    return handler ? handler(parent, prompt) : DefaultHandler(parent, prompt);
}

void ShowInformation(QWidget* parent, const QString& text)
{
    Prompt(parent, {UserPrompt::Kind::Information, text});
}

void ShowWarning(QWidget* parent, const QString& text)
{
    Prompt(parent, {UserPrompt::Kind::Warning, text});
}

bool AskYesCancel(QWidget* parent, const QString& text)
{
    return Prompt(parent, {UserPrompt::Kind::Question, text}) == PromptAnswer::Yes;
}

void Beep(QWidget* parent)
{
    Prompt(parent, {UserPrompt::Kind::Beep, {}});
}

}  // namespace corvane::ui
