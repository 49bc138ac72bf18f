#pragma once
// The recent-files list "History_QV.ini" (Shift_JIS INI, section "History_WUX",
// keys "1", "2", ... holding full archive paths, most recent first).
//
// The list length (the setting HistoryNum) is kept within kMinLength..kMaxLength
// whatever a settings file says, so loading and saving the list cost at most a hundred
// keys. The file is written owner-only like the settings store.

#include <QString>
#include <QStringList>

namespace corvane {

class RecentFiles {
public:
    static constexpr const char* kFileName = "History_QV.ini";
    static constexpr const char* kSection = "History_WUX";

    static constexpr int kMinLength = 1;
    static constexpr int kMaxLength = 100;
    // length brought into kMinLength..kMaxLength.
    static int boundedLength(int length);

    explicit RecentFiles(QString iniPath = {}, int length = 10);

    void setPath(const QString& iniPath) { path_ = iniPath; }
    const QString& path() const { return path_; }
    // The list length (historyCount, bounded); entries past it are dropped.
    void setLength(int length);
    int length() const { return length_; }

    // Reads the file; a missing file gives an empty list.
    bool load(QString* error = nullptr);
    // Puts path first, drops any other entry equal to it in upper case, and writes
    // the file (empty keys fill it up to the list length).
    bool add(const QString& archivePath, QString* error = nullptr);
    bool save(QString* error = nullptr) const;

    const QStringList& entries() const { return entries_; }
    // The menu lists the entries by file name alone.
    QStringList menuCaptions() const;
    bool isEmpty() const { return entries_.isEmpty(); }

private:
    QString path_;
    int length_;
    QStringList entries_;
};

}  // namespace corvane
