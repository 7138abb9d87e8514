/*
 * Sends one ICMP echo request to an IPv4 destination and sizes the reply, trying a ping socket,
 * then a raw socket, then the system's "ping" program. IcmpEcho resolves Dest with ResolveIPv4,
 * builds the payload and message with EchoData and EchoRequest, sends them on the socket
 * TIcmpSocket opened, and polls until ReplySize accepts a packet or the deadline passes. When no
 * socket opens, EchoByProgram runs the program with PingArguments and reads its end with
 * PingOutcome and PingReplySize. The sequence counter is process-wide and atomic, and EchoService
 * returns either the built-in service or the one SetEchoService installed.
 */
#include "platform/IcmpEcho.h"

#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace icmp {

namespace {

constexpr int IcmpHeaderSize = 8;
constexpr quint8 IcmpEchoReplyType = 0;
constexpr quint8 IcmpEchoRequestType = 8;

// Internet checksum: big-endian 16-bit words are summed, an odd last byte counting as a word's
// high half, and the carries are folded back before the sum is complemented. Run over a message
// whose checksum field is already right, it yields 0, which is what ReplySize tests.
quint16 IcmpChecksum(const QByteArray& Message)
{
    quint32 sum = 0;
    const auto* p = reinterpret_cast<const quint8*>(Message.constData());
    const qsizetype n = Message.size();
    for (qsizetype i = 0; i + 1 < n; i += 2)
        sum += quint32(p[i]) << 8 | p[i + 1];
    if (n % 2)
        sum += quint32(p[n - 1]) << 8;
    // Folding repeats until no carry is left, e.g. 0x20003 becomes 0x0003 + 0x2 = 0x0005.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

quint16 ReadBE16(const QByteArray& B, qsizetype At)
{
    return quint16(quint8(B[At]) << 8 | quint8(B[At + 1]));
}

void WriteBE16(QByteArray& B, qsizetype At, quint16 V)
{
    B[At] = char(V >> 8);
    B[At + 1] = char(V & 0xFF);
}

// "a.b.c.d" with decimal parts 0..255, blanks around a part ignored; false
// when Text is not of that form.
bool ParseDottedIPv4(const String& Text, quint32& Address)
{
    // Exactly four parts are required, so "1.2.3" and "1.2.3.4.5" fail. Each part is trimmed and
    // may hold at most three ASCII digits, which rejects "0256" and " 1a ".
    const QStringList parts = Text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 host = 0;
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const uint value = part.toUInt();
        if (value > 255)
            return false;
        host = host << 8 | value;
    }
    Address = htonl(host);
    return true;
}

// True for text made only of digits, dots and blanks, and also for empty text, since the loop then
// finds nothing against it.
bool LooksNumeric(const String& Text)
{
    for (QChar c : Text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(' '))
            return false;
    return true;
}

// Host name syntax: labels of letters, digits, '-' and '_', 1 to 63
// characters, not starting or ending with '-', the last not all digits.
bool IsHostName(const String& Name)
{
    // One trailing root dot is dropped before the 253-character limit is checked.
    QString n = Name;
    if (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    if (n.isEmpty() || n.size() > 253)
        return false;
    const QStringList labels = n.split(QLatin1Char('.'));
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-'))
            || label.endsWith(QLatin1Char('-')))
            return false;
        // The test for code points above 127 confines isLetterOrNumber to ASCII letters and
        // digits.
        for (QChar c : label)
            if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')))
                return false;
    }
    // A numeric last label is refused, so "host.123" and "1.2.3.4.5" are never handed to the
    // resolver as names.
    return !LooksNumeric(labels.last());
}

} // namespace

quint32 ResolveIPv4(const String& Dest)
{
    quint32 address = 0;
    // Dotted text returns without any resolver call.
    if (ParseDottedIPv4(Dest, address))
        return address;
    const auto fail = [&Dest](const String& Why) {
        return EIcmpError(QStringLiteral("Cannot resolve the address \"%1\": %2").arg(Dest, Why));
    };
    if (LooksNumeric(Dest))
        throw fail(QStringLiteral("not a valid IPv4 address"));
    if (!IsHostName(Dest))
        throw fail(QStringLiteral("not a valid host name"));
    // Names under "invalid" never exist; no need to ask the resolver.
    QString name = Dest.toLower();
    // Lowercasing and chopping the root dot let "Foo.INVALID." match the test below.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name == QLatin1String("invalid") || name.endsWith(QLatin1String(".invalid")))
        throw fail(QStringLiteral("unknown host"));

    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Asking for one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_RAW;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(name.toLatin1().constData(), nullptr, &hints, &found);
    if (rc != 0 || !found)
        throw fail(QString::fromLocal8Bit(::gai_strerror(rc)));
    // Only the first address found is used.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return address;
}

