#pragma once
// The data-service account kept in the settings store (QVP.ini), section [Data]:
// Provider (index in the provider list: 0 BIGLOBE, 1 @nifty, -1 none), UserID,
// Password (the encrypted text of the credential cipher; this file never sees the
// password in the clear) and Dir (the save folder of the downloads). The store is
// read, changed in these keys only and written back whole and owner-only.

#include <QString>
#include <QStringList>

namespace corvane {

struct DataAccount {
    int provider = -1;
    QString userId;
    QString storedPassword;  // encrypted text
    QString dir;             // default DataFolder + "WUX"
};

// "BIGLOBE", "@nifty" in list order.
const QStringList& providerNames();
// The name of list index i; empty for -1 or another index.
QString providerName(int index);
// The list index of a name; -1 when it is none of them.
int providerIndex(const QString& name);

// dataFolder with its trailing '/'. A store that cannot be read gives the defaults and
// the message in error.
DataAccount readDataAccount(const QString& storePath, const QString& dataFolder, QString* error = nullptr);
// Writes Provider, UserID and Password.
bool writeDataAccount(const QString& storePath, int provider, const QString& userId, const QString& storedPassword,
                      QString* error = nullptr);
// Writes Dir.
bool writeDataDir(const QString& storePath, const QString& dir, QString* error = nullptr);

}  // namespace corvane
