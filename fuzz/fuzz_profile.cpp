// fuzz_profile: a profile file (.ctm) as the evaluation and the profile editor read it.
//
// The input is the file itself (an INI file in Shift_JIS). Both readers run on it;
// the editor's values are written back as a profile and read again, and must come back
// the same, since the editor shows what it has just saved.

#include "ScratchFolder.h"

#include "analysis/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    static const QString name = QStringLiteral("fuzz");

    const QString path = folder.write(QStringLiteral("fuzz.ctm"), QByteArrayView(data, static_cast<qsizetype>(size)));
    QString error;
    (void)readEvaluationProfileFile(path, name, &error);
    const ProfileEditorValues values = readProfileEditorValuesFile(path, name, &error);

    const QString copy = folder.filePath(QStringLiteral("copy.ctm"));
    if (!writeProfileFile(copy, values, &error)) {
        std::fprintf(stderr, "fuzz_profile: the editor's values cannot be written: %s\n", qPrintable(error));
        std::abort();
    }
    if (readProfileEditorValuesFile(copy, name, &error) != values) {
        std::fprintf(stderr, "fuzz_profile: the editor's values read back differ from those written\n");
        std::abort();
    }
    return 0;
}
