#pragma once
// The catalogue of the data service: the archives a user can buy, built from the
// settings file for one provider and membership, and the rules that leave out what is
// already in the save folder.

#include "download/ServiceSettingsFile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

// The provider texts of the account dialog.
inline const QString kProviderBiglobe = QStringLiteral("BIGLOBE");
inline const QString kProviderNifty = QStringLiteral("@nifty");

enum class MemberKind { Guest = 0, Member = 1 };

// One downloadable file.
struct CatalogueEntry {
    QString fileName;
    QString kindLabel;
    QString priceText;      // tax-inclusive yen, decimal, without "円"
    QString folderAddress;  // "https://" + data server + path; the file's address adds the name
    qint64 price = 0;       // the same as a number

    bool operator==(const CatalogueEntry&) const = default;
};

// A product section of the settings file and the kind shown for it.
struct ProductSection {
    QString section;
    QString kindLabel;
};
// In the order they are read.
const QList<ProductSection>& productSections();

// Field memberKind of a "guest,member" pair: runs of ",," count as one comma, the text
// and the field are trimmed; a single field serves both.
QString pairField(const QString& pair, MemberKind kind);

// price * (100 + taxPercent) / 100 rounded to the nearest yen, half a yen down
// (100 -> 105, 150 -> 157, 10 -> 10 at 5 %). Whole numbers throughout.
qint64 taxInclusivePrice(qint64 price, int taxPercent);

// A name that stays inside the save folder and needs no escaping in an address:
// letters, digits, '.', '_' and '-', not "." or "..".
bool isPlainFileName(const QString& name);

// The file's address: folder address + the percent-encoded name.
QString fileAddress(const CatalogueEntry& entry);

// Appends one entry per "FILE=" line of section (nothing when the section is
// missing). A file name that is not plain is left out. A price that is not a whole
// number of yen leaves the whole section out and appends a message naming it to
// problems.
void addCatalogueProduct(const ServiceSettingsFile& settings, const ProductSection& product, const QString& provider,
                         MemberKind kind, int taxPercent, QList<CatalogueEntry>& catalogue,
                         QStringList* problems = nullptr);

// Every product section in order.
QList<CatalogueEntry> buildCatalogue(const ServiceSettingsFile& settings, const QString& provider, MemberKind kind,
                                     int taxPercent, QStringList* problems = nullptr);

// The names (without folder) of every file in folder and in its sub-folders at any
// depth; folder names are not listed.
QStringList listLocalFiles(const QString& folder);

// The entries to offer, in catalogue order: an entry is left out when an earlier one
// has the same file name, when a local file has its name (case-sensitive), or when its
// name begins with "hb" and a local name beginning with "hz" agrees with it from the
// third character on.
QList<CatalogueEntry> offeredEntries(const QList<CatalogueEntry>& catalogue, const QStringList& localNames);

// The sum of the prices.
qint64 totalPrice(const QList<CatalogueEntry>& entries);

}  // namespace corvane
