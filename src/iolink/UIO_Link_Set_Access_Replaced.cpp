// A description file replaced under the same name: what a port's settings
// were made with and what the current description changes. Where the items
// it adds are placed: UIO_Link_Set_Access_Place.cpp.
#include "iolink/UIO_Link_Set_Access.h"

#include "iolink/UIO_Link_Set_Access_Internal.h"
#include "shellcore/ULanguage.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

constexpr Integer IOLinkReplacedHeadText = 1758;
constexpr Integer IOLinkReplacedErrorText = 1759;
constexpr Integer IOLinkOtherDeviceText = 1760;
constexpr Integer IOLinkSameDeviceText = 1761;
constexpr Integer IOLinkChangesText = 1762;
constexpr Integer IOLinkDroppedText = 1763;

const QByteArray IOLinkByteOrderMark("\xEF\xBB\xBF");

// The description as XML reads it: without a UTF-8 byte-order mark, each
// CR LF and lone CR a LF. A tool that changes only how lines end, or adds
// the mark, leaves it as it is.
QByteArray IOLinkContent(const QByteArray& Bytes)
{
    QByteArray Content = Bytes.startsWith(IOLinkByteOrderMark) ? Bytes.mid(IOLinkByteOrderMark.size()) : Bytes;
    Content.replace("\r\n", "\n");
    Content.replace('\r', '\n');
    return Content;
}

String IOLinkDigest(const QByteArray& Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

TIODDIdentity TIO_Link_Set_Access_Core::Identity_Of(const TIODD& IODD, const String& FileName)
{
    const TDeviceIdentity& Identity = *IODD.ProfileBody->DeviceIdentity;
    return {Identity.VendorId(), Identity.DeviceId(), Content_Digest(FileName)};
}

String TIO_Link_Set_Access_Core::Content_Digest(const String& FileName)
{
    return IOLinkDigest(IOLinkContent(ReadFileBytes(FileName)));
}

Boolean TIO_Link_Set_Access_Core::Same_Description(const TIODDIdentity& Recorded, const TIODDIdentity& Now,
                                                   const String& FileName)
{
    if (Recorded == Now)
        return true;
    if (Recorded.VendorId != Now.VendorId || Recorded.DeviceId != Now.DeviceId)
        return false;
    // Records of the last version digest the file's bytes as they were: the
    // same content with LF or CR LF line ends, with or without the mark.
    try {
        const QByteArray Bytes = ReadFileBytes(FileName);
        const QByteArray Content = IOLinkContent(Bytes);
        QByteArray CrLf = Content;
        CrLf.replace("\n", "\r\n");
        for (const QByteArray& Layout : {Bytes, CrLf, IOLinkByteOrderMark + Content, IOLinkByteOrderMark + CrLf})
            if (IOLinkDigest(Layout) == Recorded.Digest)
                return true;
    } catch (const Exception&) {
        // Gone since it was decoded: not known to be the same.
    }
    return false;
}

String TIO_Link_Set_Access_Core::Identity_Change(Integer index) const
{
    const TIODDIdentity& Was = Channel(index).Made_With;
    const TIODDIdentity& Now = FReplaced[index]->Now;
    if (Was.VendorId == Now.VendorId && Was.DeviceId == Now.DeviceId)
        return LangFormat(IOLinkSameDeviceText, {});
    return LangFormat(IOLinkOtherDeviceText, {Was.VendorId, Was.DeviceId, Now.VendorId, Now.DeviceId});
}

String TIO_Link_Set_Access_Core::Replaced_Description(Integer index) const
{
    if (index < 0 || std::size_t(index) >= FReplaced.size() || !FReplaced[index])
        return String();
    return LangFormat(IOLinkReplacedErrorText, {index + 1, Channel(index).IODD_File, Identity_Change(index)});
}

String TIO_Link_Set_Access_Core::Replacement_Notice(Integer index) const
{
    if (index < 0 || std::size_t(index) >= FReplaced.size() || !FReplaced[index])
        return String();
    QStringList Parts{LangFormat(IOLinkReplacedHeadText, {index + 1, Channel(index).IODD_File, Identity_Change(index)})};
    if (!FReplaced[index]->Changes.isEmpty())
        Parts << LangFormat(IOLinkChangesText, {iolink_sa::FirstNamed(FReplaced[index]->Changes).join(u"; "_s)});
    if (!FUnfit_Settings[index].isEmpty())
        Parts << LangFormat(IOLinkDroppedText, {FUnfit_Settings[index].join(u"; "_s)});
    return Parts.join(u' ');
}

String TIO_Link_Set_Access_Core::Stored_Settings_Error(Integer index) const
{
    const String Replaced = Replaced_Description(index);
    return Replaced.isEmpty() ? Unfit_Settings(index) : Replaced;
}

void TIO_Link_Set_Access_Core::Take_Current_Descriptions()
{
    for (std::size_t Port = 0; Port < FReplaced.size(); ++Port)
        if (FReplaced[Port]) {
            Channel(Integer(Port)).Made_With = FReplaced[Port]->Now;
            FReplaced[Port].reset();
        }
    Drop_Unfit_Settings();
}
