// The export catalogue: one entry per documented `corvane export` format, each found
// by its name and complete for whoever runs it — the command line and, for the entries
// with a caption, the desktop's one export handler.

#include "export/ExportCatalog.h"

#include "fixtures/TestPaths.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The format names of README.md's "Export formats:" sentence.
QStringList documentedFormats()
{
    QFile readme(QString::fromUtf8(test::kSourceDir) + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("Export formats:"));
    const qsizetype to = text.indexOf(u'.', from);
    if (from < 0 || to < 0)
        return {};
    QStringList names;
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    for (const QRegularExpressionMatch& m : quoted.globalMatch(text.mid(from, to - from)))
        names << m.captured(1);
    return names;
}

}  // namespace

TEST(ExportCatalog, EveryDocumentedFormatIsOneCompleteEntry)
{
    QStringList formats;
    for (const ExportEntry& entry : exportCatalog()) {
        ASSERT_NE(entry.format, nullptr);
        SCOPED_TRACE(entry.format);
        formats << QString::fromLatin1(entry.format);
        EXPECT_EQ(findExport(formats.last()), &entry) << "a second entry of the same name";
        EXPECT_NE(entry.run, nullptr);
        EXPECT_EQ(entry.proposal != nullptr, entry.target == ExportTarget::File) << "a file entry proposes its name";
        if (entry.caption) {
            // The desktop asks for a file or an existing folder only.
            EXPECT_NE(entry.target, ExportTarget::NewFolder);
            if (entry.target == ExportTarget::Folder) {
                EXPECT_NE(entry.folderCaption, nullptr);
            }
        }
    }
    QStringList documented = documentedFormats();
    ASSERT_FALSE(documented.isEmpty()) << "README.md lists no export formats";
    documented.sort();
    formats.sort();
    EXPECT_EQ(formats, documented);
    EXPECT_EQ(findExport(u"pdf"), nullptr);
    EXPECT_EQ(findExport(u""), nullptr);
}
