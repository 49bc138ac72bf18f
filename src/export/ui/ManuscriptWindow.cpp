/*
 * Lets the user touch up page templates, mark races in a list and write the filled pages. reload
 * fills the panes and the list; output reads the marks, takes the templates as they stand in the
 * panes, has them filled and written, and then opens the results. Marks are checked before
 * anything is filled, since filling can change the source's current race. A list row and its race
 * index are the same number, which the selection relies on.
 */
#include "export/ui/ManuscriptWindow.h"

#include "base/ui/DesktopOpen.h"
#include "base/ui/UserPrompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace corvane::ui {
namespace {

constexpr int kSelectionColumn = 3;

EditorLauncher& currentLauncher()
{
    // Built on first use and shared by all windows. While it is empty, launchEditor starts a real
    // process.
    static EditorLauncher launcher;
    return launcher;
}

bool launchEditor(const QString& editor, const QString& file)
{
    if (const EditorLauncher& launcher = currentLauncher())
        return launcher(editor, file);
    // The editor setting may carry arguments of its own: "edit -n" starts edit with -n and then
    // the file. The file is added after the split, so blanks in its path do not break it up.
    QStringList words = QProcess::splitCommand(editor);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    return QProcess::startDetached(program, words << file);
}

// "1", "2", "3" (or their full-width forms) as 1 … 3; 0 for anything else.
int markOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 1)
        return 0;
    const char16_t c = t.at(0).unicode();
    if (c >= u'1' && c <= u'3')
        return c - u'0';
    // Full-width digits map by their distance from the full-width zero: U+FF12 - U+FF10 = 2.
    if (c >= u'\uFF11' && c <= u'\uFF13')
        return c - u'\uFF10';
    return 0;
}

}  // namespace

EditorLauncher ManuscriptWindow::setEditorLauncher(EditorLauncher launcher)
{
    // A moved-from std::function has unspecified content, so the new launcher is assigned straight
    // afterwards, even when it is empty.
    EditorLauncher previous = std::move(currentLauncher());
    currentLauncher() = std::move(launcher);
    return previous;
}

ManuscriptWindow::ManuscriptWindow(RaceSource& source, std::function<void(int)> showRace, QWidget* parent)
    : QWidget(parent, Qt::Window), source_(source), showRace_(std::move(showRace))
{
    setObjectName(QStringLiteral("frmGenko"));
    setWindowTitle(QString::fromUtf8("原稿作成"));

    // The widgets are deleted through their Qt parents; the raw pointers kept in the members own
    // nothing.
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pgcGenko"));
    for (int page = 0; page < kManuscriptPageCount; ++page) {
        auto* pane = new QPlainTextEdit(tabs);
        pane->setObjectName(QStringLiteral("memGenko%1").arg(page + 1));
        pane->setLineWrapMode(QPlainTextEdit::NoWrap);
        panes_[static_cast<std::size_t>(page)] = pane;
        tabs->addTab(pane, QString::fromLatin1(kManuscriptPageNames[static_cast<std::size_t>(page)]));
    }

    raceList_ = new QTableWidget(0, 4, this);
    raceList_->setObjectName(QStringLiteral("grdRace"));
    raceList_->setHorizontalHeaderLabels(
        {QString::fromUtf8("No"), QString::fromUtf8("レース名"), QString::fromUtf8("詳細"), QString::fromUtf8("選択")});
    raceList_->verticalHeader()->hide();
    raceList_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raceList_->setSelectionMode(QAbstractItemView::SingleSelection);

    outputButton_ = new QPushButton(QString::fromUtf8("出力"), this);
    outputButton_->setObjectName(QStringLiteral("btnOutput"));
    connect(outputButton_, &QPushButton::clicked, this, [this] { output(); });

    auto* right = new QVBoxLayout;
    right->addWidget(raceList_, 1);
    right->addWidget(outputButton_, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tabs, 3);
    layout->addLayout(right, 2);
    resize(1000, 600);
}

