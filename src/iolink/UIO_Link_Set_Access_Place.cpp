// Where the program puts items it adds to a port: the items a replaced
// description adds go right after the port's own bytes, an inserted
// description after the ports before it; where that takes more room than
// lies before the next port, the following ports move up by what is needed,
// each keeping its own layout, once the user agrees. The check wants every
// port's data after the data of the ports before it.
#include "iolink/UIO_Link_Set_Access.h"

#include "iolink/UIO_Link_Set_Access_Internal.h"
#include "shellcore/ULanguage.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using iolink_sa::ClampPosition;
using iolink_sa::IntDef;
using iolink_sa::IOLinkBytesOf;

namespace {

constexpr Integer IOLinkMoveQuestionText = 1776;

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
    // The bytes from the port's first to past its last; null when it holds
    // none.
    std::optional<std::pair<Int64, Int64>> Area_Of(Integer Port) const
    {
        std::optional<std::pair<Int64, Int64>> Area;
        for (const TIOLinkSpan& S : FSpans)
            if (S.Port == Port)
                Area = Area ? std::pair(qMin(Area->first, S.From), qMax(Area->second, S.To)) : std::pair(S.From, S.To);
        return Area;
    }
    // Where the bytes of the ports up to Port end.
    Int64 End_Up_To(Integer Port) const
    {
        Int64 End = 0;
        for (const TIOLinkSpan& S : FSpans)
            if (S.Port <= Port)
                End = qMax(End, S.To);
        return End;
    }

private:
    std::vector<TIOLinkSpan> FSpans;
};

template <class T>
bool IOLinkIsIn(const std::vector<T*>& Items, const T* Item)
{
    return std::find(Items.begin(), Items.end(), Item) != Items.end();
}

Int64 IOLinkItemBytes(const TProcDataObjValue& Item) { return IOLinkBytesOf(IntDef(Item.BitLength, 0)); }

// Whether Pin 4 takes a byte of the output data rather than the input data.
bool IOLinkPin4Out(const TChannel_IOLink& Ch) { return Ch.Pin4Mode == u"DOut"; }

// The bytes port Port holds, input and output: its process data, events and
// pins, but Skip_PD and Skip_Events. A position that is no number holds
// nothing: the check names it.
void IOLinkAddPortBytes(const TChannel_IOLink& Ch, Integer Port, TIOLinkSpans& In, TIOLinkSpans& Out,
                        const std::vector<TProcDataObjValue*>& Skip_PD = {},
                        const std::vector<TEventObjValue*>& Skip_Events = {})
{
    const auto AddAt = [Port](TIOLinkSpans& Spans, const String& Position, Int64 Bytes) {
        if (const Integer At = IntDef(Position, -1); At >= 0)
            Spans.Add(Port, At, At + Bytes);
    };
    for (const Boolean PdIn : {true, false})
        if (const auto* List = Ch.PD_List(PdIn))
            for (const auto& Item : *List)
                if (!IOLinkIsIn<TProcDataObjValue>(Skip_PD, Item.get()))
                    AddAt(PdIn ? In : Out, Item->position, IOLinkItemBytes(*Item));
    for (const auto& Event : Ch.Event_List)
        if (!IOLinkIsIn<TEventObjValue>(Skip_Events, Event.get()))
            AddAt(In, Event->Position, 1);
    AddAt(In, Ch.Pin2_Pos, 1);
    AddAt(IOLinkPin4Out(Ch) ? Out : In, Ch.Pin4_Pos, 1);
}

// A block of new items is laid out as the description's builder laid it
// out, moved to start right after the port's own bytes.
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
    const Int64 Start = Spans.End_Of(Port);
    for (TItem* Item : Items)
        PositionOf(*Item) = IntToStr(ClampPosition(IntDef(PositionOf(*Item), 0) - Min + Start));
    Spans.Add(Port, Start, Start + (End - Min));
}

String IOLinkPosition(const String& Position, Int64 By)
{
    const Integer At = IntDef(Position, -1);
    return At < 0 ? Position : IntToStr(ClampPosition(At + By));
}

