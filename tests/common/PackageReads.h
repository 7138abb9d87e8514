#pragma once
// What a reader of a package makes of it, as text, so that two readers of
// one package (without libzip and by libzip, TOfficePackage's modes) are
// set side by side: the refusal to open, else the parts listed, each name
// asked looked up, each part held read whole and in pieces of a size drawn
// from PieceSeed (a checksum of its bytes, or the refusal in full).
#include "platform/OfficePackage.h"

#include <QString>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace packagereads {

// Asked empty: every part listed and a name no part has. ReadWithZlibAlone
// (when given) tells whether the package opened without libzip.
inline QString Outcome(const QString& File, platform::TOfficePackage::TMode Mode, std::vector<QByteArray> Asked,
                       unsigned PieceSeed, bool* ReadWithZlibAlone = nullptr)
{
    using platform::TOfficePackage;
    const auto Try = [](const std::function<QString()>& Read) {
        try {
            return Read();
        } catch (const EOfficeFileError& E) {
            return QStringLiteral("refused: ") + E.Message();
        }
    };
    std::mt19937 Sizes(PieceSeed);
    return Try([&] {
        const TOfficePackage Package(File, Mode);
        if (ReadWithZlibAlone)
            *ReadWithZlibAlone = Package.ReadWithZlibAlone();
        QString Read = QStringLiteral("opened\n");
        const std::vector<std::string> Listed = Package.PartNames();
        for (const std::string& Name : Listed)
            Read += QStringLiteral("part %1\n").arg(QString::fromLatin1(QByteArray::fromStdString(Name).toHex()));
        if (Asked.empty()) {
            for (const std::string& Name : Listed)
                Asked.push_back(QByteArray::fromStdString(Name));
            Asked.push_back("absent.xml");
        }
        for (const QByteArray& Name : Asked) {
            const std::string Part = Name.toStdString();
            const bool Held = Package.Has(Part);
            Read += QStringLiteral("%1 %2\n").arg(QString::fromLatin1(Name.toHex()), Held ? "held" : "absent");
            if (!Held)
                continue;
            Read += Try([&] { return QStringLiteral("whole %1\n").arg(qHash(Package.Read(Part))); });
            const int Piece = std::uniform_int_distribution<int>(1, 70000)(Sizes);
            Read += Try([&] {
                QByteArray Bytes;
                platform::TPartPieces Pieces(Package, Part);
                QByteArray Buffer(Piece, Qt::Uninitialized);
                while (const qsizetype Got = Pieces.ReadInto(Buffer.data(), Buffer.size()))
                    Bytes += Buffer.left(Got);
                return QStringLiteral("in pieces %1\n").arg(qHash(Bytes));
            });
        }
        return Read;
    });
}

} // namespace packagereads
