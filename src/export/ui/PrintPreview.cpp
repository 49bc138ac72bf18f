/*
 * Wraps a page-painting callback in a preview dialog and passes that dialog to a replaceable
 * handler, falling back to a modal run when none is installed. The dialog calls the callback each
 * time it needs the pages painted.
 */
#include "export/ui/PrintPreview.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace corvane::ui {
namespace {

PreviewHandler& currentHandler()
{
    static PreviewHandler handler;
    return handler;
}

}  // namespace

PreviewHandler setPreviewHandler(PreviewHandler handler)
{
    PreviewHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

void showPrintPreview(QWidget* parent, const QString& jobName, const std::function<int(QPagedPaintDevice&)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Corvane Prime"));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QString::fromUtf8("印刷プレビュー - ") + jobName);
    // Capturing paint by reference is enough because the dialog is a local and is gone before this
    // call returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    if (const PreviewHandler& handler = currentHandler())
        handler(dialog);
    else
        dialog.exec();
}

int previewPageCount(QPrintPreviewDialog& dialog)
{
    auto* widget = dialog.findChild<QPrintPreviewWidget*>();
    if (!widget)
        return 0;
    // Repaints first, so that the count comes from pages actually painted.
    widget->updatePreview();
    return widget->pageCount();
}

}  // namespace corvane::ui
