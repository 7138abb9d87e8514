// A description file replaced under the same name: what a port's settings
// were made with, what the current description changes, and where the
// items it adds are placed.
#include "iolink/UIO_Link_Set_Access.h"

#include "iolink/UIO_Link_Set_Access_Internal.h"
#include "shellcore/ULanguage.h"

#include <QCryptographicHash>

#include <algorithm>

using namespace Qt::StringLiterals;
using iolink_sa::ClampPosition;
using iolink_sa::IntDef;
using iolink_sa::IOLinkBytesOf;

namespace {

constexpr Integer IOLinkReplacedHeadText = 1758;
constexpr Integer IOLinkReplacedErrorText = 1759;
constexpr Integer IOLinkOtherDeviceText = 1760;
constexpr Integer IOLinkSameDeviceText = 1761;
constexpr Integer IOLinkChangesText = 1762;
constexpr Integer IOLinkDroppedText = 1763;

// Bytes of the gateway's data, [From, To), held by one port.
struct TIOLinkSpan {
    Int64 From;
    Int64 To;
    Integer Port;
};

class TIOLinkSpans {
public:
    void Add(Integer Port, Int64 From, Int64 To)
    {
        if (To > From)
            FSpans.push_back({From, To, Port});
    }
    // Where the port's bytes end; the end of the ports before it when it
    // holds none.
    Int64 End_Of(Integer Port) const
    {
        Int64 Own = -1, Before = 0;
        for (const TIOLinkSpan& S : FSpans) {
            if (S.Port == Port)
                Own = qMax(Own, S.To);
            else if (S.Port < Port)
                Before = qMax(Before, S.To);
        }
        return Own >= 0 ? Own : Before;
    }
    Int64 End() const
    {
        Int64 End = 0;
        for (const TIOLinkSpan& S : FSpans)
            End = qMax(End, S.To);
        return End;
    }
    bool Other_Port_In(Integer Port, Int64 From, Int64 To) const
    {
        return std::any_of(FSpans.begin(), FSpans.end(),
                           [&](const TIOLinkSpan& S) { return S.Port != Port && S.From < To && From < S.To; });
    }

private:
    std::vector<TIOLinkSpan> FSpans;
};

template <class T>
bool IOLinkIsNew(const std::vector<T*>& New, const T* Item)
{
    return std::find(New.begin(), New.end(), Item) != New.end();
}

Int64 IOLinkItemBytes(const TProcDataObjValue& Item) { return IOLinkBytesOf(IntDef(Item.BitLength, 0)); }

// A block of new items is laid out as the description's builder laid it
// out, moved to start right after the port's own bytes, or after every
// port's bytes when another port's lie there.
template <class TItem, class TPositionOf, class TBytesOf>
void IOLinkPlaceBlock(const std::vector<TItem*>& Items, Integer Port, TIOLinkSpans& Spans, TPositionOf PositionOf,
                      TBytesOf BytesOf)
{
    if (Items.empty())
        return;
    Int64 Min = INT64_MAX, End = 0;
    for (TItem* Item : Items) {
        const Int64 At = IntDef(PositionOf(*Item), 0);
        Min = qMin(Min, At);
        End = qMax(End, At + BytesOf(*Item));
    }
    const Int64 Length = End - Min;
    Int64 Start = Spans.End_Of(Port);
    if (Spans.Other_Port_In(Port, Start, Start + Length))
        Start = Spans.End();
    for (TItem* Item : Items)
        PositionOf(*Item) = IntToStr(ClampPosition(IntDef(PositionOf(*Item), 0) - Min + Start));
    Spans.Add(Port, Start, Start + Length);
}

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
    return {Identity.VendorId(), Identity.DeviceId(), IOLinkDigest(IOLinkContent(ReadFileBytes(FileName)))};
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

void TIO_Link_Set_Access_Core::Place_New_Items()
{
    std::vector<TProcDataObjValue*> New_PD;
    std::vector<TEventObjValue*> New_Events;
    for (const auto& R : FReplaced)
        if (R) {
            New_PD.insert(New_PD.end(), R->New_In.begin(), R->New_In.end());
            New_PD.insert(New_PD.end(), R->New_Out.begin(), R->New_Out.end());
            New_Events.insert(New_Events.end(), R->New_Events.begin(), R->New_Events.end());
        }
    if (New_PD.empty() && New_Events.empty())
        return;

    // The bytes every port holds, input and output, but the new items.
    TIOLinkSpans In, Out;
    for (Integer Port = 0; Port < Integer(Channels.size()); ++Port) {
        const TChannel_IOLink& Ch = Channel(Port);
        for (const Boolean PdIn : {true, false})
            if (const auto* List = Ch.PD_List(PdIn))
                for (const auto& Item : *List)
                    if (!IOLinkIsNew<TProcDataObjValue>(New_PD, Item.get())) {
                        const Int64 At = IntDef(Item->position, 0);
                        (PdIn ? In : Out).Add(Port, At, At + IOLinkItemBytes(*Item));
                    }
        for (const auto& Event : Ch.Event_List)
            if (!IOLinkIsNew<TEventObjValue>(New_Events, Event.get()))
                In.Add(Port, IntDef(Event->Position, 0), IntDef(Event->Position, 0) + 1);
        const Integer Pin2 = IntDef(Ch.Pin2_Pos, -1), Pin4 = IntDef(Ch.Pin4_Pos, -1);
        if (Pin2 >= 0)
            In.Add(Port, Pin2, Pin2 + 1);
        if (Pin4 >= 0)
            (Ch.Pin4Mode == u"DOut" ? Out : In).Add(Port, Pin4, Pin4 + 1);
    }

    const auto PD_Position = [](TProcDataObjValue& Item) -> String& { return Item.position; };
    const auto Event_Position = [](TEventObjValue& Event) -> String& { return Event.Position; };
    const auto One_Byte = [](const TEventObjValue&) { return Int64(1); };
    for (Integer Port = 0; Port < Integer(FReplaced.size()); ++Port) {
        if (!FReplaced[Port])
            continue;
        TReplacement& R = *FReplaced[Port];
        IOLinkPlaceBlock(R.New_In, Port, In, PD_Position, IOLinkItemBytes);
        IOLinkPlaceBlock(R.New_Events, Port, In, Event_Position, One_Byte);
        IOLinkPlaceBlock(R.New_Out, Port, Out, PD_Position, IOLinkItemBytes);
        for (const Boolean PdIn : {true, false})
            for (const TProcDataObjValue* Item : PdIn ? R.New_In : R.New_Out)
                R.Changes << Format("new %s %s at byte %s, bit %s",
                                    {String::fromLatin1(PdIn ? "process data in" : "process data out"),
                                     Item->SubIndex.isEmpty() ? Item->variableId
                                                              : Item->variableId + u'/' + Item->SubIndex,
                                     Item->position, Item->bit});
        for (const TEventObjValue* Event : R.New_Events)
            R.Changes << Format("new event %s at byte %s, bit %s", {Event->Code, Event->Position, Event->Bit});
        // Only the load uses them; the lists may change after it.
        R.New_In.clear();
        R.New_Out.clear();
        R.New_Events.clear();
    }
}
