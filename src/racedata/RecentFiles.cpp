/*
 * Keeps a bounded, most-recent-first list of archive paths in step with its INI section. add
 * rewrites that section from memory, so load must run first or the entries already in the file are
 * lost.
 */
#include "racedata/RecentFiles.h"

#include "base/IniFile.h"

#include <QFileInfo>

#include <algorithm>

namespace corvane {

int RecentFiles::boundedLength(int length)
{
    return std::clamp(length, kMinLength, kMaxLength);
}

RecentFiles::RecentFiles(QString iniPath, int length) : path_(std::move(iniPath)), length_(boundedLength(length)) {}

void RecentFiles::setLength(int length)
{
    length_ = boundedLength(length);
    if (entries_.size() > length_)
        entries_.resize(length_);
}

bool RecentFiles::load(QString* error)
{
    entries_.clear();
    IniFile ini(path_, IniEncoding::ShiftJis);
    if (!ini.load(error))
        return false;
    for (int i = 1; i <= length_; ++i) {
        // Empty keys are skipped, so a gap in the numbering closes up in memory.
        const QString value = ini.readString(QLatin1String(kSection), QString::number(i));
        if (!value.isEmpty())
            entries_.append(value);
    }
    return true;
}

bool RecentFiles::add(const QString& archivePath, QString* error)
{
    const QString upper = archivePath.toUpper();
    // Removing before prepending moves a known path to the front: adding B to A, B gives B, A.
    entries_.removeIf([&](const QString& e) { return e.toUpper() == upper; });
    entries_.prepend(archivePath);
    if (entries_.size() > length_)
        entries_.resize(length_);
    return save(error);
}

bool RecentFiles::save(QString* error) const
{
    IniFile ini(path_, IniEncoding::ShiftJis);
    // Loading first keeps the file's other sections through the rewrite.
    if (!ini.load(error))
        return false;
    ini.eraseSection(QLatin1String(kSection));
    for (int i = 0; i < length_; ++i)
        ini.writeString(QLatin1String(kSection), QString::number(i + 1), i < entries_.size() ? entries_.at(i) : QString());
    ini.setOwnerOnly(true);
    return ini.save(error);
}

QStringList RecentFiles::menuCaptions() const
{
    QStringList captions;
    for (const QString& e : entries_) {
        QString name = e;
        // QFileInfo splits at backslashes only on Windows, so they are turned into slashes first.
        name.replace(u'\\', u'/');
        captions << QFileInfo(name).fileName();
    }
    return captions;
}

}  // namespace corvane
