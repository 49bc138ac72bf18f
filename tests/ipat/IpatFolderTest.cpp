// The Ipat folder's clean-up: old pages go, the vote journal and the sub-folders stay,
// and the two vote pages (which hold the account in browser mode) go at close.

#include "ipat/IpatCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane::ipat;

namespace {

// Checks which files the clean-up of the Ipat folder deletes, once as at start and once as at
// close, each time in a new folder. writeAged makes a file look days old; it flushes before
// setting the time, because data written afterwards would make the file new again.
void writeAged(const QString& path, int ageDays)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write("<html></html>\r\n");
    ASSERT_TRUE(file.flush());
    const QDateTime when = QDateTime::currentDateTime().addDays(-ageDays);
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The age limit is tried from both sides, 9 days gone and 7 kept, and votes.log is exempt even at
// 400.
TEST(IpatFolderTest, CleanUpDeletesPagesOlderThanEightDaysAndSparesTheJournal)
{
    const struct {
        const char* name;
        int ageDays;
        bool keptAtStart;  // removeVotePages off: only the age counts
        bool keptAtClose;  // removeVotePages on
    } cases[] = {
        {"042026122011"
         "0.htm",
         9, false, false},
        {"042026122011"
         "3.htm",
         7, true, true},
        {"zandaka.htm", 1, true, true},
        {"RowHeader.tmp", 30, false, false},
        {"votes.log", 400, true, true},
        {"ipatreg.htm", 0, true, false},
        {"ipatresult.htm", 1, true, false},
        {"ipatresult.htm.old", 1, true, true},
    };
    // At close the age rule still holds, as RowHeader.tmp shows, and the two vote pages go at any
    // age; ipatresult.htm.old stays because only the exact names count.
    for (bool removeVotePages : {false, true}) {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("tmpl")));
        for (const auto& c : cases)
            writeAged(folder + QLatin1String(c.name), c.ageDays);
        writeAged(folder + QStringLiteral("tmpl/000_2612.js"), 30);

        cleanIpatFolder(folder, removeVotePages);

        for (const auto& c : cases) {
            const bool kept = removeVotePages ? c.keptAtClose : c.keptAtStart;
            EXPECT_EQ(QFile::exists(folder + QLatin1String(c.name)), kept)
                << c.name << (removeVotePages ? " at close" : " at start");
        }
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("tmpl/000_2612.js"))) << "sub-folders are left alone";
    }
}

}  // namespace
