// The HTTP session with the fake IPAT servers: form bodies in order and URL-encoded,
// cookies sent back on one kept connection, answers with CR LF lines, the header file
// owner-only, certificates verified, secrets kept out of errors, and the pause.

#include "IpatServerTestBase.h"

#include "ipat/FormValue.h"

#include <QElapsedTimer>

using namespace corvane::ipat;
using namespace corvane::ipat::test;

namespace {

// Exercises the session below the commands: requests go through get and post, and the tests then
// look at three places, the answer in memory, the request as the fake logged it, and the files in
// the Ipat folder. The phase and idle hooks passed to the session show its progress, and they also
// let a test act while a request is still running. Failures are expected as IpatError.
class IpatSessionTest : public IpatServerTest {};

// The GET comes first because its answer sets the cookie that the POST must send back.
TEST_F(IpatSessionTest, PostSendsTheLinesInOrderEncodedWithTheCookiesOnOneConnection)
{
    QStringList phases;
    auto ipat = session(0, {[&](const QString& text) { phases.append(text); }, {}});
    const QByteArray front = ipat->get(IpatServer::Member, QStringLiteral("/"));
    ASSERT_TRUE(front.contains("NAME=uh"));

    const QStringList lines = {
        QStringLiteral("inetid=AB12CD34"),
        QString(),                       // a missing hidden value: an empty segment
        QStringLiteral("x=a&b=c d+e%"),  // only the part after the first "=" is encoded
        QStringLiteral("y=k=v"),
        QStringLiteral("g=010"),
    };
    const QByteArray answer = ipat->post(IpatServer::Member, QStringLiteral("pw_080_i.cgi"), lines);

    const QList<QJsonObject> requests = fake_.requests();
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject& post = requests[1];
    EXPECT_EQ(post.value(QLatin1String("method")).toString(), QLatin1String("POST"));
    EXPECT_EQ(post.value(QLatin1String("scheme")).toString(), QLatin1String("https"));
    // The third line is split at its first "=": the name x stays, and the value "a&b=c d+e%"
    // becomes a%26b%3Dc%20d%2Be%25. The empty line leaves two "&" side by side, so the segments
    // keep their places.
    EXPECT_EQ(post.value(QLatin1String("body")).toString().toStdString(),
              "inetid=AB12CD34&&x=a%26b%3Dc%20d%2Be%25&y=k%3Dv&g=010");
    const QStringList sent = formLines(post);
    EXPECT_EQ(sent, lines);
    EXPECT_TRUE(post.value(QLatin1String("cookie")).toString().contains(QLatin1String("IPATSESSION=")));
    EXPECT_EQ(post.value(QLatin1String("headers")).toObject().value(QLatin1String("User-Agent")).toString(),
              QLatin1String(kIpatUserAgent));
    // An equal client port means that one TCP connection carried both requests.
    EXPECT_EQ(post.value(QLatin1String("client_port")), requests[0].value(QLatin1String("client_port")))
        << "the connection is kept";

    ASSERT_FALSE(answer.isEmpty());
    EXPECT_TRUE(answer.endsWith("\r\n"));
    // Equal counts leave no LF without a CR before it, and the next check leaves no CR without its
    // LF.
    EXPECT_EQ(answer.count('\n'), answer.count("\r\n"));
    EXPECT_EQ(answer.count('\r'), answer.count("\r\n"));

    const QString header = folder() + QStringLiteral("RowHeader.tmp");
    EXPECT_TRUE(fileBytes(header).startsWith("HTTP/1.")) << fileBytes(header).constData();
    EXPECT_EQ(fileMode(header), 0600);
    // No rights for group or others. fileMode gives -1 for a missing path, and -1 & 0077 is not 0,
    // so the check also proves that the folder exists.
    EXPECT_EQ(fileMode(folder() + QStringLiteral("tmpl")) & 0077, 0);
    EXPECT_TRUE(phases.contains(QStringLiteral("サーバーに接続中...")));
    EXPECT_TRUE(phases.contains(QStringLiteral("リクエスト送信中...")));
    EXPECT_TRUE(phases.contains(QStringLiteral("COOKIE RECEIVED")));
    EXPECT_TRUE(phases.contains(QStringLiteral("COOKIE SENT")));
    EXPECT_TRUE(phases.contains(QStringLiteral("リクエスト完了")));
    EXPECT_TRUE(std::any_of(phases.begin(), phases.end(), [](const QString& t) { return t.endsWith(" バイト"); }));
}

// A list without lines must still go out as a POST with Content-Length 0. With no secrets set, the
// saved file equals the answer byte for byte.
TEST_F(IpatSessionTest, EmptyLinesSendAnEmptyBodyAndSaveAsWritesOwnerOnly)
{
    auto ipat = session();
    const QByteArray answer = ipat->post(IpatServer::Member, QStringLiteral("pw_080_i.cgi"), {},
                                         QStringLiteral("empty.htm"));
    const QList<QJsonObject> requests = fake_.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value(QLatin1String("body")).toString(), QString());
    EXPECT_EQ(requests[0].value(QLatin1String("headers")).toObject().value(QLatin1String("Content-Length")).toString(),
              QLatin1String("0"));
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("empty.htm")), answer);
    EXPECT_EQ(fileMode(folder() + QStringLiteral("empty.htm")), 0600);
}

