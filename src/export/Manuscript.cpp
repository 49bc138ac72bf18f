/*
 * Turns the user's page templates into finished pages in three steps that exportManuscript chains:
 * load and decode all templates, fill them for the selection, save the pages flagged as filled.
 * Filling evaluates races through the source and does not restore the earlier one, so the last
 * marked race evaluated stays the current race. Errors travel back as text in the returned
 * structs; nothing here shows a message itself.
 */
#include "export/Manuscript.h"

#include "base/AppPaths.h"
#include "export/Commentary.h"
#include "export/TextOutput.h"
#include "racedata/RaceHeader.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane {

namespace {

// page must lie in 0 to kManuscriptPageCount - 1; the index is not checked here.
QString pageName(int page)
{
    return QString::fromLatin1(kManuscriptPageNames[static_cast<std::size_t>(page)]);
}

QString placeholder(const char* name)
{
    return QLatin1Char('$') + QLatin1String(name) + QLatin1Char('$');
}

}  // namespace

TemplateLoad loadManuscriptTemplates(const QString& dataFolder)
{
    TemplateLoad load;
    const QString folder = withTrailingSlash(dataFolder) + QLatin1String(kManuscriptTemplateFolder);
    for (int page = 0; page < kManuscriptPageCount; ++page) {
        QFile file(folder + pageName(page));
        if (!file.open(QIODevice::ReadOnly)) {
            // ok stays false on this path, although templates read before the failure remain in
            // the array.
            load.error = file.fileName() + QStringLiteral(": ") + file.errorString();
            return load;
        }
        load.templates[static_cast<std::size_t>(page)] = sjis::decode(file.readAll());
    }
    load.ok = true;
    return load;
}

QList<ManuscriptRaceRow> manuscriptRaceList(const RaceDayStore& store)
{
    QList<ManuscriptRaceRow> rows;
    for (int r = 0; r < store.raceCount; ++r) {
        const RaceCaptionText parts = raceCaptionParts(raceCaptionInputOf(store, r));
        // The number shown counts from 1 while a selection holds indexes from 0: the row numbered
        // 3 is race index 2.
        rows.append({r + 1, parts.title, parts.place});
    }
    return rows;
}

bool hasSelection(const ManuscriptSelection& selection)
{
    for (int r : selection) {
        // Race index 0 is a real race, so only negative values count as unmarked. The upper bound
        // is not tested here; fillManuscript checks each index against the store.
        if (r >= 0)
            return true;
    }
    return false;
}

QString replacePlaceholders(const QString& templateText, const QList<std::pair<QString, QString>>& replacements)
{
    QString out;
    out.reserve(templateText.size());
    qsizetype i = 0;
    while (i < templateText.size()) {
        bool replaced = false;
        if (templateText.at(i) == u'$') {
            // The first matching key in list order wins. With key "$gen_a$" and text "$gen_a$x",
            // the value is appended, i moves on by 7 and the scan resumes at "x".
            for (const auto& [key, value] : replacements) {
                // An empty key would match at every '$' without moving i forward, and the loop
                // would never end.
                if (!key.isEmpty() && QStringView(templateText).mid(i).startsWith(key)) {
                    out += value;
                    i += key.size();
                    replaced = true;
                    break;
                }
            }
        }
        // A '$' that starts no known key is ordinary text and is copied like any other character.
        if (!replaced)
            out += templateText.at(i++);
    }
    return out;
}

