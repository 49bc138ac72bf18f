// fuzz_famous: a famous-horse file as the import reads it, without the database.
//
// The input is the file itself. It is cut into lines as the import cuts it (CR LF, LF
// or CR; a line end at the end makes no extra line) and every line goes through what
// the import does with it before the insert: the check of its layout and, for a line
// that passes, its run index, index text and summary. The insert into MEIBA.FDB is the
// one step left out (the database is not part of the parser).

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "indexdb/FamousHorses.h"

#include <cstddef>
#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& line : famousFileLines(bytes)) {
        if (trimmed(sjis::decode(line)).isEmpty())
            continue;
        if (!famousLineProblem(line).isEmpty())
            continue;
        bool jump = false;
        (void)famousIndexText(famousRunIndex(line, &jump));
        (void)famousRunSummary(line);
    }
    return 0;
}
