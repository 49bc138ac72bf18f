#pragma once
// The manuscript window (developer mode, opened by a double click on the title picture):
// the four page templates of DataFolder "Genko/" (index.html, race01.html, jrace01.html,
// jrace02.html) in four panes, where they can be touched up before the output, and the
// race list of the loaded day (running number, name caption, detail caption and a
// selection column). The user types "1" (the main race), "2" or "3" into the selection
// column of up to three races and presses "出力": the templates of the panes are filled
// for the marked races (export/Manuscript.h), saved into the manuscript output folder,
// each page written is opened with the deployment's manuscript editor and the folder in
// the file browser; a beep ends the command. The output evaluates the marked races, so
// the race shown before is shown again afterwards.
//
// A selection column holding anything but 1, 2 or 3 (full-width digits count as the
// same), or one digit on two races, is refused with a message before anything is
// evaluated or written.

#include "export/ExportFiles.h"
#include "export/Manuscript.h"
#include "export/RaceSource.h"

#include <QWidget>

#include <array>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvane::ui {

// Opens a written page with the editor program; false when it could not be started.
using EditorLauncher = std::function<bool(const QString& editor, const QString& file)>;

class ManuscriptWindow : public QWidget {
    Q_OBJECT
public:
    // showRace shows a race in the main window (the race shown before the output,
    // afterwards).
    ManuscriptWindow(RaceSource& source, std::function<void(int raceIndex)> showRace, QWidget* parent = nullptr);

    // Opening: the templates into the panes and the race list of the loaded day. A
    // template that cannot be read is shown as an error; loading stops there and the
    // race list stays empty. False then.
    bool reload();

    // The marks of the selection column; a refusal's message when they cannot be used.
    struct SelectionRead {
        ManuscriptSelection selection = kNoManuscriptSelection;
        QString refusal;  // empty: the selection can be used
    };
    SelectionRead readSelection() const;

    // "出力": the outcome of writing the pages (Refused with the selection's message,
    // NothingToOutput without a selection).
    ExportOutcome output();

    QTableWidget* raceList() const { return raceList_; }
    QPlainTextEdit* templatePane(int page) const { return panes_[static_cast<std::size_t>(page)]; }
    QPushButton* outputButton() const { return outputButton_; }

    // Installs launcher (an empty one restores the default, a detached process) and
    // returns the one before; for the tests.
    static EditorLauncher setEditorLauncher(EditorLauncher launcher);

private:
    RaceSource& source_;
    std::function<void(int)> showRace_;
    QTableWidget* raceList_ = nullptr;
    std::array<QPlainTextEdit*, kManuscriptPageCount> panes_{};
    QPushButton* outputButton_ = nullptr;
};

// The refusals of the selection column.
inline constexpr const char kManuscriptBadMark[] = "選択欄に入力できるのは 1、2、3 のいずれかです。";
inline constexpr const char kManuscriptDuplicateMark[] = "同じ番号が複数のレースに付いています。";

}  // namespace corvane::ui
