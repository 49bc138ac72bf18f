// fuzz_settei: the data service's settings file settei.txt as the download reads it,
// and the catalogue built from it for both providers and memberships, with the rules
// that leave out the files of a save folder.
//
// The input is the file itself (Shift_JIS INI text with repeated FILE= lines).

#include "download/Catalogue.h"
#include "download/ServiceSettingsFile.h"

#include <cstddef>
#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ServiceSettingsFile settings = ServiceSettingsFile::parse(QByteArrayView(data, static_cast<qsizetype>(size)));
    static const QStringList local = {QStringLiteral("hz261129.lzh"), QStringLiteral("mb261129.lzh")};
    for (const QString& provider : {kProviderBiglobe, kProviderNifty}) {
        for (const MemberKind kind : {MemberKind::Guest, MemberKind::Member}) {
            QStringList problems;
            const QList<CatalogueEntry> catalogue = buildCatalogue(settings, provider, kind, 5, &problems);
            for (const CatalogueEntry& e : offeredEntries(catalogue, local))
                (void)fileAddress(e);
            (void)totalPrice(catalogue);
        }
    }
    return 0;
}
