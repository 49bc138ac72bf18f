// corvane-screenshots: the pictures of the README (docs/) and of the help page
// (share/corvane-prime/help/), taken from the real windows on the sample day.
//
//   corvane-screenshots ROOT [--only FILE]...
//
// writes every shot of the table (Shots.cpp), or only the named ones, below ROOT.
// The screen scale is fixed for the life of a process, so the program runs itself once
// per scale of the table (QT_SCALE_FACTOR=N, "--scale N"); that child takes the shots
// of its scale. The offscreen platform is used unless QT_QPA_PLATFORM names another.

#include "ShotStage.h"
#include "Shots.h"

#include "base/ui/QtTranslation.h"
#include "indexdb/FirebirdClient.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <set>

using namespace corvane::screenshots;

namespace {

struct Arguments {
    QString root;
    QStringList only;
    int scale = 0;  // 0: the parent, which runs one child per scale
    bool bad = false;
};

Arguments parse(const QStringList& args)
{
    Arguments a;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            a.only << args[++i];
        else if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            a.scale = args[++i].toInt();
        else if (a.root.isEmpty() && !args[i].startsWith(u'-'))
            a.root = args[i];
        else
            a.bad = true;
    }
    a.bad = a.bad || a.root.isEmpty();
    return a;
}

bool wanted(const Shot& shot, const Arguments& a)
{
    return a.only.isEmpty() || a.only.contains(shot.file);
}

// The parent: one child per scale the wanted shots use.
int runEveryScale(const QString& program, const Arguments& a)
{
    std::set<int> scales;
    for (const Shot& shot : shotTable())
        if (wanted(shot, a))
            scales.insert(shot.scale);
    if (scales.empty()) {
        std::fprintf(stderr, "corvane-screenshots: no such shot\n");
        return 2;
    }
    int rc = 0;
    for (int scale : scales) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!env.contains(QStringLiteral("CORVANE_TODAY")))
            env.insert(QStringLiteral("CORVANE_TODAY"), QStringLiteral("2026-11-29"));  // the sample day
        QStringList args{a.root, QStringLiteral("--scale"), QString::number(scale)};
        for (const QString& file : a.only)
            args << QStringLiteral("--only") << file;
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, args);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "corvane-screenshots: the shots at scale %d failed\n", scale);
            rc = 1;
        }
    }
    return rc;
}

// The child: the shots of one scale.
int runShots(const Arguments& a, int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Prime"));
    corvane::ui::installJapaneseQtTranslation(app);
    if (qRound(app.devicePixelRatio()) != a.scale) {
        std::fprintf(stderr, "corvane-screenshots: the screen scale is %g, not %d (QT_SCALE_FACTOR)\n",
                     app.devicePixelRatio(), a.scale);
        return 1;
    }
    int rc = 0;
    {
        ShotStage stage(QStringLiteral(CORVANE_SOURCE_DIR "/samples/hb261129.lzh"));
        for (const Shot& shot : shotTable()) {
            if (shot.scale != a.scale || !wanted(shot, a))
                continue;
            const ShotWindow window = shot.show(stage);
            if (!window.widget && window.picture.isNull()) {
                std::fprintf(stderr, "corvane-screenshots: %s: nothing to show\n", qPrintable(shot.file));
                rc = 1;
                continue;
            }
            const QStringList folders = shotFolders(a.root, shot.places);
            bool saved = window.picture.isNull() ? ShotStage::save(window.widget, folders.first() + shot.file)
                                                 : ShotStage::save(window.picture, folders.first() + shot.file);
            for (int i = 1; saved && i < folders.size(); ++i) {
                QDir().mkpath(folders[i]);
                QFile::remove(folders[i] + shot.file);
                saved = QFile::copy(folders.first() + shot.file, folders[i] + shot.file);
            }
            if (!saved)
                rc = 1;
            if (window.owned)
                delete window.widget;
            else if (qobject_cast<QMenu*>(window.widget))
                window.widget->hide();
        }
    }
    corvane::firebird::shutdownClientLibrary();
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Arguments a = parse(args);
    if (a.bad) {
        std::fprintf(stderr, "usage: corvane-screenshots ROOT [--only FILE]...\n"
                             "  writes the screenshots below ROOT/docs/ and ROOT/share/corvane-prime/help/\n");
        return 2;
    }
    if (a.scale > 0) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(a.scale));
        return runShots(a, argc, argv);
    }
    QCoreApplication app(argc, argv);
    return runEveryScale(QCoreApplication::applicationFilePath(), a);
}
