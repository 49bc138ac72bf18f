#pragma once
// INI files kept literally: section names, key names and value texts are stored as
// written ("frameIsOpen[0]" stays "frameIsOpen[0]"; nothing is escaped).
//
// Format: "[Section]" lines, "key=value" lines (blanks around key and value are
// trimmed when read), comment lines beginning with ';' or '#'. Lines before the
// first section belong to the unnamed section "". Section and key names match
// without regard to ASCII case; the first occurrence of a key is the one read and
// written. Comments and lines that are neither sections nor keys are kept in place
// when the file is written again; blank lines are not (one blank line separates
// sections). Sections and keys keep their order; new ones are appended.
//
// Encodings: Utf8 (our own configuration files, LF line ends) or ShiftJis (files the
// system keeps in Shift_JIS, CR LF line ends). Either line end is accepted on reading.
// Writing is atomic (base/WholeFile): the file is replaced whole or left as it was.
//
// Reading, looking up and writing cost time in proportion to the file's size: sections
// and keys are found through hash indexes (case-folded names) beside the ordered lines.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace corvane {

enum class IniEncoding { Utf8, ShiftJis };

class IniFile {
public:
    explicit IniFile(QString path = {}, IniEncoding encoding = IniEncoding::Utf8);

    // Reads path() and encoding() at once; a missing file gives an empty file.
    static IniFile open(const QString& path, IniEncoding encoding = IniEncoding::Utf8, QString* error = nullptr);

    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    IniEncoding encoding() const { return encoding_; }

    // Replaces the contents by the file's. A missing file gives an empty file and
    // true; a file that exists but cannot be read gives false with the message.
    bool load(QString* error = nullptr);
    // Writes the whole file atomically, creating missing parent folders. On failure
    // the file on disk is unchanged and the message names the file and the reason
    // (also a character that Shift_JIS cannot hold).
    bool save(QString* error = nullptr) const;

    // The file is written readable and writable by its owner only (0600), also when it
    // existed with wider permissions: for stores that hold secrets.
    void setOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }
    bool ownerOnly() const { return ownerOnly_; }

    // Parses text as file contents (the encoding is not involved).
    void parse(const QString& text);
    // The file as it would be written, before encoding.
    QString toText() const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The default when the key is missing or its text is not an integer (optional
    // leading blanks, optional sign, digits).
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // True when the integer value is not 0; the default as for readInteger.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);  // "1" / "0"

    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);
    void clear();

private:
    struct Line {
        QString key;    // empty for a kept line that is not a key
        QString value;  // the value, or the whole kept line
        bool isKey = true;
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };
    using KeyRef = std::pair<qsizetype, QString>;  // section position, folded key name

    qsizetype sectionPosition(const QString& name) const;  // -1 when missing
    const Section* findSection(const QString& name) const;
    qsizetype sectionForWriting(const QString& name);  // appended when missing
    void appendKey(qsizetype section, const QString& key, const QString& value);
    const Line* findKey(const QString& section, const QString& key) const;
    void indexKeysOf(qsizetype section);
    void reindex();

    QString path_;
    IniEncoding encoding_;
    bool ownerOnly_ = false;
    QList<Section> sections_;
    QHash<QString, qsizetype> sectionIndex_;  // folded section name -> its position
    QHash<KeyRef, qsizetype> keyIndex_;       // section and folded key name -> the key's first line
};

}  // namespace corvane
