#include "base/IniFile.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "base/WholeFile.h"

namespace corvane {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString readFailure(const QString& path, const QString& reason)
{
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
    file.load(error);
    return file;
}

bool IniFile::load(QString* error)
{
    sections_.clear();
    QFile file(path_);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, readFailure(path_, file.errorString()));
        return false;
    }
    QByteArray bytes = file.readAll();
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

void IniFile::parse(const QString& text)
{
    sections_.clear();
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
            const QString name = close > 0 ? t.mid(1, close - 1) : t.mid(1);
            current = findSection(name);
            if (!current) {
                sections_.append(Section{name, {}});
                current = &sections_.last();
            }
            continue;
        }
        if (!current) {
            sections_.append(Section{QString(), {}});
            current = &sections_.last();
        }
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) || eq <= 0) {
            current->lines.append(Line{QString(), line, false});
            continue;
        }
        current->lines.append(Line{t.left(eq).trimmed(), t.mid(eq + 1).trimmed(), true});
    }
}

QString IniFile::toText() const
{
    const QString eol = encoding_ == IniEncoding::ShiftJis ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    bool first = true;
    for (const Section& s : sections_) {
        if (s.name.isEmpty() && s.lines.isEmpty())
            continue;
        if (!first)
            out += eol;
        first = false;
        if (!s.name.isEmpty() || &s != &sections_.first())
            out += QLatin1Char('[') + s.name + QLatin1Char(']') + eol;
        for (const Line& l : s.lines)
            out += (l.isKey ? l.key + QLatin1Char('=') + l.value : l.value) + eol;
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
        sjis::EncodeResult encoded = sjis::encode(text);
        if (!encoded.ok()) {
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
    const auto permissions = ownerOnly_ ? std::optional<QFileDevice::Permissions>(QFileDevice::ReadOwner
                                                                                   | QFileDevice::WriteOwner)
                                        : std::nullopt;
    if (!writeWholeFile(path_, bytes, &reason, permissions)) {
        setError(error, writeFailure(path_, reason));
        return false;
    }
    return true;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Line* IniFile::findKey(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line& l : s->lines)
        if (l.isKey && sameName(l.key, key))
            return &l;
    return nullptr;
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
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isKey && !names.contains(l.key, Qt::CaseInsensitive))
                names.append(l.key);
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

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s) {
        sections_.append(Section{section, {}});
        s = &sections_.last();
    }
    for (Line& l : s->lines) {
        if (l.isKey && sameName(l.key, key)) {
            l.value = value;
            return;
        }
    }
    s->lines.append(Line{key, value, true});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    if (Section* s = findSection(section))
        s->lines.removeIf([&](const Line& l) { return l.isKey && sameName(l.key, key); });
}

void IniFile::eraseSection(const QString& section)
{
    sections_.removeIf([&](const Section& s) { return sameName(s.name, section); });
}

}  // namespace corvane
