#pragma once
// Every open, save and folder dialog of the main window goes through one replaceable
// handler, so that widget tests can answer the dialogs without a modal loop. The
// default handler shows a QFileDialog. Filters are written as the program states them,
// "description|pattern;pattern|description|pattern"; qtNameFilters turns them into
// Qt's form.
//
// The save dialog never asks about replacing a file itself: the commands ask their own
// question ("同名のファイルが存在します。上書きしてもよろしいですか？").

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace corvane::ui {

struct FileDialogRequest {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString caption;           // the title; empty: the plain title of the kind
    QString directory;         // where the dialog starts; empty: the dialog's own choice
    QString fileName;          // proposed name (save)
    QString defaultExtension;  // ".kmi": added to a chosen name without extension (save)
    QString filter;            // "description|pattern;pattern|..." (open, save)
};

// The chosen path; empty when the dialog was cancelled.
using FileDialogHandler = std::function<QString(QWidget* parent, const FileDialogRequest& request)>;

// Installs handler (an empty one restores the default) and returns the one before.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

// The plain title of a dialog whose request names none: "ファイルを開く",
// "名前を付けて保存", "フォルダの選択".
QString defaultFileDialogCaption(FileDialogRequest::Kind kind);

// The dialog the default handler runs for request (title, start folder, mode, filters,
// proposed name), not yet shown: Qt's own dialog, never the desktop's, so that its
// buttons and labels speak the language of the installed translation.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileDialogRequest& request);

// Runs the request through the current handler, a request without a caption with the
// plain title of its kind. For a save request a chosen name without extension gets the
// default extension, as the dialog would add it.
QString runFileDialog(QWidget* parent, const FileDialogRequest& request);

// "desc|*.a;*.b|desc2|*.c" -> {"desc (*.a *.b)", "desc2 (*.c)"}; a description that
// already ends with its patterns in parentheses ("…(*.kmi)") is kept as it is.
QStringList qtNameFilters(const QString& filter);

// Installs a handler for the life of the object and puts the previous one back.
class ScopedFileDialogHandler {
public:
    explicit ScopedFileDialogHandler(FileDialogHandler handler) : previous_(setFileDialogHandler(std::move(handler))) {}
    ~ScopedFileDialogHandler() { setFileDialogHandler(std::move(previous_)); }
    ScopedFileDialogHandler(const ScopedFileDialogHandler&) = delete;
    ScopedFileDialogHandler& operator=(const ScopedFileDialogHandler&) = delete;

private:
    FileDialogHandler previous_;
};

}  // namespace corvane::ui