QByteArray EchoData(quint32 Tick, const String& Text, int DataSize)
{
    // Four tick bytes, then DataSize zero bytes. Text shorter than DataSize leaves the rest zero,
    // and longer text is cut by left.
    QByteArray data(4 + DataSize, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = char(Tick >> (8 * i) & 0xFF);
    const QByteArray text = Text.toLatin1().left(DataSize);
    std::memcpy(data.data() + 4, text.constData(), size_t(text.size()));
    return data;
}

QByteArray EchoRequest(quint16 Id, quint16 Seq, const QByteArray& Data)
{
    // Header layout: type at 0, code 0 at 1, checksum at 2, id at 4 and sequence at 6, the last
    // two big-endian.
    QByteArray message(IcmpHeaderSize, '\0');
    message[0] = char(IcmpEchoRequestType);
    WriteBE16(message, 4, Id);
    WriteBE16(message, 6, Seq);
    message += Data;
    // The checksum is summed while its own field is still zero, then written into it.
    WriteBE16(message, 2, IcmpChecksum(message));
    return message;
}

int ReplySize(const QByteArray& Packet, bool WithIpHeader, bool CheckId, quint16 Id, quint16 Seq,
              const QByteArray& Data)
{
    qsizetype start = 0;
    if (WithIpHeader) {
        // A raw socket's packet begins with the IP header. Its high nibble must be version 4, and
        // its low nibble counts 32-bit words, so 0x45 gives a 20-byte header. Less than 20 is
        // malformed.
        if (Packet.isEmpty() || (quint8(Packet[0]) >> 4) != 4)
            return 0;
        start = (quint8(Packet[0]) & 0x0F) * 4;
        if (start < 20)
            return 0;
    }
    if (Packet.size() < start + IcmpHeaderSize)
        return 0;
    const QByteArray message = Packet.mid(start);
    // Type 0 and code 0 mark an echo reply, and a correct checksum sums to 0 over the whole
    // message.
    if (quint8(message[0]) != IcmpEchoReplyType || message[1] != 0 || IcmpChecksum(message) != 0)
        return 0;
    if ((CheckId && ReadBE16(message, 4) != Id) || ReadBE16(message, 6) != Seq)
        return 0;
    // The data must match byte for byte, so a reply to another request that reuses the sequence,
    // or a cut one, is refused. The result is header plus data, e.g. 8 + 4 + 1024 = 1036.
    if (message.mid(IcmpHeaderSize) != Data)
        return 0;
    return int(message.size());
}

QStringList PingArguments(const String& Address, int DataSize, int TimeoutMs)
{
    // Its time-out is in seconds, a dot before the fraction in any locale;
    // 0 would wait for ever.
    const String Seconds = QString::number(std::max(TimeoutMs, 1) / 1000.0, 'f', 3);
    // The data as large as the socket's: the tick count and DataSize bytes.
    return {QStringLiteral("-4"), QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"),
            QStringLiteral("-W"), Seconds, QStringLiteral("-s"), QString::number(4 + DataSize), Address};
}

int PingReplySize(const QByteArray& Output)
{
    static const QRegularExpression Reply(QStringLiteral("(?:^|\\n)(\\d+) bytes from "));
    const QRegularExpressionMatch M = Reply.match(QString::fromLatin1(Output));
    return M.hasMatch() ? M.captured(1).toInt() : 0;
}

TPingOutcome PingOutcome(int ExitCode, const QByteArray& Output)
{
    // Exit code 0 counts as a reply and 1 as no reply. Any other code is judged by the output, the
    // error-reply test before the refused-send test, and is CannotRun when neither matches.
    if (ExitCode == 0)
        return TPingOutcome::Reply;
    if (ExitCode == 1) // it sent, and no reply came
        return TPingOutcome::NoReply;
    // An error came back for the request, from the network or the own host.
    static const QRegularExpression ErrorBack(QStringLiteral("(?:^|\\n)From \\S+ icmp_seq=\\d+ "));
    // The send was refused: by the routes, or by a firewall rule. The
    // program names itself as it was started.
    static const QRegularExpression Refused(QStringLiteral(
        "(?:^|\\n)[^\\n]*: (?:connect|sendmsg|sendto|sending packet): |check your local firewall rules"));
    const QString Said = QString::fromLatin1(Output);
    if (ErrorBack.match(Said).hasMatch())
        return TPingOutcome::NoReply;
    if (Refused.match(Said).hasMatch())
        return TPingOutcome::NotSent;
    return TPingOutcome::CannotRun;
}

} // namespace icmp

