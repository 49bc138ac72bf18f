/*
 * Asks for a file or folder path through one process-wide handler, or through a modal Qt dialog
 * while that handler is empty. runFileDialog fills in the caption, calls the handler and completes
 * the extension of the path that comes back, so a replacement handler gets the same request and
 * the same treatment of its answer as the dialog. An empty string stands for no choice throughout.
 */
#include "base/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace corvane::ui {
namespace {

QString defaultHandler(QWidget* parent, const FileDialogRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    return dialog->selectedFiles().value(0);
}

FileDialogHandler& currentHandler()
{
    static FileDialogHandler handler;
    return handler;
}

}  // namespace

QString defaultFileDialogCaption(FileDialogRequest::Kind kind)
{
    switch (kind) {
    case FileDialogRequest::Kind::Open: return QString::fromUtf8("ファイルを開く");
    case FileDialogRequest::Kind::Save: return QString::fromUtf8("名前を付けて保存");
    case FileDialogRequest::Kind::Folder: return QString::fromUtf8("フォルダの選択");
    }
    return {};
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileDialogRequest& request)
{
    // Repeated from runFileDialog because this function can also be called directly, with the
    // caption still empty.
    const QString caption = request.caption.isEmpty() ? defaultFileDialogCaption(request.kind) : request.caption;
    auto owned = std::make_unique<QFileDialog>(parent, caption, request.directory);
    QFileDialog& dialog = *owned;
    // Qt's own dialog: its buttons and labels follow the program's translation, where a
    // desktop's dialog would follow the session's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    switch (request.kind) {
    case FileDialogRequest::Kind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Kind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // An existing name is accepted without a question, so a caller that wants one has to ask
        // it after the path is returned.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.defaultExtension.isEmpty())
            dialog.setDefaultSuffix(request.defaultExtension.mid(request.defaultExtension.startsWith(u'.') ? 1 : 0));
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        break;
    case FileDialogRequest::Kind::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.kind != FileDialogRequest::Kind::Folder && !request.filter.isEmpty())
        dialog.setNameFilters(qtNameFilters(request.filter));
    return owned;
}

FileDialogHandler setFileDialogHandler(FileDialogHandler handler)
{
    FileDialogHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

QString runFileDialog(QWidget* parent, const FileDialogRequest& given)
{
    FileDialogRequest request = given;
    if (request.caption.isEmpty())
        request.caption = defaultFileDialogCaption(request.kind);
    const FileDialogHandler& handler = currentHandler();
    QString path = handler ? handler(parent, request) : defaultHandler(parent, request);
    if (path.isEmpty())
        return {};
    // A replacement handler may return a bare name, so the extension is completed here too: "race"
    // with "txt" or ".txt" becomes "race.txt", while "race.csv" keeps its own suffix.
    if (request.kind == FileDialogRequest::Kind::Save && !request.defaultExtension.isEmpty()
        && QFileInfo(path).suffix().isEmpty()) {
        const QString ext = request.defaultExtension;
        path += ext.startsWith(u'.') ? ext : QStringLiteral(".") + ext;
    }
    return path;
}

QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Description and pattern alternate, and a last part without a partner is dropped.
    // "Data|*.csv;*.txt" gives "Data (*.csv *.txt)", since Qt separates patterns by blanks.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i);
        const QString patterns = parts.at(i + 1);
        // A description that already ends with its patterns, as in "Text (*.txt)|*.txt", is not
        // given them a second time.
        if (description.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")")))
            filters << QString(description).replace(u';', u' ');
        else
            filters << description + QStringLiteral(" (") + QString(patterns).replace(u';', u' ') + QStringLiteral(")");
    }
    return filters;
}

}  // namespace corvane::ui
