#pragma once
// What the package reader makes of a package, set against the parts its
// maker put into it: each part listed, looked up and read whole and in
// pieces of a size drawn from a seed gives the bytes made, or the package
// or the part is refused naming the file and a reason; never other bytes.
#include "platform/OfficePackage.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace packagereads {

struct TMadePart {
    QByteArray Name;
    QByteArray Bytes;
};

// What the reads of a package came to, for a check that every kind of
// outcome was reached.
struct TReadCounts {
    int Opened = 0;
    int ReadAsMade = 0;
    int Refused = 0;
};

// A name every zip reader reads as its bytes: printable ASCII, not empty.
inline bool IsPlainName(const QByteArray& Name)
{
    return !Name.isEmpty() && std::all_of(Name.begin(), Name.end(), [](char C) { return C >= 0x20 && C <= 0x7E; });
}

// The first fault found in the reading of File, empty when none. Sound:
// the package is as its maker wrote it, so one of plain names alone opens,
// lists them in their order and reads every part as made, unless it holds
// two parts of one name: then it is refused for that. Any package: a part
// read gives the bytes of a part made, or is refused.
inline QString FirstFault(const QString& File, const std::vector<TMadePart>& Made, bool Sound, unsigned PieceSeed,
                          TReadCounts& Counts)
{
    using platform::TOfficePackage;
    const QString Prefix = File + QStringLiteral(": ");
    const auto WasMade = [&](const QByteArray& Bytes) {
        return std::any_of(Made.begin(), Made.end(), [&](const TMadePart& Part) { return Part.Bytes == Bytes; });
    };
    bool AllPlain = true, PlainTwice = false;
    for (size_t I = 0; I < Made.size(); ++I) {
        AllPlain &= IsPlainName(Made[I].Name);
        for (size_t J = 0; J < I; ++J)
            PlainTwice |= IsPlainName(Made[I].Name) && Made[J].Name == Made[I].Name;
    }
    const bool MustRead = Sound && AllPlain && !PlainTwice;
    const bool MustRefuseTwice = Sound && AllPlain && PlainTwice;
    // A refusal names the file and why, and refuses nothing that must read.
    const auto RefusalFault = [&](const QString& Message, const char* What) -> QString {
        ++Counts.Refused;
        if (!Message.startsWith(Prefix) || Message.size() == Prefix.size())
            return QStringLiteral("refused without naming the file and why: ") + Message;
        if (MustRead)
            return QStringLiteral("a sound %1 refused: ").arg(QLatin1String(What)) + Message;
        return {};
    };
    std::optional<TOfficePackage> Package;
    try {
        Package.emplace(File, TOfficePackage::TMode::pmRead);
    } catch (const EOfficeFileError& E) {
        if (QString Fault = RefusalFault(E.Message(), "package"); !Fault.isEmpty())
            return Fault;
        if (MustRefuseTwice && !E.Message().contains(QLatin1String("two parts named")))
            return QStringLiteral("two parts of one name refused for another reason: ") + E.Message();
        return {};
    }
    ++Counts.Opened;
    if (MustRefuseTwice)
        return QStringLiteral("a package of two parts of one name opened");
    if (MustRead) {
        std::vector<std::string> Names;
        for (const TMadePart& Part : Made)
            Names.push_back(Part.Name.toStdString());
        if (Package->PartNames() != Names)
            return QStringLiteral("the parts are listed otherwise than made");
        if (Package->Has("absent.xml"))
            return QStringLiteral("a part never made is found");
    }
    std::mt19937 Sizes(PieceSeed);
    const auto Check = [&](const TMadePart& Part, const char* How, const std::function<QByteArray()>& Read) -> QString {
        try {
            const QByteArray Bytes = Read();
            if (MustRead ? Bytes != Part.Bytes : !WasMade(Bytes))
                return QStringLiteral("part %1 read %2 gives bytes never made").arg(QString::fromLatin1(Part.Name.toHex()), How);
            Counts.ReadAsMade += MustRead;
        } catch (const EOfficeFileError& E) {
            return RefusalFault(E.Message(), "part");
        }
        return {};
    };
    for (const TMadePart& Part : Made) {
        const std::string Name = Part.Name.toStdString();
        if (!Package->Has(Name)) {
            if (MustRead)
                return QStringLiteral("part %1 is not found").arg(QString::fromLatin1(Part.Name));
            continue;
        }
        const int Piece = std::uniform_int_distribution<int>(1, 70000)(Sizes);
        QString Fault = Check(Part, "whole", [&] { return Package->Read(Name); });
        if (Fault.isEmpty())
            Fault = Check(Part, "in pieces", [&] {
                QByteArray Bytes;
                platform::TPartPieces Pieces(*Package, Name);
                QByteArray Buffer(Piece, Qt::Uninitialized);
                while (const qsizetype Got = Pieces.ReadInto(Buffer.data(), Buffer.size()))
                    Bytes += Buffer.left(Got);
                return Bytes;
            });
        if (!Fault.isEmpty())
            return Fault;
    }
    return {};
}

} // namespace packagereads
