// HTTP GET against a local server on the loopback address: the request
// sent, the body of a successful answer, any failure an empty answer.
// Suite: HttpGet.

#include "platform/HttpClient.h"

#include "common/LocalHttpServer.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

using platform::HttpGet;
using platform::THttpHeaders;
using testhttp::LocalHttpServer;
using testhttp::TReply;

namespace {

// Headers for most calls; the first test expects exactly these two, plus Host, to reach the server
// and no other header.
const THttpHeaders VersionHeaders = {
    {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
    {"User-Agent", "Mozilla/3.0 (compatible; Test Agent)"},
};

QString UrlOf(const LocalHttpServer& Server, const QString& PathAndQuery)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Server.Port()).arg(PathAndQuery);
}

// Header lines of a request head, without the request line, lower-cased names.
QList<QByteArray> HeaderLines(const QByteArray& Head)
{
    // Each line still ends in '\r' here because the head uses CRLF line ends; the trimming below
    // strips it.
    QList<QByteArray> lines = Head.split('\n');
    // The first line is the request line, which the tests check on its own with startsWith.
    lines.removeFirst();
    for (QByteArray& l : lines)
        l = l.trimmed();
    return lines;
}

} // namespace

TEST(HttpGet, SendsAnHttp10RequestWithExactlyTheGivenHeaders)
{
    // Proxy settings in the environment must not be used.
    ScopedEnv proxy("http_proxy", QByteArray("http://127.0.0.1:1"));
    LocalHttpServer server;
    server.SetReply("/home/download/GetversionSW.asp", {200, "VER. 1.004", false});

    // The query string must reach the request line unchanged, so the server is asked with the same
    // path and query.
    const QByteArray body = HttpGet(UrlOf(server, "/home/download/GetversionSW.asp?nomesw=QP11211"), VersionHeaders);

    EXPECT_EQ(body, "VER. 1.004");
    const QList<QByteArray> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1);
    const QByteArray head = requests.first();
    // The request line must be HTTP/1.0 and end in CRLF; the head is printed on failure.
    EXPECT_TRUE(head.startsWith("GET /home/download/GetversionSW.asp?nomesw=QP11211 HTTP/1.0\r\n")) << head.constData();

    QList<QByteArray> lines = HeaderLines(head);
    // Sorting makes the check independent of the order in which headers are sent; the expected
    // list is written already sorted.
    std::sort(lines.begin(), lines.end());
    const QList<QByteArray> expected = {
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
        "Host: 127.0.0.1:" + QByteArray::number(server.Port()),
        "User-Agent: Mozilla/3.0 (compatible; Test Agent)",
    };
    EXPECT_EQ(lines, expected) << head.constData();
}

TEST(HttpGet, SendsNoDefaultHeadersOfItsOwn)
{
    LocalHttpServer server;
    server.SetReply("/plain", {200, "x", false});

    // Only Host is added to the given header, so no Accept or User-Agent of the client's own may
    // appear.
    EXPECT_EQ(HttpGet(UrlOf(server, "/plain"), {{"X-Probe", "1"}}), "x");

    ASSERT_EQ(server.Requests().size(), 1);
    QList<QByteArray> lines = HeaderLines(server.Requests().first());
    std::sort(lines.begin(), lines.end());
    const QList<QByteArray> expected = {"Host: 127.0.0.1:" + QByteArray::number(server.Port()), "X-Probe: 1"};
    EXPECT_EQ(lines, expected);
}

TEST(HttpGet, ReturnsTheBodyOfSuccessfulAnswers)
{
    LocalHttpServer server;
    // Byte i is the low 8 bits of i * 7, so the body starts with a zero byte and holds many more;
    // a body cut at a NUL or read as text would differ.
    QByteArray binary(70000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    server.SetReply("/empty", {200, "", false});
    server.SetReply("/big", {200, binary, false});

    // A successful empty body gives the same empty result as a failure, so it is compared with an
    // empty QByteArray.
    EXPECT_EQ(HttpGet(UrlOf(server, "/empty"), VersionHeaders), QByteArray());
    EXPECT_EQ(HttpGet(UrlOf(server, "/big"), VersionHeaders), binary);
}

TEST(HttpGet, AnyFailureGivesAnEmptyAnswer)
{
    LocalHttpServer server;
    server.SetReply("/error", {500, "server error page", false});
    server.SetReply("/moved", {301, "moved page", false});
    // Registered so that a followed redirect would get a body back; the loop at the end shows this
    // path is never requested.
    server.SetReply("/moved-here", {200, "redirect target", false});
    // Per the case table, this reply closes the connection without sending an answer.
    server.SetReply("/hangup", {200, "", true});
    // One byte over the limit must give an empty result, not a truncated body.
    server.SetReply("/huge", {200, QByteArray(platform::HttpMaxBodySize + 1, 'a'), false});
    // A loopback port nothing listens on, for the "connection refused" case.
    const int closedPort = testhttp::ClosedLoopbackPort();

    const struct {
        const char* What;
        QString Url;
    } cases[] = {
        {"404", UrlOf(server, "/missing?nomesw=QP11211")},
        {"500 with a body", UrlOf(server, "/error")},
        {"redirect is not followed", UrlOf(server, "/moved")},
        {"connection closed without answer", UrlOf(server, "/hangup")},
        {"answer over the size limit", UrlOf(server, "/huge")},
        {"connection refused", QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)},
        {"no TLS", QStringLiteral("https://127.0.0.1:%1/x").arg(server.Port())},
        {"other scheme", QStringLiteral("ftp://127.0.0.1:%1/x").arg(server.Port())},
        {"malformed url", QStringLiteral("http://[127.0.0.1/x")},
        {"empty url", QString()},
    };
    // Every case must give an empty result; What names the case that did not.
    for (const auto& c : cases)
        EXPECT_EQ(HttpGet(c.Url, VersionHeaders), QByteArray()) << c.What;
    // The redirect target was never asked for.
    for (const QByteArray& head : server.Requests())
        EXPECT_FALSE(head.startsWith("GET /moved-here")) << head.constData();
}
