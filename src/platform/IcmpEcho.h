#pragma once
// ICMP echo: the reachability test of a gateway before an update.
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QStringList>

#include <utility>

RTL_DECLARE_EXCEPTION(EIcmpError, Exception)
// No way of sending an echo may be used here; the message says why for each.
RTL_DECLARE_EXCEPTION(EIcmpUnavailable, EIcmpError)

namespace platform {

// Data bytes after the tick count in the system's echo requests.
inline constexpr int IcmpDefaultDataSize = 1024;
inline constexpr int IcmpMaxDataSize = 65000;

// The ways an echo may be sent, tried in this order until one can be used:
// an unprivileged ping socket (for the groups the system's
// net.ipv4.ping_group_range lets in), a raw socket (CAP_NET_RAW), and the
// system's "ping" program, which carries the capability itself.
struct TEchoWays {
    bool PingSocket = true;
    bool RawSocket = true;
    bool Program = true;
    // The program's file; empty looks "ping" up in PATH, then in the
    // system's program folders.
    String PingProgram;
};

// The system's "ping" program; empty when there is none.
String FindPingProgram();

// Time the "ping" program is given beyond the echo's own time-out to start
// and end; one that runs longer is killed.
inline constexpr int PingProgramGraceMs = 1000;

// Sends one echo request to Dest (a dotted IPv4 address, blanks around its
// parts allowed, or a host name) and waits at most TimeoutMs for the
// matching reply. The data is a 32-bit tick count (little-endian) followed
// by DataSize bytes: Text in 8-bit characters, cut or padded with zero
// bytes; the "ping" program sends as many bytes of its own data. Returns the
// size of the reply's ICMP message (header and data), 0 when no reply came
// in time. Raises EIcmpError when Dest can't be resolved or the request
// can't be sent (also when the "ping" program says so), and
// EIcmpUnavailable, naming each way and why, when none of Ways can be used
// (the program missing, failing otherwise or not ending within TimeoutMs +
// PingProgramGraceMs among them).
int IcmpEcho(const String& Dest, const String& Text, int DataSize, int TimeoutMs, const TEchoWays& Ways = {});

// The echo service the program uses; tests put a simulated device in its
// place with SetEchoService.
class IEchoService {
public:
    virtual ~IEchoService() = default;
    // Bytes of the matching reply, 0 when none came within TimeoutMs;
    // raises on the failures IcmpEcho raises on.
    virtual int Echo(const String& Dest, const String& Text, int TimeoutMs) = 0;
};

class TIcmpEchoService : public IEchoService {
public:
    explicit TIcmpEchoService(int DataSize = IcmpDefaultDataSize, TEchoWays Ways = {})
        : FDataSize(DataSize), FWays(std::move(Ways))
    {
    }
    int Echo(const String& Dest, const String& Text, int TimeoutMs) override;

private:
    int FDataSize;
    TEchoWays FWays;
};

// The process-wide service; a TIcmpEchoService unless replaced.
IEchoService& EchoService();
// Replaces the process-wide service (not owned; nullptr restores the real
// one). The caller keeps Service alive while it is set.
void SetEchoService(IEchoService* Service);

// Building blocks of IcmpEcho, open to tests.
namespace icmp {

// The IPv4 address of Dest in network byte order; raises EIcmpError.
quint32 ResolveIPv4(const String& Dest);
// The echo data: tick count, then Text cut or zero-padded to DataSize bytes.
QByteArray EchoData(quint32 Tick, const String& Text, int DataSize);
// An echo request message (type 8) with its checksum.
QByteArray EchoRequest(quint16 Id, quint16 Seq, const QByteArray& Data);
// The size of the ICMP message in Packet when it is the echo reply to the
// request (Id, Seq, Data) with a valid checksum, else 0. Packets from a raw
// socket start with the IP header (WithIpHeader); the id is not compared
// when the kernel chose it (CheckId false, ping sockets).
int ReplySize(const QByteArray& Packet, bool WithIpHeader, bool CheckId, quint16 Id, quint16 Seq,
              const QByteArray& Data);
// The arguments of the "ping" program for one echo of DataSize bytes to
// Address (dotted) within TimeoutMs.
QStringList PingArguments(const String& Address, int DataSize, int TimeoutMs);
// The reply size the "ping" program reports in Output ("<n> bytes from"),
// 0 when it reports none.
int PingReplySize(const QByteArray& Output);

// What the "ping" program's end says of the echo: a reply; no reply (it
// sent, and nothing or only an error such as "Destination Host
// Unreachable" came back); not sent, because the network refused the
// request ("connect: Network is unreachable"), as a socket's send fails;
// or it could not run (refused its socket, a usage error, anything else).
enum class TPingOutcome { Reply, NoReply, NotSent, CannotRun };
TPingOutcome PingOutcome(int ExitCode, const QByteArray& Output);

} // namespace icmp

} // namespace platform
