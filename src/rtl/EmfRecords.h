#pragma once
// The record kinds of an enhanced metafile (EMF), the size of each kind's
// fixed part, and the EMF as the converter (libemf2svg) may be given it.
// The converter reads a record's fixed fields without checking them against
// the record's size: in a record shorter than its fixed part it reads the
// bytes of the records after it as that record's fields.
#include "rtl/System.h"

#include <QByteArray>

#include <optional>
#include <span>
#include <utility>

struct TEmfRecordKind {
    quint32 Type;
    // The format's name of the kind, without "EMR_".
    const char* Name;
    // Bytes from the record's type to its variable part.
    Integer FixedSize;
    // A text record: where its options are (0 for other kinds). Text
    // without a rectangle (ETO_NO_RECT) has a fixed part 16 bytes shorter.
    Integer OptionsAt = 0;
};

// Every kind the format defines (types 1 to 122 but three unused numbers),
// by type.
std::span<const TEmfRecordKind> EmfRecordKinds();
// Nullptr for a type the format does not define.
const TEmfRecordKind* FindEmfRecordKind(quint32 Type);

// The font a metafile's device context starts with: the runtime's default
// face, this many logical units high (the em), of normal weight.
constexpr Integer MetafileDefaultFontHeight = 12;
constexpr Integer MetafileDefaultFontWeight = 400;

// EMF bytes the converter may read: made only by PlayableEmf, taken only by
// the conversion.
class TPlayableEmf {
public:
    const QByteArray& Bytes() const { return FBytes; }
    // The bytes the converter plays: the records after the device
    // context's starting state, as a player sets it before the first
    // record (the white stock brush, the black stock pen, the default font
    // in a handle after the file's own, black text on white, an opaque
    // background); the converter starts with a black brush and a font of
    // no size.
    QByteArray WithDeviceDefaults() const;

private:
    explicit TPlayableEmf(QByteArray ABytes) : FBytes(std::move(ABytes)) {}
    friend std::optional<TPlayableEmf> PlayableEmf(const QByteArray& Data);

    QByteArray FBytes;
};

// The EMF up to its end record, nothing when it is damaged: its header
// short, a record's size off the 4-byte grid or past the data, a record
// shorter than its kind's fixed part, the end record missing. Text given
// as glyph numbers is left out (the header then counts the records and
// bytes that remain): to map glyph numbers the converter looks the font up
// and shuts the font configuration down. The header names no description.
std::optional<TPlayableEmf> PlayableEmf(const QByteArray& Data);
