/*
 * Keeps an INI file in memory as an ordered list of sections, each an ordered list of lines, with
 * two hash indexes beside it for lookup. parse() fills lists and indexes line by line, and
 * toText() walks the lists back into text; load() and save() add the encoding and the disk.
 * Readers go through findKey(), writers through sectionForWriting() and appendKey(). Both indexes
 * hold list positions, so whatever removes entries must rebuild what it shifted, as deleteKey()
 * does for one section and eraseSection() for the whole file. Changes stay in memory until save().
 */
#include "base/IniFile.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane {

namespace {

// The name as the indexes hold it: case-folded code point by code point, the folding
// QString::compare(Qt::CaseInsensitive) applies, so two names match exactly when their
// folded forms are equal.
QString foldedName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.unicode() < 0x80) {
            out += QChar(c.unicode() >= 'A' && c.unicode() <= 'Z' ? c.unicode() + 0x20 : c.unicode());
        } else if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            // A character outside the BMP takes two UTF-16 units and can only be folded as one
            // code point; the extra ++i steps over its low half. A lone surrogate goes to the
            // branch below.
            out += QChar::fromUcs4(QChar::toCaseFolded(QChar::surrogateToUcs4(c, name.at(i + 1))));
            ++i;
        } else {
            out += QChar(char16_t(QChar::toCaseFolded(c.unicode())));
        }
    }
    return out;
}

QString readFailure(const QString& path, const QString& reason)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not taken
    // for the reason's place.
    return QStringLiteral("ファイル \"%1\" を読み込めませんでした: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString writeFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイル \"%1\" を書き込めませんでした: %2").arg(QDir::toNativeSeparators(path), reason);
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

}  // namespace

IniFile::IniFile(QString path, IniEncoding encoding) : path_(std::move(path)), encoding_(encoding) {}

IniFile IniFile::open(const QString& path, IniEncoding encoding, QString* error)
{
    IniFile file(path, encoding);
    // The result of load() is dropped: the caller learns of an unreadable file only through error,
    // and gets an empty object then as for a missing file.
    file.load(error);
    return file;
}

bool IniFile::load(QString* error)
{
    // Cleared before the disk is touched, so a failed load leaves no earlier contents behind.
    clear();
    QFile file(path_);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, readFailure(path_, file.errorString()));
        return false;
    }
    QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own; a read broken off midway shows only in error().
    if (file.error() != QFileDevice::NoError) {
        setError(error, readFailure(path_, file.errorString()));
        return false;
    }
    if (encoding_ == IniEncoding::Utf8) {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        parse(QString::fromUtf8(bytes));
    } else {
        parse(sjis::decode(bytes));
    }
    return true;
}

// Empties the lists and both indexes together, since an index entry without its line would point
// past the end. The path, encoding and owner-only setting stay.
void IniFile::clear()
{
    sections_.clear();
    sectionIndex_.clear();
    keyIndex_.clear();
}

void IniFile::parse(const QString& text)
{
    clear();
    // A position, not a pointer: appending a section can move the list's storage. It stays -1
    // until a section or a non-blank line comes.
    qsizetype current = -1;
    const QStringView all(text);
    // With no final line end, end becomes the text's size and start one more, which ends the loop
    // after the last line.
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView line = all.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView t = line.trimmed();
        if (t.isEmpty())
            continue;
        if (t.startsWith(u'[')) {
            // The last ']' closes the name, so "[a[0]]" gives "a[0]" and text after it is dropped;
            // without a ']' the rest of the line is the name.
            const qsizetype close = t.lastIndexOf(u']');
            // a section that comes again continues the first one of its name
            current = sectionForWriting((close > 0 ? t.sliced(1, close - 1) : t.sliced(1)).toString());
            continue;
        }
        if (current < 0)
            current = sectionForWriting(QString());
        const qsizetype eq = t.indexOf(u'=');
        // eq is -1 without '=' and 0 for an empty key such as "=5"; both are kept as plain lines,
        // untrimmed. Only the first '=' splits, so "a=b=c" is key "a" with value "b=c".
        if (t.startsWith(u';') || t.startsWith(u'#') || eq <= 0) {
            sections_[current].lines.append(Line{QString(), line.toString(), false});
            continue;
        }
        appendKey(current, t.first(eq).trimmed().toString(), t.sliced(eq + 1).trimmed().toString());
    }
}

QString IniFile::toText() const
{
    const QLatin1String eol(encoding_ == IniEncoding::ShiftJis ? "\r\n" : "\n");
    QString out;
    bool first = true;
    for (const Section& s : sections_) {
        if (s.name.isEmpty() && s.lines.isEmpty())
            continue;
        // parse() drops blank lines, so this separator does not pile up over repeated loads and
        // saves.
        if (!first)
            out += eol;
        first = false;
        // The unnamed section needs no header while it comes first. Created after others, it is
        // written as "[]", which parse() reads back as the unnamed section; without that its keys
        // would join the section above.
        if (!s.name.isEmpty() || &s != &sections_.first()) {
            out += u'[';
            out += s.name;
            out += u']';
            out += eol;
        }
        for (const Line& l : s.lines) {
            if (l.isKey) {
                out += l.key;
                out += u'=';
            }
            out += l.value;
            out += eol;
        }
    }
    return out;
}

