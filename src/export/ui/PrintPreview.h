#pragma once
// The print entries' dialog: the print preview of the pages (QPrintPreviewDialog) opens
// first; its print button leads to the printer set-up dialog, where printing into a PDF
// file is always offered, so nothing needs a physical printer. The pages are painted by
// export/ui/PrintPages, on the printer in its chosen page size and orientation (portrait
// stays portrait, landscape prints landscape).
//
// The dialog goes through one replaceable handler (the default runs it modally), so
// that widget tests can look at the preview without a modal loop.

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrintPreviewDialog;
class QWidget;

namespace corvane::ui {

using PreviewHandler = std::function<void(QPrintPreviewDialog& dialog)>;

// Installs handler (an empty one restores the default) and returns the one before.
PreviewHandler setPreviewHandler(PreviewHandler handler);

class ScopedPreviewHandler {
public:
    explicit ScopedPreviewHandler(PreviewHandler handler) : previous_(setPreviewHandler(std::move(handler))) {}
    ~ScopedPreviewHandler() { setPreviewHandler(std::move(previous_)); }
    ScopedPreviewHandler(const ScopedPreviewHandler&) = delete;
    ScopedPreviewHandler& operator=(const ScopedPreviewHandler&) = delete;

private:
    PreviewHandler previous_;
};

// Shows the print preview of the pages paint paints (it returns the page count), the
// print job named jobName, with the object name "PrintPreview".
void showPrintPreview(QWidget* parent, const QString& jobName, const std::function<int(QPagedPaintDevice&)>& paint);

// The number of pages a preview shows.
int previewPageCount(QPrintPreviewDialog& dialog);

}  // namespace corvane::ui
