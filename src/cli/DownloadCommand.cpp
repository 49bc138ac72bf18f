/*
 * Lists what a paid data service offers, or buys files from it and loads the first one into the
 * session. The command line is checked in full before a session starts. The stored account is then
 * read, written back with the given login, and that login is used to authenticate. The catalogue
 * rows are listed or ticked, and only a run with --yes goes on to buy. CliPrompt carries the
 * download's messages and questions to stderr, which leaves stdout to the rows, the total and the
 * saved paths.
 */
#include "cli/DownloadCommand.h"

#include "base/Interruption.h"
#include "cli/CliSession.h"
#include "download/DataAccount.h"
#include "download/DataDownload.h"

#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace corvane::cli {

namespace {

// Messages and questions on stderr; the questions are answered by --yes (never read
// from the terminal, so a script cannot hang on one).
class CliPrompt : public DownloadPrompt {
public:
    CliPrompt(QTextStream& err, bool yes) : err_(err), yes_(yes) {}
    void showMessage(const QString& text) override { err_ << oneLine(text) << Qt::endl; }
    bool askYesNo(const QString& text) override
    {
        err_ << oneLine(text) << (yes_ ? " -> yes (--yes)" : " -> no") << Qt::endl;
        return yes_;
    }
    void downloadStarted(const QString& fileName) override
    {
        err_ << fileName << QStringLiteral("をダウンロード中...") << Qt::endl;
    }
    bool idle() override { return !interruptionRequested(); }

private:
    // The double line end is replaced first: with the single one first, "a\r\n\r\nb" would get two
    // spaces between a and b instead of one.
    static QString oneLine(QString text)
    {
        return text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "))
            .replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
    // Held by reference, so the stream must outlive the prompt.
    QTextStream& err_;
    bool yes_;
};

int fail(CliContext& ctx, const QString& message, int status = kFailure)
{
    ctx.err << "corvane download: " << message << Qt::endl;
    return status;
}

// Collects bytes up to a newline or the end of input and decodes them only when complete, since
// one UTF-8 character may span several bytes. One trailing CR is dropped, so "abc\r\n" gives abc.
QString readPasswordLine()
{
    QByteArray line;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

}  // namespace

int runDownload(CliContext& ctx)
{
    QStringList& args = ctx.args;
    QString provider, user, dir;
    const bool hasProvider = takeOption(args, QStringLiteral("--provider"), &provider);
    const bool hasUser = takeOption(args, QStringLiteral("--user"), &user);
    const bool hasDir = takeOption(args, QStringLiteral("--dir"), &dir);
    const bool passwordStdin = takeFlag(args, QStringLiteral("--password-stdin"));
    const bool list = takeFlag(args, QStringLiteral("--list"));
    const bool all = takeFlag(args, QStringLiteral("--all"));
    const bool yes = takeFlag(args, QStringLiteral("--yes"));
    // The calls above have taken out the known options, so a word still starting with a dash is
    // refused. A FILE can therefore not begin with one.
    for (const QString& a : args)
        if (a.startsWith(u'-'))
            return fail(ctx, QStringLiteral("unknown option %1").arg(a), kUsage);
    const QStringList files = args;
    if (!hasProvider || providerIndex(provider) < 0)
        return fail(ctx, QStringLiteral("--provider must be BIGLOBE or @nifty"), kUsage);
    if (!hasUser || user.isEmpty())
        return fail(ctx, QStringLiteral("--user ID is required"), kUsage);
    // Adds up the modes given: --list with a file name makes 2, a bare command makes 0, and both
    // are refused.
    if (int(list) + int(all) + int(!files.isEmpty()) != 1)
        return fail(ctx, QStringLiteral("give exactly one of --list, --all or FILE..."), kUsage);
    if (hasDir && dir.isEmpty())
        return fail(ctx, QStringLiteral("--dir needs a folder"), kUsage);

    CliSession s(ctx);
    s.session.setIndexDatabaseRequired(true);  // a bought day is loaded and stored, as "open" does
    if (!s.start())
        return kFailure;
    if (s.session.deploy().dataServiceEnabled != 1)
        return fail(ctx, QStringLiteral("the data service is not enabled in this installation "
                                        "([DataService] Enabled=1 in deploy.ini)"));

    const QString storePath = s.session.settingsPath();
    QString error;
    const DataAccount account = readDataAccount(storePath, s.session.dataFolder(), &error);
    if (!error.isEmpty())
        return fail(ctx, error);
    QString password;
    if (passwordStdin) {
        password = readPasswordLine();
    } else {
        try {
            // A decryption failure is only reported here; password stays empty, and the check
            // below ends the command.
            password = s.session.cipher().decryptCredential(account.storedPassword);
        } catch (const CipherError& e) {
            ctx.err << e.message() << Qt::endl;
        }
        if (password.isEmpty())
            return fail(ctx, QStringLiteral("no stored password: give it with --password-stdin"));
    }
    // Stored before the authentication, whatever its outcome, as the login dialog does.
    try {
        // A password read from stdin is stored as well, so a later run can take it from the
        // account. This happens for --list too.
        if (!writeDataAccount(storePath, providerIndex(provider), user, s.session.cipher().encryptCredential(password),
                              &error))
            return fail(ctx, error);
    } catch (const CipherError& e) {
        return fail(ctx, e.message());
    }
    // A --dir folder holds for this run only: it is not among the values written to the account
    // above.
    const QString saveFolder = hasDir ? QFileInfo(dir).absoluteFilePath() : account.dir;

    const Settings& settings = s.session.settings();
    CliPrompt prompt(ctx.err, yes);
    DataDownload download(s.session.dataFolder(),
                          dataServiceConfig(s.session.deploy(), settings.proxyServer, settings.proxyPort,
                                            settings.proxyUserId, settings.proxyPassword),
                          prompt);
    // Closes the download on every return below. Declared after download, it is destroyed first,
    // while the object it refers to still exists.
    struct Cleanup {
        DataDownload& d;
        ~Cleanup() { d.close(); }
    } cleanup{download};
    if (!download.authenticate(provider, user, password, saveFolder))
        return kFailure;
    ctx.err << download.memberText() << Qt::endl;

    if (list) {
        for (const CatalogueEntry& e : download.rows())
            ctx.out << e.fileName << '\t' << e.kindLabel << '\t' << e.priceText << QStringLiteral("円") << '\n';
        ctx.out.flush();
        return kOk;
    }
    QSet<QString> wanted(files.begin(), files.end());
    QStringList requested;
    for (int i = 0; i < download.rows().size(); ++i) {
        const QString& name = download.rows()[i].fileName;
        // remove() is true only while the name is still wanted, so what stays in the set was not
        // offered. With A and B wanted and rows A and C, row A is ticked, B remains, and the
        // command fails before buying. With --all the set is empty from the start.
        if (all || wanted.remove(name)) {
            download.setChecked(i, true);
            requested << name;
        }
    }
    if (!wanted.isEmpty()) {
        QStringList missing(wanted.begin(), wanted.end());
        // A QSet has no fixed order; sorting gives the message a stable one.
        missing.sort();
        return fail(ctx, QStringLiteral("not offered (not in the catalogue, or already in %1): %2")
                             .arg(saveFolder, missing.join(QStringLiteral(", "))));
    }
    // Only --all with no rows gets here: a named file has either been ticked or has failed above.
    if (requested.isEmpty()) {
        ctx.err << download.listText() << Qt::endl;
        return kOk;
    }
    // Without --yes the run is a price enquiry: it shows the total of the ticked rows and returns
    // before buy().
    if (!yes) {
        ctx.out
            << QStringLiteral("チェックされたファイルの合計金額は%1円(税込)になります。").arg(download.checkedTotal())
            << Qt::endl;
        ctx.err << "corvane download: nothing bought; give --yes to buy" << Qt::endl;
        return kNothingToOutput;
    }
    const DataDownload::BuyOutcome outcome = download.buy(saveFolder);
    // Printed before the status is looked at, so downloaded files are named even when the purchase
    // ends as a failure.
    for (const QString& name : outcome.downloaded)
        ctx.out << saveFolder << u'/' << name << '\n';
    ctx.out.flush();
    if (outcome.status != DataDownload::BuyStatus::Done)
        return kFailure;
    if (!outcome.firstPath.isEmpty()) {
        const QString first = QFileInfo(outcome.firstPath).fileName();
        // Only a rise in the count during this load matters: 2 before and 2 after passes, 2 before
        // and 3 after fails even if the load itself was ok.
        const int storeFailuresBefore = s.session.storeFailures();
        const LoadOutcome o = DataDownload::opensWithCompanion(first) ? s.session.openArchive(outcome.firstPath)
                                                                      : s.session.loadArchive(outcome.firstPath);
        if (!o.ok() || s.session.storeFailures() > storeFailuresBefore)
            return kFailure;
    }
    return kOk;
}

}  // namespace corvane::cli
