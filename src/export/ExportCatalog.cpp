/*
 * Holds the exports as rows of one constant table, each joining a format name and menu data to the
 * functions that propose a target, refuse and write. Captureless lambdas fit the differing export
 * functions to the table's common signatures, fixing flags such as PC or mobile and passing on
 * just the options an export uses. A caller gets a row from exportCatalog or findExport, asks
 * refusal if there is one, settles the target, then calls run with it.
 */
#include "export/ExportCatalog.h"

#include "export/HtmlExport.h"
#include "export/IdxFile.h"
#include "export/KmiFile.h"
#include "export/MailMagazine.h"
#include "export/MobileText.h"

#include <array>

namespace corvane {

namespace {

// Decodes the extension and filter as UTF-8 and passes the file name through unchanged. Making the
// name safe is not done here: the row's safeProposal flag asks for that.
SaveProposal proposalOf(const QString& fileName, const char* defaultExtension, const char* filter)
{
    return {fileName, QString::fromUtf8(defaultExtension), QString::fromUtf8(filter)};
}

// The menu groups, separated in the menu.
enum MenuGroup { TextGroup, HtmlGroup, BetFileGroup, DeveloperTextGroup, NoMenu };

// Rows of one menu group must stay together, or a separator would split the group. The array size
// must equal the number of rows: too small does not compile, too large leaves default rows whose
// format and run are null. Fields left out keep their defaults, but those given must follow the
// declaration order of ExportEntry, so takesSelection comes after run. A row without proposal or
// refusal holds a null pointer there, to be tested before the call.
constexpr std::array<ExportEntry, 14> kCatalog = {{
    {
        .format = "text",
        .caption = "テキスト形式で出力(&T)...",
        .menuGroup = TextGroup,
        .target = ExportTarget::File,
        .scope = ExportScope::Race,
        .proposal = raceTextSaveProposal,
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions& o) { return exportRaceText(s, t, o.shownCard); },
    },
    {
        .format = "text-all",
        .caption = "テキスト形式で一括出力/買い目+指数(&A)...",
        .menuGroup = TextGroup,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal = [](const RaceDayStore& store, int) { return bulkRaceTextSaveProposal(store, true); },
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return exportBulkRaceText(s, t, true); },
    },
    {
        .format = "text-bets",
        .caption = "テキスト形式で一括出力/買い目のみ(&S)...",
        .menuGroup = TextGroup,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal = [](const RaceDayStore& store, int) { return bulkRaceTextSaveProposal(store, false); },
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return exportBulkRaceText(s, t, false); },
    },
    {
        .format = "html",
        .caption = "HTML形式で出力(&H)...",
        .menuGroup = HtmlGroup,
        .target = ExportTarget::File,
        .scope = ExportScope::Race,
        .proposal =
            [](const RaceDayStore& store, int race) {
                return proposalOf(htmlSingleRaceFileName(store, race), kHtmlDefaultExtension, kHtmlFileFilter);
            },
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions& o) {
            return exportHtmlSingleRace(s, t, o.shownCard);
        },
    },
    {
        .format = "html-venues",
        .caption = "●HTML形式で一括出力/場別(&M)...",
        .menuGroup = HtmlGroup,
        .developerOnly = true,
        .target = ExportTarget::Folder,
        .scope = ExportScope::Day,
        .folderCaption = kHtmlFolderCaption,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return exportHtmlVenuePages(s, t); },
    },
    {
        .format = "html-joined",
        .caption = "●HTML形式で一括出力/全場結合(&L)...",
        .menuGroup = HtmlGroup,
        .developerOnly = true,
        .target = ExportTarget::Folder,
        .scope = ExportScope::Day,
        .folderCaption = kHtmlFolderCaption,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return exportHtmlJoinedPage(s, t); },
    },
    {
        .format = "kmi",
        .caption = "FenwaryQJシリーズ用買い目ファイルを出力(&G)...",
        .menuGroup = BetFileGroup,
        .target = ExportTarget::File,
        .scope = ExportScope::Race,
        .proposal =
            [](const RaceDayStore&, int) {
                // The proposed name is the same for every day and race, so both arguments are
                // ignored; the bulk row below makes its name from the store instead.
                return proposalOf(QString::fromUtf8(kKmiFileName), kKmiExtension, kKmiFilter);
            },
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return writeKmiFile(s, t); },
    },
    {
        .format = "kmi-day",
        .caption = "FenwaryQJシリーズ用買い目ファイルを一括出力(&B)...",
        .menuGroup = BetFileGroup,
        .developerOnly = true,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal =
            [](const RaceDayStore& store, int) {
                return proposalOf(bulkKmiFileName(store), kKmiExtension, kBulkKmiFilter);
            },
        .refusal =
            [](const RaceSource& s) {
                // An empty text lets the export go on; unless allBetPanelsOpen holds, the message
                // is returned. The run lambda does not repeat this test, so a caller must ask
                // refusal first.
                return allBetPanelsOpen(s.openPanels()) ? QString() : QString::fromUtf8(kBulkKmiNeedsAllPanels);
            },
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return writeBulkKmiFile(s, t); },
    },
    {
        .format = "idx",
        .caption = "FenwaryＱＪシリーズ用外部指数ファイルを出力(&I)...",
        .menuGroup = BetFileGroup,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal =
            [](const RaceDayStore& store, int) { return proposalOf(idxFileName(store), kIdxExtension, kIdxFilter); },
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return writeIdxFile(s, t); },
    },
    {
        .format = "maga-pc",
        .caption = "●メルマガ(PC)",
        .menuGroup = DeveloperTextGroup,
        .developerOnly = true,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal = [](const RaceDayStore& store, int) { return mailMagazineSaveProposal(store, true); },
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return exportMailMagazineText(s, t, true); },
    },
    {
        .format = "maga-mobile",
        .caption = "●メルマガ(携帯)",
        .menuGroup = DeveloperTextGroup,
        .developerOnly = true,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal = [](const RaceDayStore& store, int) { return mailMagazineSaveProposal(store, false); },
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) {
            // false selects the mobile text and must agree with the false given to
            // mailMagazineSaveProposal in this row; maga-pc passes true in both places.
            return exportMailMagazineText(s, t, false);
        },
    },
    {
        .format = "summary",
        .caption = "●簡易買い目出力/開発者用(&K)...",
        .menuGroup = DeveloperTextGroup,
        .developerOnly = true,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal = [](const RaceDayStore& store, int) { return developerSummarySaveProposal(store); },
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return exportDeveloperSummary(s, t); },
    },
    {
        .format = "mobile",
        .caption = "●Fenwary携帯Web用",
        .menuGroup = DeveloperTextGroup,
        .developerOnly = true,
        .target = ExportTarget::File,
        .scope = ExportScope::Day,
        .proposal = [](const RaceDayStore& store, int) { return mobileWebSaveProposal(store); },
        .safeProposal = true,
        .run = [](RaceSource& s, const QString& t, const ExportOptions&) { return exportMobileWebText(s, t); },
    },
    {
        // Not in the export menu: the pages of the races marked "1", "2" and "3".
        .format = "manuscript",
        .caption = nullptr,
        .menuGroup = NoMenu,
        .target = ExportTarget::NewFolder,
        .scope = ExportScope::Race,
        .run = [](RaceSource& s, const QString& t, const ExportOptions& o) {
            // Of the options only the selection is passed on. takesSelection tells the caller to
            // fill it; left alone it is kNoManuscriptSelection.
            return exportManuscript(s, t, o.selection);
        },
        .takesSelection = true,
    },
}};

}  // namespace

// The span views the constant table, which lives as long as the program, so callers may keep it.
std::span<const ExportEntry> exportCatalog()
{
    return kCatalog;
}

// Compares the whole name, case included: "kmi" finds the single-race row and not "kmi-day", while
// "KMI" finds nothing. The manuscript row is found too, so a caller must not take a caption for
// granted.
const ExportEntry* findExport(QStringView format)
{
    // By reference, because the address of entry is returned: a copy would be gone after the loop
    // step and leave the pointer dangling.
    for (const ExportEntry& entry : kCatalog) {
        // The format names are plain ASCII, so they can be compared as Latin-1 without building a
        // QString for each row.
        if (format == QLatin1String(entry.format))
            return &entry;
    }
    return nullptr;
}

}  // namespace corvane
