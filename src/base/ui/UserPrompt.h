#pragma once
// Every message box, question and beep of the dialogs goes through one replaceable
// handler, so that widget tests can read the messages, answer the questions and count
// the beeps without a modal loop. The default handler shows a QMessageBox (CR LF in
// the texts shown as line breaks) and beeps with QApplication::beep().

#include <QString>

#include <functional>

class QWidget;

namespace corvane::ui {

struct UserPrompt {
    enum class Kind {
        Information,  // OK
        Warning,      // OK
        Question,     // Yes / Cancel
        Beep,         // no text
    };
    Kind kind = Kind::Information;
    QString text;
};

enum class PromptAnswer { Ok, Yes, Cancel };

using PromptHandler = std::function<PromptAnswer(QWidget* parent, const UserPrompt& prompt)>;

// Installs handler (an empty one restores the default) and returns the one before.
PromptHandler setPromptHandler(PromptHandler handler);

// Passes the prompt to the current handler.
PromptAnswer prompt(QWidget* parent, const UserPrompt& prompt);

void showInformation(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text);
// True for Yes.
bool askYesCancel(QWidget* parent, const QString& text);
void beep(QWidget* parent = nullptr);

// Installs a handler for the life of the object and puts the previous one back.
class ScopedPromptHandler {
public:
    explicit ScopedPromptHandler(PromptHandler handler) : previous_(setPromptHandler(std::move(handler))) {}
    ~ScopedPromptHandler() { setPromptHandler(std::move(previous_)); }
    ScopedPromptHandler(const ScopedPromptHandler&) = delete;
    ScopedPromptHandler& operator=(const ScopedPromptHandler&) = delete;

private:
    PromptHandler previous_;
};

}  // namespace corvane::ui
