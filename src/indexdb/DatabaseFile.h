#pragma once
// Opening the program's Firebird databases, creating a missing one from its schema
// file under share/corvane-prime/ (the index database QV.FDB from "qv-schema.sql",
// the famous-horse database MEIBA.FDB from "meiba-schema.sql").
//
// A local database is built under a temporary name next to the file and renamed into
// place once all its tables exist, so a failed creation never leaves a database file
// without tables behind. A database on a server is created in place when the server
// reports the file missing, and dropped again when its tables cannot be made.

#include "indexdb/FirebirdClient.h"

#include <QString>
#include <QStringList>

namespace corvane {

inline constexpr const char* kIndexSchemaFile = "qv-schema.sql";
inline constexpr const char* kFamousSchemaFile = "meiba-schema.sql";

// The statements of a schema text: split at ';', lines starting with "--" dropped,
// blank statements dropped.
QStringList schemaStatements(const QString& schemaText);

struct OpenDatabaseOptions {
    QString schemaFile;           // used only when the database is missing
    bool createIfMissing = true;
};

// Attaches connection to the database at location; creates it first when it is
// missing and options allow. On failure the connection is left detached.
firebird::Status openDatabase(firebird::Connection& connection, const firebird::Location& location,
                              const firebird::Credentials& credentials, const OpenDatabaseOptions& options);

}  // namespace corvane
