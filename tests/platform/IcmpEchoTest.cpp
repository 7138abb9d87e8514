#include "platform/IcmpEcho.h"

#include "common/OtherUser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace icmp_echo_test {

using namespace platform;

namespace {

// Empty when this process may open an ICMP socket of either kind, else why not.
std::string IcmpUnavailableReason()
{
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
    }
    return std::string("neither an ICMP ping socket nor a raw socket may be opened here (") + std::strerror(errno)
         + "); allow one with the sysctl net.ipv4.ping_group_range or CAP_NET_RAW";
}

#define SKIP_WITHOUT_ICMP()                                   \
    if (const std::string why = IcmpUnavailableReason(); !why.empty()) \
        GTEST_SKIP() << why

// Reference internet checksum, written independently of the unit's.
quint16 TestChecksum(const QByteArray& M)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < M.size(); i += 2)
        sum += quint32(quint8(M[i])) << 8 | (i + 1 < M.size() ? quint8(M[i + 1]) : 0);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

void SetChecksum(QByteArray& M)
{
    M[2] = M[3] = 0;
    const quint16 c = TestChecksum(M);
    M[2] = char(c >> 8);
    M[3] = char(c & 0xFF);
}

QByteArray ReplyTo(const QByteArray& Request)
{
    QByteArray r = Request;
    r[0] = 0;
    SetChecksum(r);
    return r;
}

QByteArray IpHeader(int Words)
{
    QByteArray h(Words * 4, '\0');
    h[0] = char(0x40 | Words);
    return h;
}

} // namespace

