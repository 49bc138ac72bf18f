#pragma once
// Every message box, question and beep of the dialogs goes through one replaceable
// handler, so that widget tests can read the messages, answer the questions and count
// the beeps without a modal loop. The default handler shows the message box that
// makeMessageBox builds (CR LF in the texts shown as line breaks) and beeps with
// QApplication::beep().
//
// A message box shows its text as plain text, each line whole. Qt would wrap a line
// too wide for the screen anywhere, also inside a Japanese word; so a line wider than
// the box keeps whole (kMessageMeasure full-width characters, less on a small screen)
// is broken first between words: after a punctuation mark, a closing bracket, a blank
// or a path separator, or before an opening bracket. The words stay exactly as
// written; the long texts carry line breaks of their own where a line has no such
// place.
//
// The kind of a message is chosen where the message is made: a failure (a refused
// archive, a failed write) is an error, shown with the critical icon; a notice with the
// information icon; a question with the question icon. The buttons are named in
// Japanese ("OK", "はい", "いいえ", "キャンセル") whatever the translation of Qt says.

#include <QString>

class QFontMetrics;

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace corvane::ui {

struct UserPrompt {
    enum class Kind {
        Information,  // a notice: information icon, OK
        Warning,      // warning icon, OK
        Error,        // a failure: critical icon, OK
        Question,     // question icon, はい / キャンセル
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

// The widest line of a message box, in full-width characters of its font.
inline constexpr int kMessageMeasure = 32;

// text with CR LF as line breaks and every line wider than maxWidth (in metrics)
// broken at the last place between words that keeps it within maxWidth; a line with
// no such place stays whole.
QString laidOutMessage(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The message box the default handler shows for a prompt other than a beep: title
// "Corvane Prime", the icon and the buttons of its kind; not yet shown.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const UserPrompt& prompt);

void showInformation(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text);
void showError(QWidget* parent, const QString& text);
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