namespace {

// Shared by every echo in the process. fetch_add gives concurrent echoes different sequence
// numbers, starting at 1 and wrapping past 65535 to 0.
std::atomic<quint16> IcmpNextSeq{1};

String IcmpErrnoText(int Err)
{
    return QString::fromLocal8Bit(std::strerror(Err));
}

// The first socket of Ways that may be opened; the reasons of the others.
class TIcmpSocket {
public:
    explicit TIcmpSocket(const TEchoWays& Ways)
    {
        // The raw socket is tried only when the ping socket was not opened. Each failed open adds
        // "<kind>: <reason>" to FWhy, and with both kinds turned off nothing is opened and FWhy
        // stays empty.
        if (Ways.PingSocket && Open(SOCK_DGRAM, "ping socket"))
            return;
        if (Ways.RawSocket && Open(SOCK_RAW, "raw socket"))
            FRaw = true;
    }
    ~TIcmpSocket()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TIcmpSocket(const TIcmpSocket&) = delete;
    TIcmpSocket& operator=(const TIcmpSocket&) = delete;

    bool Opened() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    bool Raw() const { return FRaw; }
    const QStringList& Why() const { return FWhy; }

private:
    bool Open(int Type, const char* What)
    {
        // SOCK_CLOEXEC keeps the descriptor out of programs started later, the "ping" program
        // among them.
        FFd = ::socket(AF_INET, Type | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (FFd < 0)
            FWhy << QStringLiteral("%1: %2").arg(QLatin1String(What), IcmpErrnoText(errno));
        return FFd >= 0;
    }

    int FFd = -1;
    bool FRaw = false;
    QStringList FWhy;
};

// One echo through the system's "ping" program; raises EIcmpUnavailable
// with Why and the program's own reason when it cannot be used.
int EchoByProgram(const String& Address, int DataSize, int TimeoutMs, const TEchoWays& Ways, QStringList Why)
{
    // Why arrives holding the socket failures. With the program turned off, they alone reach the
    // exception below.
    if (Ways.Program) {
        const String Program = Ways.PingProgram.isEmpty() ? FindPingProgram() : Ways.PingProgram;
        // E.g. TimeoutMs 2000 gives a limit of 3000 ms.
        const int Limit = std::max(TimeoutMs, 0) + PingProgramGraceMs;
        if (Program.isEmpty()) {
            Why << QStringLiteral("program \"ping\": not found");
        } else {
            // Its messages untranslated, so that its reply line can be read.
            const TProgramRun Run = RunProgram(Program, icmp::PingArguments(Address, DataSize, TimeoutMs), Limit,
                                               {QStringLiteral("LC_ALL=C")});
            if (!Run.StartError.isEmpty())
                Why << Run.StartError;
            else if (Run.TimedOut)
                Why << QStringLiteral("\"%1\" did not end within %2 ms").arg(Program).arg(Limit);
            else
                switch (icmp::PingOutcome(Run.ExitCode, Run.Output)) {
                case icmp::TPingOutcome::Reply:
                    // A missing or smaller reported size falls back to the size sent, e.g. 8 + 4 +
                    // 1024 = 1036.
                    return std::max(icmp::PingReplySize(Run.Output), icmp::IcmpHeaderSize + 4 + DataSize);
                case icmp::TPingOutcome::NoReply: return 0;
                case icmp::TPingOutcome::NotSent:
                    // A refused send raises EIcmpError rather than EIcmpUnavailable, just as a
                    // failed sendto on a socket does.
                    throw EIcmpError(QStringLiteral("Cannot send the echo request to %1: %2")
                                         .arg(Address, textcodec::MessageText(Run.Output)));
                case icmp::TPingOutcome::CannotRun:
                    Why << QStringLiteral("\"%1\" failed (exit code %2): %3")
                               .arg(Program)
                               .arg(Run.ExitCode)
                               .arg(textcodec::MessageText(Run.Output));
                    break;
                }
        }
    }
    // Reached after every way that could not be used, with each reason joined by "; ".
    throw EIcmpUnavailable(
        QStringLiteral("No echo request can be sent: %1").arg(Why.join(QStringLiteral("; "))));
}

} // namespace

String FindPingProgram()
{
    // PATH comes first. The fixed folders cover a PATH that leaves out the sbin folders.
    const String OnPath = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (!OnPath.isEmpty())
        return OnPath;
    return QStandardPaths::findExecutable(QStringLiteral("ping"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                                                   QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

int IcmpEcho(const String& Dest, const String& Text, int DataSize, int TimeoutMs, const TEchoWays& Ways)
{
    using Clock = std::chrono::steady_clock;
    // The size is checked before any name is resolved.
    if (DataSize < 0 || DataSize > IcmpMaxDataSize)
        throw EIcmpError(QStringLiteral("Echo data size %1 out of range").arg(DataSize));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = icmp::ResolveIPv4(Dest);

    TIcmpSocket sock(Ways);
    if (!sock.Opened()) {
        // The resolved address goes to the program in dotted form, so the program does not resolve
        // the name a second time.
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &to.sin_addr, dotted, sizeof dotted);
        return EchoByProgram(QLatin1String(dotted), DataSize, TimeoutMs, Ways, sock.Why());
    }
    // Steady-clock milliseconds cut to 32 bits, so the data usually differs from echo to echo.
    const auto tick = quint32(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    const QByteArray data = icmp::EchoData(tick, Text, DataSize);
    // A ping socket puts its own id into the request.
    const quint16 id = quint16(::getpid() & 0xFFFF);
    const quint16 seq = IcmpNextSeq.fetch_add(1);
    const QByteArray request = icmp::EchoRequest(id, seq, data);

    // The deadline is fixed before the send. A negative TimeoutMs becomes 0, and poll then returns
    // at once.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
    ssize_t sent;
    // The send is retried only when a signal interrupted it. Any other failure, or a short write,
    // raises below.
    do
        sent = ::sendto(sock.Fd(), request.constData(), size_t(request.size()), 0,
                        reinterpret_cast<const sockaddr*>(&to), sizeof to);
    while (sent < 0 && errno == EINTR);
    if (sent != ssize_t(request.size()))
        throw EIcmpError(QStringLiteral("Cannot send the echo request to %1: %2")
                             .arg(Dest, sent < 0 ? IcmpErrnoText(errno) : QStringLiteral("short write")));

    // Room for the largest data plus the IP header (up to 60 bytes) and the ICMP header.
    QByteArray buffer(IcmpMaxDataSize + 128, '\0');
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{sock.Fd(), POLLIN, 0};
        // Each poll waits only the time left, clamped at 0. A return of 0 means the time ran out.
        const int ready = ::poll(&pfd, 1, int(std::max<decltype(left)>(left, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(sock.Fd(), buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLen);
        // An error queued on the socket counts as no reply. EAGAIN means the data was gone after
        // poll, so the wait goes on.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return 0; // an error reported for the echo: no reply
        // Packets from other hosts are skipped.
        if (n > 0 && from.sin_addr.s_addr == to.sin_addr.s_addr) {
            const int size = icmp::ReplySize(QByteArray::fromRawData(buffer.constData(), n), sock.Raw(),
                                             sock.Raw(), id, seq, data);
            if (size > 0)
                return size;
        }
        // Other ICMP traffic must not hold the wait past its end.
        if (Clock::now() >= deadline)
            return 0;
    }
}

int TIcmpEchoService::Echo(const String& Dest, const String& Text, int TimeoutMs)
{
    return IcmpEcho(Dest, Text, FDataSize, TimeoutMs, FWays);
}

namespace {

std::atomic<IEchoService*> IcmpServiceOverride{nullptr};

} // namespace

IEchoService& EchoService()
{
    // The built-in service is made on the first call. The override is loaded anew on every call,
    // so clearing it takes effect at once.
    static TIcmpEchoService real;
    IEchoService* s = IcmpServiceOverride.load();
    return s ? *s : real;
}

void SetEchoService(IEchoService* Service)
{
    // The store is atomic, so callers of EchoService on other threads see either the old service
    // or the new one.
    IcmpServiceOverride.store(Service);
}

} // namespace platform