// Each byte is encoded by itself, not each character: "テ" is 83 65 in Shift_JIS, and since 65 is
// the letter e it goes as "%83e". In "①" the second byte is 40, the "@", which has to be escaped.
TEST_F(IpatSessionTest, NonAsciiValuesGoAsShiftJisBytesPercentEncoded)
{
    struct Case {
        const char* value;
        QByteArray shiftJis;  // the bytes the server must get
        const char* encoded;  // how they stand in the body
    };
    const Case cases[] = {
        {"テスト", QByteArray("\x83\x65\x83\x58\x83\x67"), "%83e%83X%83g"},
        {"馬券 1", QByteArray("\x94\x6E\x8C\x94\x20\x31"), "%94n%8C%94%201"},
        {"ｱｲ", QByteArray("\xB1\xB2"), "%B1%B2"},
        {"①", QByteArray("\x87\x40"), "%87%40"},
    };
    auto ipat = session();
    for (const Case& c : cases) {
        ipat->post(IpatServer::Member, QStringLiteral("pw_080_i.cgi"),
                   {QStringLiteral("x=") + QString::fromUtf8(c.value), QStringLiteral("g=010")});
        const QJsonObject request = fake_.requests().constLast();
        EXPECT_EQ(requestFieldBytes(request, QStringLiteral("x")).toHex(), c.shiftJis.toHex()) << c.value;
        EXPECT_EQ(requestBody(request), QByteArray("x=") + c.encoded + "&g=010") << c.value;
    }
}

TEST_F(IpatSessionTest, SavedFilesBlankTheSecretsWhileTheAnswerKeepsThem)
{
    auto ipat = session();
    // Texts of the fake's answers stand in for account values a page or a header repeats.
    ipat->setSecrets({QStringLiteral("IPATAUTH"), QStringLiteral("NAME=uh")});
    // Taken from the answer in memory, which is not blanked; the value has to reach the next
    // request unchanged.
    const QString uh = extractFormValue(ipat->get(IpatServer::Member, QStringLiteral("/")), kUhMarker);
    const QByteArray answer = ipat->post(IpatServer::Member, QStringLiteral("pw_080_i.cgi"),
                                         {QStringLiteral("inetid=AB12CD34"), uh, QStringLiteral("g=010")},
                                         QStringLiteral("page.htm"));
    ASSERT_TRUE(answer.contains("NAME=uh"));
    const QByteArray saved = fileBytes(folder() + QStringLiteral("page.htm"));
    EXPECT_FALSE(saved.contains("NAME=uh"));
    EXPECT_TRUE(saved.contains("*******"));
    // Each character of a secret is replaced by one star, "NAME=uh" by seven, so the saved page
    // keeps its length.
    EXPECT_EQ(saved.size(), answer.size());
    const QByteArray header = fileBytes(folder() + QStringLiteral("RowHeader.tmp"));
    EXPECT_TRUE(header.contains("Set-Cookie")) << header.constData();
    EXPECT_FALSE(header.contains("IPATAUTH")) << header.constData();
}