bool IniFile::save(QString* error) const
{
    QByteArray bytes;
    const QString text = toText();
    if (encoding_ == IniEncoding::Utf8) {
        bytes = text.toUtf8();
    } else {
        // Encoding comes before any disk access, so a character that does not fit leaves neither a
        // new folder nor a changed file.
        sjis::EncodeResult encoded = sjis::encode(text);
        if (!encoded.ok()) {
            // A surrogate pair is quoted with both its units, so the message shows the whole
            // character.
            const QString bad = text.mid(encoded.badIndex, text.at(encoded.badIndex).isHighSurrogate() ? 2 : 1);
            setError(error, writeFailure(path_, QStringLiteral("Shift_JIS で表せない文字 \"%1\" があります").arg(bad)));
            return false;
        }
        bytes = std::move(encoded.bytes);
    }

    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error, writeFailure(path_, QStringLiteral("フォルダ \"%1\" を作成できません")
                                                .arg(QDir::toNativeSeparators(info.absolutePath()))));
        return false;
    }
    QString reason;
    if (!writeWholeFile(path_, bytes, &reason, ownerOnly_ ? FileAccess::OwnerOnly : FileAccess::Kept)) {
        setError(error, writeFailure(path_, reason));
        return false;
    }
    return true;
}

qsizetype IniFile::sectionPosition(const QString& name) const
{
    return sectionIndex_.value(foldedName(name), -1);
}

// The pointer leads into sections_ and holds only until the contents next change; the same goes
// for findKey().
const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const qsizetype position = sectionPosition(name);
    return position < 0 ? nullptr : &sections_.at(position);
}

qsizetype IniFile::sectionForWriting(const QString& name)
{
    const QString folded = foldedName(name);
    const auto found = sectionIndex_.constFind(folded);
    if (found != sectionIndex_.cend())
        return *found;
    // The size before the append is the position the new section will get. The first spelling of a
    // name is the one kept and written.
    sectionIndex_.insert(folded, sections_.size());
    sections_.append(Section{name, {}});
    return sections_.size() - 1;
}

void IniFile::appendKey(qsizetype section, const QString& key, const QString& value)
{
    QList<Line>& lines = sections_[section].lines;
    KeyRef ref{section, foldedName(key)};
    if (!keyIndex_.contains(ref))  // a repeated key stays second
        keyIndex_.insert(std::move(ref), lines.size());
    lines.append(Line{key, value, true});
}

// Adds only entries that are missing, so the section's old ones must be gone before the call;
// otherwise stale positions would survive.
void IniFile::indexKeysOf(qsizetype section)
{
    const QList<Line>& lines = sections_.at(section).lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).isKey)
            continue;
        KeyRef ref{section, foldedName(lines.at(i).key)};
        if (!keyIndex_.contains(ref))
            keyIndex_.insert(std::move(ref), i);
    }
}

void IniFile::reindex()
{
    sectionIndex_.clear();
    keyIndex_.clear();
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        sectionIndex_.insert(foldedName(sections_.at(i).name), i);  // names are unique
        indexKeysOf(i);
    }
}

const IniFile::Line* IniFile::findKey(const QString& section, const QString& key) const
{
    const qsizetype position = sectionPosition(section);
    if (position < 0)
        return nullptr;
    const auto found = keyIndex_.constFind(KeyRef{position, foldedName(key)});
    return found == keyIndex_.cend() ? nullptr : &sections_.at(position).lines.at(*found);
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findKey(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const qsizetype position = sectionPosition(section);
    if (position < 0)
        return names;
    const QList<Line>& lines = sections_.at(position).lines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).isKey && keyIndex_.value(KeyRef{position, foldedName(lines.at(i).key)}, -1) == i)
            names.append(lines.at(i).key);
    return names;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Line* l = findKey(section, key);
    return l ? l->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Line* l = findKey(section, key);
    int value = 0;
    if (!l || !parseInt(l->value, &value))
        return defaultValue;
    return value;
}

// Goes by number, not by word: "2" and "-1" are true, while "true" is not an integer and yields
// the default.
bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const qsizetype position = sectionForWriting(section);
    const auto found = keyIndex_.constFind(KeyRef{position, foldedName(key)});
    // Only the value of the first matching line changes; its place, the key's spelling and later
    // repeats stay as they were.
    if (found != keyIndex_.cend())
        sections_[position].lines[*found].value = value;
    else
        appendKey(position, key, value);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes every line of the key, because a repeat left behind would become the first one and be
// read in its place.
void IniFile::deleteKey(const QString& section, const QString& key)
{
    const qsizetype position = sectionPosition(section);
    const QString folded = foldedName(key);
    if (position < 0 || !keyIndex_.contains(KeyRef{position, folded}))
        return;
    QList<Line>& lines = sections_[position].lines;
    // The index entries go first, while the lines still hold the names to look them up by. Removal
    // then shifts the rest: deleting "a" from A=1, B=2, a=3, C=4 moves C from 3 to 1, and
    // indexKeysOf() records the new positions.
    for (const Line& l : lines)
        if (l.isKey)
            keyIndex_.remove(KeyRef{position, foldedName(l.key)});
    lines.removeIf([&](const Line& l) { return l.isKey && foldedName(l.key) == folded; });
    indexKeysOf(position);
}

// Section positions are also part of each KeyRef, so the keys of all later sections need new
// entries, not just the section names.
void IniFile::eraseSection(const QString& section)
{
    const qsizetype position = sectionPosition(section);
    if (position < 0)
        return;
    sections_.removeAt(position);  // names are unique: parse and writes merge a repeated one
    reindex();                     // the later sections moved up
}

}  // namespace corvane