ManuscriptPages fillManuscript(RaceSource& source, const ManuscriptTemplates& templates,
                               const ManuscriptSelection& selection)
{
    ManuscriptPages pages;
    pages.texts = templates;
    if (!hasSelection(selection))
        return pages;

    // The fragments into the page of each marked race.
    for (int mark = 0; mark < 3; ++mark) {
        const int r = selection[static_cast<std::size_t>(mark)];
        if (!source.store().isRaceIndexValid(r))
            continue;
        // The evaluation is used only within this turn of the loop, because the next evaluate()
        // may replace the object behind the pointer.
        const RaceEvaluation* ev = source.evaluate(r);
        if (!ev)
            continue;
        RaceCard card = cardOf(source, *ev);
        card.sortByHeader(CardColumn::Overall);
        const CommentaryTexts f = commentaryFragments(card, mark == 0);
        // Page 0 is the index, so the marks are shifted by one: mark 0 fills race01.html, mark 2
        // fills jrace02.html.
        const std::size_t page = static_cast<std::size_t>(mark + 1);
        pages.texts[page] = replacePlaceholders(pages.texts[page], {{placeholder("gen_a"), f.marksBox},
                                                                    {placeholder("gen_b"), f.betsBox},
                                                                    {placeholder("gen_c"), f.comment}});
        pages.filled[page] = true;
    }
    pages.filled[0] = true;

    // The captions of the marked races into every template.
    QList<std::pair<QString, QString>> captions;
    // A second loop, because every page may name every marked race, so all captions must be
    // gathered before any page is handled. Captions need only the store: a race whose evaluation
    // stopped still gets its title onto the other pages.
    for (int mark = 0; mark < 3; ++mark) {
        const int r = selection[static_cast<std::size_t>(mark)];
        // A mark without a valid race adds no pair, so its title placeholders stay in the pages as
        // they stand.
        if (!source.store().isRaceIndexValid(r))
            continue;
        const RaceCaptionText parts = raceCaptionParts(raceCaptionInputOf(source.store(), r));
        // For mark 1 this is "2", giving the keys "$title2_a$" and "$title2_b$". The joined bytes
        // live until the end of each statement, long enough for placeholder() to copy them.
        const QByteArray n = QByteArray::number(mark + 1);
        captions.append({placeholder(("title" + n + "_a").constData()), parts.title});
        captions.append({placeholder(("title" + n + "_b").constData()), parts.place});
    }
    for (QString& text : pages.texts)
        text = replacePlaceholders(text, captions);
    return pages;
}

QString manuscriptOutputFolderOf(const DeploySettings& deploy, const QString& dataFolder)
{
    // A setting of blanks only counts as not set.
    if (!deploy.manuscriptOutputFolder.trimmed().isEmpty())
        return withTrailingSlash(deploy.manuscriptOutputFolder.trimmed());
    return withTrailingSlash(dataFolder) + QLatin1String(kDefaultManuscriptOutputFolder);
}

ExportOutcome writeManuscriptPages(const QString& folder, const ManuscriptPages& pages, const QString& dataFolder)
{
    ExportOutcome result;
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(dir.absolutePath())) {
        result.message = dir.absolutePath() + QString::fromUtf8(": フォルダを作成できません");
        return result;
    }
    // Canonical paths resolve links and "..", so the template folder is recognised under another
    // spelling too. The output folder has to exist by now, since the canonical path of a missing
    // folder is empty; an empty template path means there is no such folder to protect.
    const QString templates = QFileInfo(withTrailingSlash(dataFolder) + QLatin1String(kManuscriptTemplateFolder))
                                  .canonicalFilePath();
    if (!templates.isEmpty() && QFileInfo(dir.absolutePath()).canonicalFilePath() == templates) {
        result.message = dir.absolutePath() + QString::fromUtf8(": テンプレートのフォルダには保存できません");
        return result;
    }
    for (int page = 0; page < kManuscriptPageCount; ++page) {
        if (!pages.filled[static_cast<std::size_t>(page)])
            continue;
        const QString path = dir.absoluteFilePath(pageName(page));
        const QFileInfo info(path);
        // The link test cannot be left to exists(), which follows links and reports a dangling one
        // as missing. A path with nothing there passes and becomes a new file.
        if (info.isSymLink() || (info.exists() && !info.isFile())) {
            result.message = path + QString::fromUtf8(": 通常のファイルではないため保存できません");
            return result;
        }
        const ExportOutcome w = writeShiftJisText(path, pages.texts[static_cast<std::size_t>(page)]);
        if (!w.ok()) {
            result.message = w.message;
            return result;
        }
        result.written << path;
    }
    // Set only once the loop has run through; the early returns above leave the status at its
    // initial value.
    result.status = ExportOutcome::Status::Written;
    return result;
}

ExportOutcome exportManuscript(RaceSource& source, const QString& folder, const ManuscriptSelection& selection)
{
    // All templates are read before anything is written, so an unreadable one leaves the output
    // folder untouched.
    const TemplateLoad load = loadManuscriptTemplates(source.dataFolder());
    if (!load.ok)
        return ExportOutcome::failed(load.error);
    const ManuscriptPages pages = fillManuscript(source, load.templates, selection);
    return writeManuscriptPages(folder, pages, source.dataFolder());
}

}  // namespace corvane
