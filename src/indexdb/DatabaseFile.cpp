/*
 * Attaches a connection to a Firebird database and, when the options allow it, creates a missing
 * one from its schema text. The two kinds of location differ in how absence is found: a local path
 * is looked up on disk, a server path is judged by the error of a failed attach. In both cases the
 * schema is read and split before the connection creates anything, so an unreadable schema leaves
 * nothing to undo. The statements then run over the same connection, which for a local file is
 * detached and attached again under the final name.
 */
#include "indexdb/DatabaseFile.h"

#include "base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane {

using firebird::Connection;
using firebird::Credentials;
using firebird::Location;
using firebird::Status;
using firebird::Transaction;

// Comment lines are dropped before the split, so a ';' inside one does not cut a statement. A ';'
// in a quoted text or in a comment after code still does.
QStringList schemaStatements(const QString& schemaText)
{
    QStringList kept;
    for (const QString& line : schemaText.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("--")))
            kept << line;
    }
    QStringList statements;
    for (const QString& part : kept.join(QLatin1Char('\n')).split(QLatin1Char(';'))) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

namespace {

Status readSchema(const QString& path, QStringList* statements)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(path + QStringLiteral(": ") + file.errorString());
    *statements = schemaStatements(QString::fromUtf8(file.readAll()));
    if (statements->isEmpty())
        return Status::failure(path + QStringLiteral(": no statements"));
    return {};
}

// Runs the schema on a freshly created database, each statement committed on its own.
Status runSchema(Connection& connection, const QStringList& statements)
{
    for (const QString& sql : statements) {
        // Firebird completes table definitions at commit, so a later statement that builds on a
        // table needs the earlier one committed first.
        Transaction t(connection);
        Status s = t.start(Transaction::Mode::Write);
        if (s.ok)
            s = t.executeImmediate(sql);
        if (s.ok)
            s = t.commit();
        if (!s.ok) {
            s.message = QStringLiteral("schema statement failed: ") + s.message;
            return s;
        }
    }
    return {};
}

bool reportsMissingFile(const Status& s)
{
    return s.has(firebird::kIoError) && s.has(firebird::kIoOpenError);
}

Status createLocal(Connection& connection, const Location& location, const Credentials& credentials,
                   const QStringList& statements)
{
    const QFileInfo target(location.name);
    if (!QDir().mkpath(target.absolutePath()))
        return Status::failure(target.absolutePath() + QStringLiteral(": the folder cannot be created"));
    // The process id keeps two running programs from building in the same file, and staying in the
    // target's folder lets the rename be a plain move.
    const QString building =
        location.name + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(building);  // left by a process of the same id that died
    const Location buildingLocation{building, false};
    Status s = connection.create(buildingLocation, credentials);
    if (!s.ok)
        return s;
    s = runSchema(connection, statements);
    if (!s.ok) {
        connection.drop();
        QFile::remove(building);
        return s;
    }
    // The file must be closed before it is renamed; the attach at the end then opens whichever
    // file holds the final name.
    s = connection.detach();
    if (!s.ok) {
        QFile::remove(building);
        return s;
    }
    // QFile::rename never replaces: a database another process made meanwhile wins.
    if (!QFile::rename(building, location.name))
        QFile::remove(building);
    return connection.attach(location, credentials);
}

Status createOnServer(Connection& connection, const Location& location, const Credentials& credentials,
                      const QStringList& statements)
{
    Status s = connection.create(location, credentials);
    if (!s.ok)
        return s;
    s = runSchema(connection, statements);
    if (!s.ok)
        connection.drop();
    return s;
}

}  // namespace

Status openDatabase(Connection& connection, const Location& location, const Credentials& credentials,
                    const OpenDatabaseOptions& options)
{
    if (connection.isAttached())
        connection.detach();
    if (location.name.isEmpty())
        return Status::failure(QStringLiteral("no database named"));

    if (!location.server) {
        if (QFileInfo::exists(location.name) || !options.createIfMissing)
            return connection.attach(location, credentials);
        QStringList statements;
        const Status read = readSchema(options.schemaFile, &statements);
        if (!read.ok)
            return read;
        return createLocal(connection, location, credentials, statements);
    }

    // The path belongs to the server's file system, so only an attempt to attach can tell whether
    // the database is there.
    const Status attached = connection.attach(location, credentials);
    if (attached.ok || !options.createIfMissing || !reportsMissingFile(attached))
        return attached;
    QStringList statements;
    const Status read = readSchema(options.schemaFile, &statements);
    if (!read.ok)
        return read;
    return createOnServer(connection, location, credentials, statements);
}

}  // namespace corvane
