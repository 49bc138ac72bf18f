// fuzz_lha: an LHA archive as the loader opens it: listed, every member name checked
// the way the extractor checks it, then extracted into an empty folder.
//
// The input is the archive file itself.

#include "ScratchFolder.h"

#include "racedata/LhaArchive.h"

#include <cstddef>
#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;

    const QString archive = folder.write(QStringLiteral("archive.lzh"),
                                         QByteArrayView(data, static_cast<qsizetype>(size)));
    const lha::Listing listing = lha::listMembers(archive);
    for (const lha::Member& member : listing.members)
        (void)lha::safeRelativePath(member.name);

    const QString destination = folder.emptySubfolder(QStringLiteral("out"));
    (void)lha::extractAll(archive, destination, [](int) {});
    return 0;
}
