/*
 * Reads and changes the account keys of the settings store. Both writers go through updateStore,
 * which loads the store, applies their change and saves it again, while readDataAccount only
 * loads. The provider is stored as a position in providerNames, so the order of that list is part
 * of the file format.
 */
#include "download/DataAccount.h"

#include "base/IniFile.h"
#include "download/Catalogue.h"

#include <functional>

namespace corvane {

namespace {

const QString kSection = QStringLiteral("Data");

// change runs only after a successful load and before the save; it is called during this function,
// so the callers' lambdas may capture their arguments by reference.
bool updateStore(const QString& storePath, const std::function<void(IniFile&)>& change, QString* error)
{
    IniFile store(storePath, IniEncoding::Utf8);
    if (!store.load(error))
        return false;  // never overwrite a store that could not be read
    change(store);
    store.setOwnerOnly(true);
    return store.save(error);
}

}  // namespace

const QStringList& providerNames()
{
    static const QStringList names = {kProviderBiglobe, kProviderNifty};
    return names;
}

QString providerName(int index)
{
    return index >= 0 && index < providerNames().size() ? providerNames().at(index) : QString();
}

int providerIndex(const QString& name)
{
    // indexOf gives -1 for an unknown name, the same value that stands for no provider.
    return static_cast<int>(providerNames().indexOf(name));
}

DataAccount readDataAccount(const QString& storePath, const QString& dataFolder, QString* error)
{
    DataAccount account;
    // Set before the load, so that a failed load still returns a usable folder.
    account.dir = dataFolder + QStringLiteral("WUX");
    IniFile store(storePath, IniEncoding::Utf8);
    if (!store.load(error))
        return account;
    account.provider = store.readInteger(kSection, QStringLiteral("Provider"), -1);
    account.userId = store.readString(kSection, QStringLiteral("UserID"));
    account.storedPassword = store.readString(kSection, QStringLiteral("Password"));
    // The default set above is passed as the fallback for a store without this key.
    account.dir = store.readString(kSection, QStringLiteral("Dir"), account.dir);
    return account;
}

bool writeDataAccount(const QString& storePath, int provider, const QString& userId, const QString& storedPassword,
                      QString* error)
{
    return updateStore(
        storePath,
        [&](IniFile& store) {
            store.writeInteger(kSection, QStringLiteral("Provider"), provider);
            store.writeString(kSection, QStringLiteral("UserID"), userId);
            store.writeString(kSection, QStringLiteral("Password"), storedPassword);
        },
        error);
}

bool writeDataDir(const QString& storePath, const QString& dir, QString* error)
{
    return updateStore(
        storePath, [&](IniFile& store) { store.writeString(kSection, QStringLiteral("Dir"), dir); }, error);
}

}  // namespace corvane
