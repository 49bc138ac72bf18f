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

PromptAnswer defaultHandler(QWidget* parent, const UserPrompt& prompt)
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

PromptHandler& currentHandler()
{
    static PromptHandler handler;
    return handler;
}

}  // namespace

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

bool askYesCancel(QWidget* parent, const QString& text)
{
    return prompt(parent, {UserPrompt::Kind::Question, text}) == PromptAnswer::Yes;
}

void beep(QWidget* parent)
{
    prompt(parent, {UserPrompt::Kind::Beep, {}});
}

}  // namespace corvane::ui
