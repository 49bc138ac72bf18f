#include "base/SharedFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

// The marker next to a program of the build tree names the source tree's share folder;
// anything but one absolute path is no build tree, and the program keeps to its own
// share folder.
TEST(SharedFiles, BuildTreeMarkerNamesAnAbsoluteShareFolderOnly)
{
    struct Case {
        const char* marker;  // nullptr: no marker file
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"", ""},
        {"\n", ""},
        {"share\n", ""},
        {"../source/share\n", ""},
        {"/src/corvane/share\n", "/src/corvane/share"},
        {"/src/corvane/share/\r\n", "/src/corvane/share"},
        {"/src/corvane/share\n/elsewhere\n", "/src/corvane/share"},
    };
    for (const Case& c : cases) {
        QTemporaryDir program;
        if (c.marker) {
            QFile file(program.filePath(QLatin1String(kBuildTreeMarker)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.marker);
        }
        EXPECT_EQ(buildTreeShareFolder(program.path() + u'/'), QString::fromLatin1(c.expected))
            << (c.marker ? c.marker : "(no marker)");
    }
}