bool ManuscriptWindow::reload()
{
    // The old rows go first, so a failed load cannot leave the races of an earlier day open to
    // marking.
    raceList_->setRowCount(0);
    for (QPlainTextEdit* pane : panes_)
        pane->clear();
    const TemplateLoad load = loadManuscriptTemplates(source_.dataFolder());
    // The panes take what the load returned before its result is checked; the race list is filled
    // only after success.
    for (int page = 0; page < kManuscriptPageCount; ++page)
        panes_[static_cast<std::size_t>(page)]->setPlainText(load.templates[static_cast<std::size_t>(page)]);
    if (!load.ok) {
        showError(this, load.error);
        return false;
    }
    const QList<ManuscriptRaceRow> rows = manuscriptRaceList(source_.store());
    // The rows must exist before setItem can place anything in them. The table then owns the
    // items.
    raceList_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ManuscriptRaceRow& row = rows.at(i);
        const QStringList texts = {QString::number(row.number), row.nameCaption, row.placeCaption, QString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            if (c != kSelectionColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            raceList_->setItem(i, c, item);
        }
    }
    raceList_->resizeColumnToContents(0);
    return true;
}

ManuscriptWindow::SelectionRead ManuscriptWindow::readSelection() const
{
    SelectionRead read;
    for (int row = 0; row < raceList_->rowCount(); ++row) {
        const QTableWidgetItem* item = raceList_->item(row, kSelectionColumn);
        if (!item || item->text().trimmed().isEmpty())
            continue;
        const int mark = markOf(item->text());
        if (mark == 0) {
            read.refusal = QString::fromUtf8(kManuscriptBadMark);
            return read;
        }
        // Marks 1 to 3 become slots 0 to 2, and a slot of 0 or more is already taken: "2" in row 5
        // stores 5 in slot 1, and another "2" in row 8 is refused.
        int& slot = read.selection[static_cast<std::size_t>(mark - 1)];
        if (slot >= 0) {
            read.refusal = QString::fromUtf8(kManuscriptDuplicateMark);
            return read;
        }
        slot = row;  // the list has one row per race, in RaceIndex order
    }
    return read;
}

ExportOutcome ManuscriptWindow::output()
{
    const SelectionRead read = readSelection();
    if (!read.refusal.isEmpty()) {
        showWarning(this, read.refusal);
        return ExportOutcome::refused(read.refusal);
    }
    if (!hasSelection(read.selection)) {
        beep(this);
        return ExportOutcome::nothingToOutput(QString());
    }

    ManuscriptTemplates templates;
    for (int page = 0; page < kManuscriptPageCount; ++page)
        templates[static_cast<std::size_t>(page)] = panes_[static_cast<std::size_t>(page)]->toPlainText();

    // The callback runs only when filling moved the current race, and it runs before the pages are
    // written, so the main window is back on its race even when writing fails.
    const int shownBefore = source_.currentRace();
    const ManuscriptPages pages = fillManuscript(source_, templates, read.selection);
    if (source_.currentRace() != shownBefore && showRace_)
        showRace_(shownBefore);

    const QString folder = manuscriptOutputFolderOf(source_.deploy(), source_.dataFolder());
    const ExportOutcome outcome = writeManuscriptPages(folder, pages, source_.dataFolder());
    // Any outcome that is not ok ends the command here, with neither editor nor folder opened.
    if (!outcome.ok()) {
        if (!outcome.message.isEmpty())
            showError(this, outcome.message);
        return outcome;
    }
    // An editor that does not start leaves the outcome as it is, because the pages are already
    // written.
    for (const QString& page : outcome.written)
        launchEditor(source_.deploy().manuscriptEditor, page);
    openUrl(QUrl::fromLocalFile(folder));
    beep(this);
    return outcome;
}

}  // namespace corvane::ui
