#pragma once
// The data service's settings file settei.txt: an INI text in Shift_JIS whose
// sections name the authentication pages, the data servers and the products. A
// section's lines are kept in file order, so that a key given on several lines (one
// "FILE=" line per downloadable file) keeps all its values.
//
// Lines: "[Section]" opens a section; "key=value" belongs to the section above it
// (lines before the first section belong to none and are dropped); blanks around key
// and value are trimmed; lines beginning with ';' and lines without '=' are skipped.
// Section and key names match without regard to ASCII case.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

class ServiceSettingsFile {
public:
    static ServiceSettingsFile parse(QByteArrayView sjisBytes);

    bool hasSection(const QString& section) const;
    // The first value of key in section; empty when either is missing.
    QString value(const QString& section, const QString& key) const;
    // Every value of key in section, in file order.
    QStringList values(const QString& section, const QString& key) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* find(const QString& section) const;
    QList<Section> sections_;
};

}  // namespace corvane