// The cases fail at different stages: the certificate, the connection, the HTTP status and the
// address itself. Each must arrive as an IpatError whose text names the cause but neither the host
// nor the path, both set as secrets here.
TEST_F(IpatSessionTest, FailedRequestsThrowWithoutTheSecrets)
{
    const struct {
        const char* what;
        IpatEndpoints endpoints;
        const char* expected;
    } cases[] = {
        {"no CA given: the system's store does not know the test CA",
         {fake_.memberServer(), fake_.informationServer(), QString()},
         "証明書"},
        {"nothing listens",
         {QStringLiteral("https://127.0.0.1:1/"), fake_.informationServer(), fake_.caBundle()},
         "通信できませんでした"},
        {"HTTP 404", endpoints(), "HTTP 404"},
        {"no scheme", {QStringLiteral("127.0.0.1/"), fake_.informationServer(), fake_.caBundle()}, "アドレス"},
    };
    for (const auto& c : cases) {
        IpatSession ipat(c.endpoints, folder(), 0);
        // The server's address stands in for a secret that a message could carry.
        ipat.setSecrets({QStringLiteral("127.0.0.1"), QStringLiteral("tmpl/none")});
        try {
            // On a server that answers, this path leads to the 404; the other cases fail before a
            // path matters.
            ipat.get(IpatServer::Member, QStringLiteral("tmpl/none.js"));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const IpatError& error) {
            const QString text = QString::fromStdString(error.what());
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.what << ": " << error.what();
            EXPECT_FALSE(text.contains(QLatin1String("127.0.0.1"))) << c.what << ": " << error.what();
            EXPECT_FALSE(text.contains(QLatin1String("tmpl/none"))) << c.what << ": " << error.what();
        }
    }
}

TEST_F(IpatSessionTest, WaitPausesOnlyWhenSetLettingTheWindowRun)
{
    for (int milliseconds : {0, 500}) {
        int idleCalls = 0;
        auto ipat = session(milliseconds, {{}, [&] { ++idleCalls; }});
        ipat->get(IpatServer::Member, QStringLiteral("/"));
        // The GET may have run the idle hook too, so the count starts again and shows the calls
        // made by wait alone.
        idleCalls = 0;
        QElapsedTimer timer;
        timer.start();
        ipat->wait();
        const qint64 elapsed = timer.elapsed();
        if (milliseconds == 0) {
            EXPECT_EQ(idleCalls, 0);
        } else {
            // Only a lower bound, so that a slow machine can't fail the test.
            EXPECT_GE(elapsed, milliseconds);
            EXPECT_GT(idleCalls, 0);
        }
    }
}

// Hooks run in the middle of a request, so a window event could start a second one on the same
// session. That must throw without disturbing the outer request, and busy must be false again
// afterwards.
TEST_F(IpatSessionTest, RequestFromInsideARequestIsRefused)
{
    // The hook is handed over before the session exists, so it reaches it through this pointer and
    // does nothing while it is null.
    IpatSession* self = nullptr;
    bool refused = false;
    bool tried = false;
    IpatSession ipat(endpoints(), folder(), 0,
                     {[&](const QString&) {
                          if (tried || !self)
                              return;
                          // Set before the call, so that a phase text from the inner request could
                          // not make the hook call itself again.
                          tried = true;
                          try {
                              self->get(IpatServer::Member, QStringLiteral("/"));
                          } catch (const IpatError&) {
                              refused = true;
                          }
                      },
                      {}});
    self = &ipat;
    ipat.get(IpatServer::Member, QStringLiteral("/"));
    EXPECT_TRUE(tried);
    EXPECT_TRUE(refused);
    EXPECT_EQ(fake_.requests().size(), 1);
    EXPECT_FALSE(ipat.busy());
}

class IpatPlainSessionTest : public IpatServerTest {
protected:
    // The fake has to know at its start that it speaks plain HTTP, hence the options in the
    // constructor.
    IpatPlainSessionTest() : IpatServerTest(plain()) {}
    static FakeIpatOptions plain()
    {
        FakeIpatOptions options;
        options.plain = true;
        return options;
    }
};

TEST_F(IpatPlainSessionTest, ServersNamedWithHttpAreSpokenToInPlainHttp)
{
    ASSERT_TRUE(fake_.memberServer().startsWith(QLatin1String("http://")));
    auto ipat = session();
    EXPECT_EQ(refreshBalance(*ipat, fakeAccount(), {}).balanceText, QStringLiteral("50,000円"));
    for (const QJsonObject& request : fake_.requests())
        EXPECT_EQ(request.value(QLatin1String("scheme")).toString(), QLatin1String("http"));
}

TEST_F(IpatSessionTest, AddressesAreTheBaseAddressAndThePath)
{
    IpatSession ipat({QStringLiteral("https://m.example:8443/ipat/"), QStringLiteral("http://i.example/"), QString()},
                     folder(), 0);
    EXPECT_EQ(ipat.address(IpatServer::Member, QStringLiteral("/")), QStringLiteral("https://m.example:8443/ipat/"));
    EXPECT_EQ(ipat.address(IpatServer::Member, QStringLiteral("pw_070_i.cgi")),
              QStringLiteral("https://m.example:8443/ipat/pw_070_i.cgi"));
    EXPECT_EQ(ipat.address(IpatServer::Information, QStringLiteral("/p/s")), QStringLiteral("http://i.example/p/s"));
}

}  // namespace
