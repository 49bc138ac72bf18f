// The first main window on the offscreen platform: started with the sample archive,
// it lists the day's races and follows the chosen race.

#include "app/ui/RaceListWindow.h"

#include "fixtures/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Looks up an application that already exists before creating one, because Qt allows a single
// QApplication per process; the static pointer makes later calls return the same object.
QApplication& app()
{
    // Static because QApplication keeps references to argc and argv, which must stay valid as long
    // as it lives.
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* a = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!a)
        a = new QApplication(argc, argv);
    return *a;
}

}  // namespace

TEST(RaceListWindow, OpensTheSampleArchiveGivenOnTheCommandLine)
{
    app();
    // Declared before the window, so it is destroyed after it and the folders outlast their user.
    QTemporaryDir root;
    SessionOptions o;
    o.dataFolderOverride = root.path() + "/data/";
    o.programFolder = root.path() + "/bin/";
    o.configFolder = root.path() + "/config/";
    o.settingsStorePath = root.path() + "/config/QVP.ini";
    o.deploySettingsFiles = {root.path() + "/none.ini"};
    ui::RaceListWindow window(o);
    window.setMessageBoxesShown(false);
    const QDir samples(QString::fromUtf8(test::kSourceDir) + "/samples");
    // Entries are sorted by name, so the first match is taken; value(0) gives an empty name when
    // none matches.
    const QString hb = samples.filePath(samples.entryList({"hb*.lzh"}).value(0));
    ASSERT_TRUE(window.start({hb}));
    EXPECT_TRUE(window.messages().isEmpty()) << window.messages().join('\n').toStdString();
    ASSERT_EQ(window.raceList()->count(), 36);
    EXPECT_EQ(window.title2(), window.session().store().race(0).TitleLine2);
    // Rows count from 0 and match store indexes: row 13 of 0 to 35 must select race(13).
    window.raceList()->setCurrentRow(13);
    EXPECT_EQ(window.session().store().CurrentRace, 13);
    EXPECT_EQ(window.title2(), window.session().store().race(13).TitleLine2);
    window.close();
    EXPECT_TRUE(QFile::exists(root.path() + "/config/QVP.ini"));  // settings saved at close
}