// "input bytes 58-65 to 64-71".
String IOLinkMoveText(const char* Side, Int64 From, Int64 To, Int64 By)
{
    return Format("%s bytes %d-%d to %d-%d", {String::fromLatin1(Side), From, To - 1, From + By, To - 1 + By});
}

} // namespace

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
    for (Integer Port = 0; Port < Integer(Channels.size()); ++Port)
        IOLinkAddPortBytes(Channel(Port), Port, In, Out, New_PD, New_Events);

    const auto PD_Position = [](TProcDataObjValue& Item) -> String& { return Item.position; };
    const auto Event_Position = [](TEventObjValue& Event) -> String& { return Event.Position; };
    const auto One_Byte = [](const TEventObjValue&) { return Int64(1); };
    for (Integer Port = 0; Port < Integer(FReplaced.size()); ++Port) {
        if (!FReplaced[Port])
            continue;
        TReplacement& R = *FReplaced[Port];
        if (!R.New_In.empty() || !R.New_Out.empty() || !R.New_Events.empty())
            FNew_Items[Port] = true;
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

// ------------------------------------------------ the ports after new items

std::vector<TIO_Link_Set_Access_Core::TPortMove> TIO_Link_Set_Access_Core::Following_Port_Moves() const
{
    const auto First = std::find(FNew_Items.begin(), FNew_Items.end(), true);
    if (First == FNew_Items.end())
        return {};
    // Only ports with a description are laid out in port order; the pins
    // of a port without one are where the user put them.
    TIOLinkSpans In, Out;
    for (Integer Port = 0; Port < Integer(Channels.size()); ++Port)
        if (Description(Port))
            IOLinkAddPortBytes(Channel(Port), Port, In, Out);
    const Integer From_Port = Integer(First - FNew_Items.begin());
    std::vector<TPortMove> Moves;
    for (const Boolean PdIn : {true, false}) {
        const TIOLinkSpans& Spans = PdIn ? In : Out;
        Int64 End = Spans.End_Up_To(From_Port);
        for (Integer Port = From_Port + 1; Port < Integer(Channels.size()); ++Port) {
            const auto Area = Spans.Area_Of(Port);
            if (!Area)
                continue;
            const Int64 By = qMax<Int64>(0, End - Area->first);
            if (By > 0)
                Moves.push_back({Port, PdIn, Area->first, Area->second, By});
            End = qMax(End, Area->second + By);
        }
    }
    std::stable_sort(Moves.begin(), Moves.end(), [](const TPortMove& A, const TPortMove& B) { return A.Port < B.Port; });
    return Moves;
}

String TIO_Link_Set_Access_Core::Move_Following_Ports_Question() const
{
    const std::vector<TPortMove> Moves = Following_Port_Moves();
    if (Moves.empty())
        return String();
    QStringList Origins;
    for (Integer Port = 0; Port < Integer(FNew_Items.size()); ++Port)
        if (FNew_Items[Port])
            Origins << Format("Channel #%.2d", {Port + 1});
    QStringList Ports;
    for (std::size_t I = 0; I < Moves.size(); ++I) {
        const TPortMove& M = Moves[I];
        const String Text = IOLinkMoveText(M.In ? "input" : "output", M.From, M.To, M.By);
        if (I > 0 && Moves[I - 1].Port == M.Port)
            Ports.last() += u", "_s + Text;
        else
            Ports << Format("Channel #%.2d: %s", {M.Port + 1, Text});
    }
    return LangFormat(IOLinkMoveQuestionText, {Origins.join(u", "_s), Ports.join(u"; "_s)});
}

void TIO_Link_Set_Access_Core::Move_Following_Ports()
{
    for (const TPortMove& M : Following_Port_Moves()) {
        TChannel_IOLink& Ch = Channel(M.Port);
        if (auto* List = Ch.PD_List(M.In))
            for (const auto& Item : *List)
                Item->position = IOLinkPosition(Item->position, M.By);
        if (M.In) {
            for (const auto& Event : Ch.Event_List)
                Event->Position = IOLinkPosition(Event->Position, M.By);
            Ch.Pin2_Pos = IOLinkPosition(Ch.Pin2_Pos, M.By);
        }
        if (IOLinkPin4Out(Ch) != M.In)
            Ch.Pin4_Pos = IOLinkPosition(Ch.Pin4_Pos, M.By);
    }
    FNew_Items.assign(Channels.size(), false);
}
