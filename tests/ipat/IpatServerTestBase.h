#pragma once
// The fake IPAT servers, a temporary data folder and the fake's account, for the tests
// that speak to the servers: a session on them, the requests as they arrived, and the
// files the session left in the Ipat folder.

#include "fixtures/FakeIpatService.h"
#include "ipat/IpatCommands.h"
#include "ipat/IpatSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::ipat::test {

using corvane::test::FakeIpatAccount;
using corvane::test::FakeIpatOptions;
using corvane::test::FakeIpatService;
using corvane::test::requestBody;
using corvane::test::requestField;
using corvane::test::requestFieldBytes;
using corvane::test::requestForm;

inline IpatAccount fakeAccount(bool automaticVote = true)
{
    IpatAccount account;
    account.inetId = QLatin1String(FakeIpatAccount::inetId);
    account.subscriberNumber = QLatin1String(FakeIpatAccount::subscriberNumber);
    account.pin = QLatin1String(FakeIpatAccount::pin);
    account.parsNumber = QLatin1String(FakeIpatAccount::parsNumber);
    account.automaticVote = automaticVote;
    return account;
}

inline int fileMode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The form lines of a logged request as "name=value", in the order sent.
inline QStringList formLines(const QJsonObject& request)
{
    QStringList lines;
    for (const auto& [name, value] : requestForm(request))
        lines.append(name.isEmpty() && value.isEmpty() ? QString() : name + u'=' + value);
    return lines;
}

// Every file below folder is owner-only, and none but those named (and the odds pages
// of the information server, which never receives the account) holds the PIN or the
// P-ARS number.
inline void expectFilesOwnerOnlyWithoutSecrets(const QString& folder, const QStringList& mayHoldSecrets = {})
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        ++files;
        EXPECT_EQ(fileMode(path), 0600) << qPrintable(name);
        const bool oddsPage = name.size() > 12 && name.at(0).isDigit();
        if (oddsPage || mayHoldSecrets.contains(name))
            continue;
        const QByteArray bytes = fileBytes(path);
        EXPECT_FALSE(bytes.contains(FakeIpatAccount::pin)) << qPrintable(name);
        EXPECT_FALSE(bytes.contains(FakeIpatAccount::parsNumber)) << qPrintable(name);
    }
    EXPECT_GT(files, 0);
}

class IpatServerTest : public ::testing::Test {
protected:
    explicit IpatServerTest(FakeIpatOptions options = {}) : fake_(options) {}

    void SetUp() override { ASSERT_TRUE(fake_.started()) << qPrintable(fake_.startError()); }

    QString folder() const { return data_.path() + QStringLiteral("/Ipat/"); }

    IpatEndpoints endpoints() const { return {fake_.memberServer(), fake_.informationServer(), fake_.caBundle()}; }

    std::unique_ptr<IpatSession> session(int waitMilliseconds = 0, IpatSessionHooks hooks = {}) const
    {
        return std::make_unique<IpatSession>(endpoints(), folder(), waitMilliseconds, std::move(hooks));
    }

    // The logged requests of one path on a server ("member" / "information").
    QList<QJsonObject> requestsTo(const QString& server, const QString& path) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& request : fake_.requests()) {
            if (request.value(QLatin1String("server")).toString() == server
                && request.value(QLatin1String("path")).toString() == path)
                found.append(request);
        }
        return found;
    }

    FakeIpatService fake_;
    QTemporaryDir data_;
};

}  // namespace corvane::ipat::test