// The loopback by number: a minimal system has no hosts file to name it.
TEST(IcmpEcho, LoopbackAnswersWithTheWholeMessage)
{
    SKIP_WITHOUT_ICMP();
    const struct {
        const char* Dest;
        int DataSize;
        int Expected; // ICMP header, tick count, data
    } cases[] = {
        {"127.0.0.1", 1024, 8 + 4 + 1024},
        {" 127.0.0.1", 1024, 8 + 4 + 1024},
        {"127. 0.0.1 ", 1024, 8 + 4 + 1024},
        {"127.000.0.001", 1024, 8 + 4 + 1024},
        {"127.0.0.1", 16, 8 + 4 + 16},
        {"127.0.0.1", 0, 8 + 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IcmpEcho(c.Dest, QStringLiteral("127.0.0.1 and a text longer than sixteen"), c.DataSize, 400),
                  c.Expected)
            << c.Dest << " / " << c.DataSize;
    EXPECT_EQ(EchoService().Echo("127.0.0.1", "127.0.0.1", 400), 8 + 4 + IcmpDefaultDataSize);
}

namespace {

// The system's ping program may be used here: empty, else why not.
std::string PingProgramUnavailableReason()
{
    if (FindPingProgram().isEmpty())
        return "the system has no \"ping\" program (Debian package iputils-ping)";
    try {
        IcmpEcho("127.0.0.1", "x", 16, 400, {false, false, true, {}});
        return {};
    } catch (const EIcmpError& e) {
        return std::string("the system's \"ping\" cannot run here: ") + e.what();
    }
}

QString FakePing(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Body)
{
    const QString path = Dir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + Body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Where no ICMP socket may be opened, the system's ping program sends the
// echo to the same address with the same count, data size and time-out.
TEST(IcmpEcho, PingProgramStandsInForTheSockets)
{
    if (const std::string why = PingProgramUnavailableReason(); !why.empty())
        GTEST_SKIP() << why;
    const TEchoWays programOnly{false, false, true, {}};
    EXPECT_EQ(IcmpEcho(" 127.000.0.1", "ignored", 1024, 400, programOnly), 8 + 4 + 1024);
    EXPECT_EQ(IcmpEcho("127.0.0.1", "ignored", 0, 400, programOnly), 8 + 4);
    EXPECT_EQ(TIcmpEchoService(1024, programOnly).Echo("127.0.0.1", "127.0.0.1", 400), 8 + 4 + 1024);
}

TEST(IcmpEcho, PingProgramArgumentsAndReply)
{
    EXPECT_EQ(icmp::PingArguments("10.0.0.9", 1024, 400),
              QStringList({"-4", "-n", "-c", "1", "-W", "0.400", "-s", "1028", "10.0.0.9"}));
    // 0 would make it wait for ever.
    EXPECT_EQ(icmp::PingArguments("10.0.0.9", 0, 0).mid(4, 4), QStringList({"-W", "0.001", "-s", "4"}));
    const struct {
        const char* Output;
        int Expected;
    } replies[] = {
        {"PING 127.0.0.1 (127.0.0.1) 1028(1056) bytes of data.\n"
         "1036 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms\n\n--- 127.0.0.1 ping statistics ---\n",
         1036},
        {"12 bytes from 10.0.0.9: icmp_seq=1 ttl=64\n", 12},
        {"PING 10.0.0.9 (10.0.0.9) 1028(1056) bytes of data.\n\n1 packets transmitted, 0 received\n", 0},
        {"", 0},
    };
    for (const auto& r : replies)
        EXPECT_EQ(icmp::PingReplySize(r.Output), r.Expected) << r.Output;
}

// What the program answers decides the echo: a ping that sent and got no
// reply, whatever came back instead, is an unanswered echo; one whose
// request the network refused failed to send, as a socket's send does;
// only a program that is missing, refused its socket, fails otherwise or
// hangs could not run, named with its reason (a hanging one is ended).
TEST(IcmpEcho, PingProgramOutcomes)
{
    QTemporaryDir dir;
    const QString record = dir.filePath("args");
    const QByteArray saveArgs = "echo \"$LC_ALL $*\" > '" + record.toUtf8() + "'\n";
    constexpr int NotSent = -2;     // raises EIcmpError, not EIcmpUnavailable
    constexpr int CannotRun = -1;   // raises EIcmpUnavailable
    const struct {
        const char* Name;
        QByteArray Body;
        int Expected;
        const char* Says;
    } cases[] = {
        {"answers", saveArgs + "echo '1036 bytes from 10.0.0.9: icmp_seq=1 ttl=64'; exit 0", 1036, ""},
        {"answers without a reply line", saveArgs + "exit 0", 8 + 4 + 1024, ""},
        {"no reply", saveArgs + "echo '1 packets transmitted, 0 received'; exit 1", 0, ""},
        {"host unreachable", saveArgs + "echo 'PING 10.0.0.9 (10.0.0.9) 1028(1056) bytes of data.'\n"
                                        "echo 'From 10.0.0.1 icmp_seq=1 Destination Host Unreachable'\n"
                                        "echo '1 packets transmitted, 0 received, +1 errors'; exit 2",
         0, ""},
        {"net unreachable by a router", saveArgs + "echo 'From 192.168.1.1 icmp_seq=1 Destination Net Unreachable'; exit 2",
         0, ""},
        {"no route", saveArgs + "echo 'ping: connect: Network is unreachable' >&2; exit 2", NotSent,
         "Cannot send the echo request to 10.0.0.9: ping: connect: Network is unreachable"},
        // Named by the path it was started with, as the real one names itself.
        {"unreachable route", saveArgs + "echo \"$0: connect: No route to host\" >&2; exit 2", NotSent,
         "unreachable route: connect: No route to host"},
        {"send refused", saveArgs + "echo 'ping: sendmsg: Operation not permitted' >&2; exit 2", NotSent,
         "ping: sendmsg: Operation not permitted"},
        {"prohibited route", saveArgs + "echo 'ping: Do you want to ping broadcast? Then -b. If not, check your local "
                                        "firewall rules' >&2; exit 2",
         NotSent, "check your local firewall rules"},
        {"refused", saveArgs + "echo 'ping: socket: Operation not permitted' >&2; exit 2", CannotRun,
         "failed (exit code 2): ping: socket: Operation not permitted"},
        {"usage error", saveArgs + "echo 'ping: invalid argument: 1028' >&2; exit 2", CannotRun,
         "failed (exit code 2): ping: invalid argument: 1028"},
        {"hangs", saveArgs + "sleep 60", CannotRun, "did not end within 1400 ms"},
        {"missing", "", CannotRun, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(record);
        const QString program = c.Body.isEmpty() ? dir.filePath("missing") : FakePing(dir, c.Name, c.Body);
        const TEchoWays ways{false, false, true, program};
        if (c.Expected >= 0) {
            EXPECT_EQ(IcmpEcho("10.0.0.9", "10.0.0.9", 1024, 400, ways), c.Expected);
        } else {
            try {
                IcmpEcho("10.0.0.9", "10.0.0.9", 1024, 400, ways);
                ADD_FAILURE() << "no exception";
            } catch (const EIcmpUnavailable& e) {
                EXPECT_EQ(c.Expected, CannotRun) << e.what();
                EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(program))) << e.what();
                EXPECT_TRUE(e.Message().contains(QLatin1String(c.Says))) << e.what();
            } catch (const EIcmpError& e) {
                EXPECT_EQ(c.Expected, NotSent) << e.what();
                EXPECT_TRUE(e.Message().contains(QLatin1String(c.Says))) << e.what();
            }
        }
        if (!c.Body.isEmpty()) {
            QFile f(record);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("C -4 -n -c 1 -W 0.400 -s 1028 10.0.0.9\n"));
        }
    }
}

// A user the system refuses ICMP sockets: each refusal is named, and the
// system's ping program still reaches the loopback.
TEST(IcmpEcho, UserWithoutIcmpSocketsIsToldWhyAndUsesThePingProgram)
{
    std::string why;
    const int refused = testuser::RunAsOtherUser(
        [] {
            try {
                IcmpEcho("127.0.0.1", "x", 16, 400, {true, true, true, QStringLiteral("/nonexistent/ping")});
                return 2; // this user may open an ICMP socket here
            } catch (const EIcmpUnavailable& e) {
                const bool named = e.Message().contains(QLatin1String("ping socket: ")) &&
                                   e.Message().contains(QLatin1String("raw socket: ")) &&
                                   e.Message().contains(QLatin1String("\"/nonexistent/ping\""));
                return named ? 0 : 1;
            } catch (...) {
                return 3;
            }
        },
        why);
    if (refused < 0)
        GTEST_SKIP() << why;
    if (refused == 2)
        GTEST_SKIP() << "the other user may open ICMP sockets here (net.ipv4.ping_group_range)";
    EXPECT_EQ(refused, 0);

    if (const std::string why = PingProgramUnavailableReason(); !why.empty())
        GTEST_SKIP() << why;
    const int answered = testuser::RunAsOtherUser(
        [] {
            try {
                return IcmpEcho("127.0.0.1", "x", 1024, 400) == 8 + 4 + 1024 ? 0 : 1;
            } catch (...) {
                return 2;
            }
        },
        why);
    EXPECT_EQ(answered, 0) << why;
}

namespace {

// In the child: how an echo to an address without a route ends. 0 when it
// raises EIcmpError for a refused send, 1 when it gives an answer or says
// no way could be used, 2 when the loopback is not reached either (no way
// of echoing works here).
int NoRouteRefusesTheSend(const TEchoWays& Ways)
{
    try {
        if (IcmpEcho("127.0.0.1", "x", 16, 400, Ways) == 0)
            return 2;
    } catch (const EIcmpError&) {
        return 2;
    }
    try {
        IcmpEcho("10.0.0.9", "10.0.0.9", 1024, 400, Ways);
        return 1;
    } catch (const EIcmpUnavailable&) {
        return 1;
    } catch (const EIcmpError& e) {
        return e.Message().contains(QLatin1String("10.0.0.9")) ? 0 : 1;
    }
}

} // namespace

// In a network of its own where only the loopback has a route, an address
// outside is refused alike through the sockets (root) and through the
// system's ping (a user refused the sockets): the send failed, which the
// update dialog reports as it does for root, never as a test that could
// not run.
TEST(IcmpEcho, AnAddressWithoutARouteIsRefusedAlikeBySocketsAndPingProgram)
{
    const TEchoWays socketsOnly{true, true, false, {}};
    std::string why;
    const int bySockets = testuser::RunInOwnNetwork([&] { return NoRouteRefusesTheSend(socketsOnly); }, false, why);
    if (bySockets < 0)
        GTEST_SKIP() << why;
    if (bySockets == 2)
        GTEST_SKIP() << "no ICMP socket reaches the loopback here";
    EXPECT_EQ(bySockets, 0);

    if (const std::string noPing = PingProgramUnavailableReason(); !noPing.empty())
        GTEST_SKIP() << noPing;
    const TEchoWays programOnly{false, false, true, {}};
    const int byProgram = testuser::RunInOwnNetwork([&] { return NoRouteRefusesTheSend(programOnly); }, true, why);
    ASSERT_GE(byProgram, 0) << why;
    if (byProgram == 2)
        GTEST_SKIP() << "the system's ping does not reach the loopback for the other user here";
    EXPECT_EQ(byProgram, 0);
}

TEST(IcmpEcho, UnusableDestinationsRaise)
{
    // None of these reach a name server: they fail before any lookup.
    const char* const cases[] = {
        "no-such-host.invalid", "NO-SUCH-HOST.INVALID.", "", " ", "192.168..5", "300.1.1.1",
        "1.2.3", "1.2.3.4.5", "1.2.3.-4", "a..b", "-bad.example", "bad-.example", "host name.example",
        "h\xC3\xB6st.example",
    };
    for (const char* dest : cases) {
        try {
            IcmpEcho(QString::fromUtf8(dest), "x", 1024, 400);
            ADD_FAILURE() << "no exception for \"" << dest << '"';
        } catch (const EIcmpError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(dest))) << e.what();
        }
    }
    EXPECT_THROW(IcmpEcho("127.0.0.1", "x", -1, 400), EIcmpError);
    EXPECT_THROW(IcmpEcho("127.0.0.1", "x", IcmpMaxDataSize + 1, 400), EIcmpError);
}

