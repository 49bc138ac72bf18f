/*
 * Decodes the settings bytes from Shift_JIS and answers lookups by section and key. parse makes a
 * single pass, filing each entry under the section opened last; value takes the first hit of
 * values, which relies on find.
 */
#include "download/ServiceSettingsFile.h"

#include "base/SjisCodec.h"

namespace corvane {

ServiceSettingsFile ServiceSettingsFile::parse(QByteArrayView sjisBytes)
{
    ServiceSettingsFile file;
    const QString text = sjis::decode(sjisBytes);
    Section* current = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also drops the '\r' that a CRLF line keeps after the split.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close > 0) {
                file.sections_.append({line.mid(1, close - 1).trimmed().toString(), {}});
                // Fetched again after each append, since growing the list can move its sections.
                current = &file.sections_.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Zero is refused too, so "=x" adds no nameless entry. The first '=' splits: "a=b=c" gives
        // key "a" and value "b=c".
        if (eq <= 0 || current == nullptr)
            continue;
        current->entries.append({line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString()});
    }
    return file;
}

const ServiceSettingsFile::Section* ServiceSettingsFile::find(const QString& section) const
{
    // The first match wins, so entries under a repeated section name are not reached.
    for (const Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool ServiceSettingsFile::hasSection(const QString& section) const
{
    return find(section) != nullptr;
}

QString ServiceSettingsFile::value(const QString& section, const QString& key) const
{
    const QStringList all = values(section, key);
    return all.isEmpty() ? QString() : all.first();
}

QStringList ServiceSettingsFile::values(const QString& section, const QString& key) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                out << e.value;
    return out;
}

}  // namespace corvane
