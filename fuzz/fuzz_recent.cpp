// fuzz_recent: the recent-files list (History_QV.ini) as the start sequence reads it,
// its menu captions, and the list written again after an archive is opened.
//
// The input is the file itself (a Shift_JIS INI file).

#include "ScratchFolder.h"

#include "racedata/RecentFiles.h"

#include <cstddef>
#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;

    const QString path = folder.write(QLatin1String(RecentFiles::kFileName),
                                      QByteArrayView(data, static_cast<qsizetype>(size)));
    RecentFiles recent(path, 10);
    if (!recent.load())
        return 0;
    (void)recent.menuCaptions();
    (void)recent.add(QStringLiteral("/home/user/data/hb261129.lzh"));
    return 0;
}