TEST(IcmpEcho, RequestCarriesTickTextAndZeroPadding)
{
    const QByteArray data = icmp::EchoData(0x11223344, QStringLiteral("10.0.0.7\u00E9"), 12);
    EXPECT_EQ(data, QByteArray("\x44\x33\x22\x11" "10.0.0.7\xE9\0\0\0", 16));
    EXPECT_EQ(icmp::EchoData(1, "abcdef", 3), QByteArray("\x01\0\0\0abc", 7));

    const QByteArray request = icmp::EchoRequest(0xABCD, 0x0102, data);
    ASSERT_EQ(request.size(), 8 + data.size());
    EXPECT_EQ(request.left(2), QByteArray("\x08\x00", 2));
    EXPECT_EQ(request.mid(4, 4), QByteArray("\xAB\xCD\x01\x02", 4));
    EXPECT_EQ(request.mid(8), data);
    EXPECT_EQ(TestChecksum(request), 0) << "checksum does not verify";
    // Odd length: the last byte counts as the high byte of a word.
    EXPECT_EQ(TestChecksum(icmp::EchoRequest(1, 2, "abc")), 0);
}

TEST(IcmpEcho, OnlyTheMatchingReplyCounts)
{
    const QByteArray data = icmp::EchoData(7, "192.168.0.10", 32);
    const QByteArray request = icmp::EchoRequest(0x1234, 42, data);
    const QByteArray reply = ReplyTo(request);
    const int full = int(reply.size());

    QByteArray otherSeq = reply;
    otherSeq[7] = 43;
    SetChecksum(otherSeq);
    QByteArray otherId = reply;
    otherId[5] = 0x35;
    SetChecksum(otherId);
    QByteArray otherData = reply;
    otherData[20] = char(otherData[20] ^ 1);
    SetChecksum(otherData);
    QByteArray badSum = reply;
    badSum[3] = char(badSum[3] ^ 0x10);
    QByteArray shortReply = reply.left(reply.size() - 1);
    SetChecksum(shortReply);

    const struct {
        const char* What;
        QByteArray Packet;
        bool WithIp;
        bool CheckId;
        int Expected;
    } cases[] = {
        {"reply", reply, false, false, full},
        {"reply with id checked", reply, false, true, full},
        {"reply after an IP header", IpHeader(5) + reply, true, true, full},
        {"reply after an IP header with options", IpHeader(6) + reply, true, true, full},
        {"own request looped back", request, false, false, 0},
        {"own request on a raw socket", IpHeader(5) + request, true, true, 0},
        {"other sequence", otherSeq, false, false, 0},
        {"other id, id checked", otherId, false, true, 0},
        {"other id, kernel-chosen id", otherId, false, false, full},
        {"other data", otherData, false, false, 0},
        {"bad checksum", badSum, false, false, 0},
        {"cut data", shortReply, false, false, 0},
        {"header only", reply.left(8), false, false, 0},
        {"IP header longer than the packet", IpHeader(15).left(20) + reply, true, true, 0},
        {"not IPv4", QByteArray(1, '\x65') + IpHeader(5).mid(1) + reply, true, true, 0},
        {"empty", QByteArray(), true, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(icmp::ReplySize(c.Packet, c.WithIp, c.CheckId, 0x1234, 42, data), c.Expected) << c.What;
}

namespace {

class SilentDevice : public IEchoService {
public:
    int Echo(const String&, const String&, int) override { return 0; }
};

} // namespace

TEST(IcmpEcho, ServiceCanBeReplacedAndRestored)
{
    EXPECT_NE(dynamic_cast<TIcmpEchoService*>(&EchoService()), nullptr);
    SilentDevice silent;
    SetEchoService(&silent);
    EXPECT_EQ(&EchoService(), &silent);
    EXPECT_EQ(EchoService().Echo("127.0.0.1", "127.0.0.1", 400), 0);
    SetEchoService(nullptr);
    EXPECT_NE(dynamic_cast<TIcmpEchoService*>(&EchoService()), nullptr);
}

} // namespace icmp_echo_test
