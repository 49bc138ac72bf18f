/*
 * Turns the service's settings into the list of files on offer. For each product section the
 * provider and the membership select the server, the path and the price; tax is added and each
 * plain file name becomes an entry. A second step compares these entries with the names found in a
 * local folder and drops duplicates and files already there. Prices stay whole numbers throughout,
 * and a section with an unreadable price is reported and skipped while the others go on.
 */
#include "download/Catalogue.h"

#include "base/TextHelpers.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace corvane {

const QList<ProductSection>& productSections()
{
    // The order matters beyond display: when two sections name the same file, offeredEntries keeps
    // the entry of the earlier one, with its label and price.
    static const QList<ProductSection> sections = {
        {QStringLiteral("COMMENT_SYUTSUBA"), QStringLiteral("コメント(出馬用)")},
        {QStringLiteral("SYUTSUBA+KYOUSOUBA_ALL"), QStringLiteral("出馬表+競走馬")},
        {QStringLiteral("SUNDBL_SYUTSUBA+KYOUSOUBA"), QStringLiteral("出馬表+競走馬(日曜重賞付)")},
    };
    return sections;
}

QString pairField(const QString& pair, MemberKind kind)
{
    QString text = pair;
    // Repeated because one pass only halves a run: ",,,," becomes ",," first and "," on the next
    // turn. So "100,,80" gives a member 80.
    while (text.contains(QLatin1String(",,")))
        text.replace(QLatin1String(",,"), QLatin1String(","));
    return nthField(u',', text.trimmed(), static_cast<int>(kind)).trimmed();
}

qint64 taxInclusivePrice(qint64 price, int taxPercent)
{
    // nearest with half down: ceil(x - 1/2) for x = num / 100
    const qint64 num = price * (100 + taxPercent);
    // Half a yen goes down: 150 at 5 % gives num 15750 and twice 31400, and 31599 / 200 is cut to
    // 157.
    const qint64 twice = 2 * num - 100;
    if (twice >= 0)
        return (twice + 199) / 200;
    // Reached when num is below 50, as for price 0. Division cuts toward zero, which is already
    // rounding up for a negative value, so nothing is added first.
    return -((-twice) / 200);
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
                        || u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

QString fileAddress(const CatalogueEntry& entry)
{
    // Only the name is encoded; the folder address goes in unchanged. Names that passed
    // isPlainFileName come out of the encoding as they were.
    return entry.folderAddress + QString::fromLatin1(QUrl::toPercentEncoding(entry.fileName));
}

namespace {

// A whole number of yen, at most ten digits, no sign.
bool parsePrice(const QString& text, qint64* price)
{
    // The length limit keeps toLongLong from overflowing and leaves room for the multiplications
    // in taxInclusivePrice.
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    *price = text.toLongLong();
    return true;
}

}  // namespace

void addCatalogueProduct(const ServiceSettingsFile& settings, const ProductSection& product, const QString& provider,
                         MemberKind kind, int taxPercent, QList<CatalogueEntry>& catalogue, QStringList* problems)
{
    if (!settings.hasSection(product.section))
        return;
    // Any provider text other than kProviderBiglobe takes the URLN and PATHN keys.
    const bool biglobe = provider == kProviderBiglobe;
    const QString siteSection = kind == MemberKind::Guest ? QStringLiteral("SITE_DATA_GUEST")
                                                          : QStringLiteral("SITE_DATA_MEMBER");
    const QString site = settings.value(siteSection, biglobe ? QStringLiteral("URLB") : QStringLiteral("URLN"));
    const QString path = pairField(
        settings.value(product.section, biglobe ? QStringLiteral("PATHB") : QStringLiteral("PATHN")), kind);
    qint64 price = 0;
    if (!parsePrice(pairField(settings.value(product.section, QStringLiteral("PRICE")), kind), &price)) {
        if (problems)
            problems->append(QStringLiteral("FenwaryOnLineの設定ファイルの [%1] の価格(PRICE)が整数ではないため、"
                                            "この種別のファイルは表示しません。")
                                 .arg(product.section));
        return;
    }
    const qint64 withTax = taxInclusivePrice(price, taxPercent);
    for (const QString& name : settings.values(product.section, QStringLiteral("FILE"))) {
        if (!isPlainFileName(name))
            continue;
        // Server, path and later the file name are joined without adding a slash, so the settings
        // must supply them.
        catalogue.append(
            {name, product.kindLabel, QString::number(withTax), QStringLiteral("https://") + site + path, withTax});
    }
}

QList<CatalogueEntry> buildCatalogue(const ServiceSettingsFile& settings, const QString& provider, MemberKind kind,
                                     int taxPercent, QStringList* problems)
{
    QList<CatalogueEntry> catalogue;
    for (const ProductSection& product : productSections())
        addCatalogueProduct(settings, product, provider, kind, taxPercent, catalogue, problems);
    return catalogue;
}

QStringList listLocalFiles(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    // Links to folders are not followed, and a name found in several sub-folders is listed once
    // for each.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

QList<CatalogueEntry> offeredEntries(const QList<CatalogueEntry>& catalogue, const QStringList& localNames)
{
    const QSet<QString> local(localNames.begin(), localNames.end());
    QSet<QString> hzTails;
    for (const QString& n : localNames)
        if (n.startsWith(QLatin1String("hz")))
            hzTails.insert(n.mid(2));
    QList<CatalogueEntry> rows;
    QSet<QString> listed;
    for (const CatalogueEntry& e : catalogue) {
        if (listed.contains(e.fileName) || local.contains(e.fileName))
            continue;
        // A local "hz01.x" hides the catalogue's "hb01.x", but a local "hb01.x" does not hide
        // "hz01.x".
        if (e.fileName.startsWith(QLatin1String("hb")) && hzTails.contains(e.fileName.mid(2)))
            continue;
        listed.insert(e.fileName);
        rows.append(e);
    }
    return rows;
}

qint64 totalPrice(const QList<CatalogueEntry>& entries)
{
    qint64 total = 0;
    // Each price was rounded before it is added: two files of 150 at 5 % make 314, not 315.
    for (const CatalogueEntry& e : entries)
        total += e.price;
    return total;
}

}  // namespace corvane
