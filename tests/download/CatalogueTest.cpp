// The catalogue as the settings file gives it: prices with tax, the pairs of guest and
// member values, the names that may not leave the save folder, and the rules that
// leave out what the save folder already holds.

#include "download/Catalogue.h"
#include "base/SjisCodec.h"
#include "download/ChargeLog.h"
#include "download/ServiceSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The parser takes the raw bytes of the file, so the text is encoded to Shift-JIS first, as the
// settings file would be.
ServiceSettingsFile settingsOf(const QString& text)
{
    return ServiceSettingsFile::parse(sjis::encodeKnown(text));
}

// Keys ending in B belong to BIGLOBE and those ending in N to nifty. Pairs hold the guest value
// first and the member value second. The first section mixes one usable name with four that must
// be dropped, and the last has a price with a fraction.
const QString kSettei = QStringLiteral(
    "[SITE_DATA_GUEST]\r\nURLB=data.example/guest/b\r\nURLN=data.example/guest/n\r\n"
    "[SITE_DATA_MEMBER]\r\nURLB=data.example/member/b\r\nURLN=data.example/member/n\r\n"
    "[COMMENT_SYUTSUBA]\r\nPATHB=/cg/,,/cm/\r\nPATHN=/ncg/,/ncm/\r\nPRICE= 100 , 80 \r\n"
    "FILE=mb0614.lzh\r\nFILE=../kakin.log\r\nFILE=sub/hb0614.lzh\r\nFILE=a:b.lzh\r\nFILE=..\r\n"
    "[SYUTSUBA+KYOUSOUBA_ALL]\r\nPATHB=/day/\r\nPATHN=/day/\r\nPRICE=300\r\n"
    "FILE=hb0614.lzh\r\nFILE=mb0614.lzh\r\n"
    "[SUNDBL_SYUTSUBA+KYOUSOUBA]\r\nPATHB=/sun/\r\nPATHN=/sun/\r\nPRICE=1.5,2\r\nFILE=sd0614.lzh\r\n");

}  // namespace

TEST(TaxInclusivePrice, HalfAYenRoundsDown)
{
    struct Case {
        qint64 price;
        int percent;
        qint64 expected;
    };
    // An exact half goes down: 150 at 5 % is 157.5 and gives 157. More than a half goes up:
    // 999999999 at 5 % is 1049999998.95 and gives 1049999999. That row also needs 64-bit
    // arithmetic if the price is multiplied by 105 before dividing.
    const Case cases[] = {{100, 5, 105}, {150, 5, 157}, {10, 5, 10},
                          {80, 5, 84},   {300, 5, 315}, {0, 5, 0},
                          {30, 5, 31},   {50, 10, 55},  {999999999, 5, 1049999999},
                          {70, 5, 73},   {100, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(taxInclusivePrice(c.price, c.percent), c.expected) << c.price << " at " << c.percent << " %";
}

TEST(CatalogueProduct, GuestAndMemberReadTheirFieldOfEachPair)
{
    const ServiceSettingsFile settings = settingsOf(kSettei);
    const QList<CatalogueEntry> guest = buildCatalogue(settings, kProviderBiglobe, MemberKind::Guest, 5);
    const QList<CatalogueEntry> member = buildCatalogue(settings, kProviderNifty, MemberKind::Member, 5);
    // Both lists are indexed below, so an empty one has to end the test here.
    ASSERT_FALSE(guest.isEmpty());
    ASSERT_FALSE(member.isEmpty());
    EXPECT_EQ(guest[0],
              (CatalogueEntry{QStringLiteral("mb0614.lzh"), QStringLiteral("コメント(出馬用)"), QStringLiteral("105"),
                              QStringLiteral("https://data.example/guest/b/cg/"), 105}));
    // The member price is the second field: 80 plus 5 % is 84. The blanks around the numbers in
    // the settings do no harm.
    EXPECT_EQ(member[0].priceText, QStringLiteral("84"));
    EXPECT_EQ(member[0].folderAddress, QStringLiteral("https://data.example/member/n/ncm/"));
    // A single PRICE field serves both.
    EXPECT_EQ(member[1].fileName, QStringLiteral("hb0614.lzh"));
    // Index 1 is the next section's first file, because four of the five names before it were
    // dropped. Its lone 300 plus 5 % gives 315.
    EXPECT_EQ(member[1].priceText, QStringLiteral("315"));
    EXPECT_EQ(fileAddress(guest[0]), QStringLiteral("https://data.example/guest/b/cg/mb0614.lzh"));
}

TEST(CatalogueProduct, NamesThatCouldLeaveTheFolderAreIgnored)
{
    const QList<CatalogueEntry> catalogue = buildCatalogue(settingsOf(kSettei), kProviderBiglobe, MemberKind::Guest, 5);
    QStringList names;
    for (const CatalogueEntry& e : catalogue)
        names << e.fileName;
    // The catalogue itself keeps a name that occurs in two sections; removing repeats is left to
    // offeredEntries.
    EXPECT_EQ(names, (QStringList{"mb0614.lzh", "hb0614.lzh", "mb0614.lzh"}));
    // A blank, a percent sign, either slash, dots alone, empty text and characters outside ASCII
    // all make a name unacceptable.
    for (const char* bad : {"a b.lzh", "%2e%2e", "x/y", "..", ".", "", "名前.lzh", "a\\b"})
        EXPECT_FALSE(isPlainFileName(QString::fromUtf8(bad))) << bad;
}

TEST(CatalogueProduct, PriceThatIsNotWholeLeavesItsSectionOutAndSaysWhich)
{
    QStringList problems;
    const QList<CatalogueEntry> catalogue = buildCatalogue(settingsOf(kSettei), kProviderBiglobe, MemberKind::Guest, 5,
                                                           &problems);
    for (const CatalogueEntry& e : catalogue)
        EXPECT_NE(e.fileName, QStringLiteral("sd0614.lzh"));
    // One bad section gives one message, and the other sections are still built. The size is
    // asserted because the message is indexed next.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("SUNDBL_SYUTSUBA+KYOUSOUBA"))) << problems[0].toStdString();
}

TEST(OfferedEntries, SkipRulesForLocalFilesAndRepeatedNames)
{
    // The kind label marks which occurrence of a repeated name an entry is, so the loop below can
    // tell which one was kept.
    const auto entry = [](const char* name, const char* kind) {
        return CatalogueEntry{QString::fromLatin1(name), QString::fromUtf8(kind), QStringLiteral("1"), {}, 1};
    };
    const QList<CatalogueEntry> catalogue = {entry("hb0614.lzh", "first"),  entry("hz0621.lzh", "first"),
                                             entry("hb0614.lzh", "second"), entry("mb0614.lzh", "first"),
                                             entry("hb0621.lzh", "first"),  entry("MB0628.lzh", "first")};
    struct Case {
        QStringList local;
        QStringList offered;
    };
    // In the second row the local hz0614 hides both hb0614 entries, while the local hb0621 hides
    // itself but not hz0621. In the third row a local mb0628 does not hide MB0628, since case
    // counts.
    const Case cases[] = {
        {{}, {"hb0614.lzh", "hz0621.lzh", "mb0614.lzh", "hb0621.lzh", "MB0628.lzh"}},
        // hz present: the hb of the same day is not offered, the other way round it is
        {{"hz0614.lzh", "hb0621.lzh"}, {"hz0621.lzh", "mb0614.lzh", "MB0628.lzh"}},
        // the same name only, compared with case
        {{"mb0614.lzh", "mb0628.lzh"}, {"hb0614.lzh", "hz0621.lzh", "hb0621.lzh", "MB0628.lzh"}},
    };
    for (const Case& c : cases) {
        QStringList names;
        for (const CatalogueEntry& e : offeredEntries(catalogue, c.local)) {
            names << e.fileName;
            // Of two entries with the same name the earlier one wins, and with it that section's
            // price and address.
            EXPECT_EQ(e.kindLabel, QStringLiteral("first"));
        }
        EXPECT_EQ(names, c.offered) << c.local.join(u',').toStdString();
    }
}

TEST(ListLocalFiles, NamesFilesOfEveryDepthButNoFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    for (const char* p : {"top.lzh", "a/mid.lzh", "a/b/deep.lzh"}) {
        // Opening for writing is enough to create the file; its contents play no part in the
        // listing.
        QFile f(dir.filePath(QString::fromLatin1(p)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names = listLocalFiles(dir.path());
    // Sorted here so that the test does not depend on the order in which the folders are walked.
    names.sort();
    // Bare names without their folders, the form in which the catalogue's names can be compared
    // with them.
    EXPECT_EQ(names, (QStringList{"deep.lzh", "mid.lzh", "top.lzh"}));
    EXPECT_TRUE(listLocalFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(ServiceSettingsFileParse, KeepsEveryValueOfARepeatedKeyInOrder)
{
    const ServiceSettingsFile s = settingsOf(QStringLiteral(
        "FILE=before-any-section\r\n[a]\r\nFILE=1\r\n;FILE=comment\r\nfile = 2 \r\nno equals\r\n[b]\r\nFILE=3\n[A]\r\nFILE=4\r\n"));
    // Names of sections and keys ignore case, and values are trimmed. The FILE before any section
    // and the one behind a semicolon are skipped. A later [A] does not add to the earlier [a], so
    // 4 is missing.
    EXPECT_EQ(s.values(QStringLiteral("A"), QStringLiteral("FILE")), (QStringList{"1", "2"}));
    // The line of this value ends in a bare line feed, which is accepted like a carriage return
    // and line feed.
    EXPECT_EQ(s.value(QStringLiteral("b"), QStringLiteral("file")), QStringLiteral("3"));
    EXPECT_FALSE(s.hasSection(QStringLiteral("c")));
    EXPECT_TRUE(s.value(QStringLiteral("c"), QStringLiteral("FILE")).isEmpty());
}

TEST(ChargeLog, AppendsShiftJisLinesAndLeavesAReadOnlyLogAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // One-digit month-independent parts such as 9:05:07 show that the time is written with leading
    // zeros.
    const QDateTime when(QDate(2026, 6, 14), QTime(9, 5, 7));
    EXPECT_EQ(appendChargeLog(folder, when, QStringLiteral("hb0614.lzh"), QStringLiteral("105円"),
                              QStringLiteral("taro"), kProviderBiglobe),
              ChargeLogResult::Written);
    EXPECT_EQ(appendChargeLog(folder, when, QStringLiteral("mb0614.lzh"), QStringLiteral("84円"),
                              QStringLiteral("hana"), kProviderNifty),
              ChargeLogResult::Written);
    QFile log(folder + QStringLiteral("kakin.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // Closed so that the same QFile can be opened again after the refused append; opening an open
    // QFile fails.
    log.close();
    EXPECT_EQ(bytes, sjis::encodeKnown(QStringLiteral("2026/06/14 09:05:07    hb0614.lzh    105円    taro@BIGLOBE\r\n"
                                                      "2026/06/14 09:05:07    mb0614.lzh    84円    hana@nifty\r\n")));
    ASSERT_EQ(::chmod(QFile::encodeName(log.fileName()).constData(), 0444), 0);
    EXPECT_EQ(appendChargeLog(folder, when, QStringLiteral("x.lzh"), QStringLiteral("1円"), QStringLiteral("u"),
                              kProviderBiglobe),
              ChargeLogResult::ReadOnly);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The refused call must leave the two earlier lines byte for byte as they were.
    EXPECT_EQ(log.readAll(), bytes);
}
