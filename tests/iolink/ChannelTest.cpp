// Lookups of the IO-Link channel objects: keys compare as exact texts, the
// first match wins, and a missing entry or list gives the stated defaults.
// Suite: ChannelLookup.
#include "iolink/UIOLink_Channel.h"

#include <gtest/gtest.h>

namespace {

// Builds a variable entry whose Position, Bit, Time and ReadTime are Value plus a suffix, so a
// getter's answer shows which entry it came from. Each entry is held by its own unique_ptr, so the
// returned pointer stays valid as Var_List grows.
TVarObjValue* AddVar(TChannel_IOLink& Ch, const char* Index, const char* SubIndex, const char* Value)
{
    auto Var = std::make_unique<TVarObjValue>();
    Var->Index = QString::fromLatin1(Index);
    Var->SubIndex = QString::fromLatin1(SubIndex);
    Var->Value = QString::fromLatin1(Value);
    Var->Position = Var->Value + QStringLiteral("-pos");
    Var->Bit = Var->Value + QStringLiteral("-bit");
    Var->Time = Var->Value + QStringLiteral("-time");
    Var->ReadTime = Var->Value + QStringLiteral("-read");
    Ch.Var_List.push_back(std::move(Var));
    return Ch.Var_List.back().get();
}

// Creates the chosen optional list on first use, because an absent list is a separate state with
// its own defaults. Each field is a letter plus Tag, so Tag "A" gives "gA", "oA", "pA" and "bA".
void AddPD(TChannel_IOLink& Ch, bool In, const char* VarId, const char* SubIndex, const char* Tag)
{
    auto& List = In ? Ch.ProcDataIn_List : Ch.ProcDataOut_List;
    if (!List)
        List.emplace();
    auto Item = std::make_unique<TProcDataObjValue>();
    Item->variableId = QString::fromLatin1(VarId);
    Item->SubIndex = QString::fromLatin1(SubIndex);
    Item->gradient = QStringLiteral("g") + QLatin1String(Tag);
    Item->offset = QStringLiteral("o") + QLatin1String(Tag);
    Item->position = QStringLiteral("p") + QLatin1String(Tag);
    Item->bit = QStringLiteral("b") + QLatin1String(Tag);
    List->push_back(std::move(Item));
}

} // namespace

TEST(ChannelLookup, VariablesByExactIndexAndSubIndexFirstMatchWins)
{
    TChannel_IOLink Ch;
    AddVar(Ch, "64", "", "whole");
    AddVar(Ch, "64", "0", "zero")->Enable = true;
    AddVar(Ch, "64", "00", "double-zero");
    AddVar(Ch, "64", "0", "shadowed")->On_Timer = true;
    TVarObjValue* Flags = AddVar(Ch, "65", "1", "flags");
    Flags->On_CMD = true;
    Flags->On_Change = true;

    struct TCase {
        const char *Index, *SubIndex;
        Integer Position;
        const char* Value;
    };
    // Position is the entry's place in Var_List: "64"/"0" finds place 1, and "65"/"1" finds place
    // 4. The "shadowed" entry at place 3 is never reached. "064" misses "64" because keys compare
    // as text, not as numbers, and "00" is its own key. A miss gives -1 and empty strings.
    const TCase Cases[] = {
        {"64", "", 0, "whole"},  {"64", "0", 1, "zero"},  {"64", "00", 2, "double-zero"}, {"65", "1", 4, "flags"},
        {"65", "", -1, ""},      {"064", "0", -1, ""},     {"", "", -1, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Index) + "/" + C.SubIndex);
        const QString I = QString::fromLatin1(C.Index), S = QString::fromLatin1(C.SubIndex);
        const QString V = QString::fromLatin1(C.Value);
        EXPECT_EQ(Ch.Get_Index(I, S), C.Position);
        EXPECT_EQ(Ch.Get_Value(I, S), V);
        // Each getter must come from the same entry Get_Index found, so its suffix matches that
        // entry's Value.
        EXPECT_EQ(Ch.Get_Position(I, S), C.Position < 0 ? QString() : V + QStringLiteral("-pos"));
        EXPECT_EQ(Ch.Get_Bit(I, S), C.Position < 0 ? QString() : V + QStringLiteral("-bit"));
        EXPECT_EQ(Ch.Get_Time(I, S), C.Position < 0 ? QString() : V + QStringLiteral("-time"));
        EXPECT_EQ(Ch.Get_ReadTime(I, S), C.Position < 0 ? QString() : V + QStringLiteral("-read"));
    }
    EXPECT_TRUE(Ch.Get_Enable(QStringLiteral("64"), QStringLiteral("0")));
    // The "64"/"0" entry that wins is the one at place 1, which has no On_Timer. The later entry
    // that set On_Timer is never consulted.
    EXPECT_FALSE(Ch.Get_On_Timer(QStringLiteral("64"), QStringLiteral("0")));   // the first "0" has none
    EXPECT_TRUE(Ch.Get_On_CMD(QStringLiteral("65"), QStringLiteral("1")));
    EXPECT_TRUE(Ch.Get_On_Change(QStringLiteral("65"), QStringLiteral("1")));
    // On a missing key, the flag getters answer false.
    EXPECT_FALSE(Ch.Get_Enable(QStringLiteral("99"), QString()));
    EXPECT_FALSE(Ch.Get_On_CMD(QStringLiteral("99"), QString()));
    EXPECT_FALSE(Ch.Get_On_Change(QStringLiteral("99"), QString()));
}

TEST(ChannelLookup, ProcessDataByKeyAndByPositionWithDefaultsForAbsentLists)
{
    TChannel_IOLink Ch;
    // Absent lists: lookups give their defaults and never fail.
    for (const bool In : {true, false}) {
        // With no list at all, the defaults are -1 for the index, "1" for the gradient and "0" for
        // the offset, with empty position and bit.
        EXPECT_EQ(Ch.PD_Get_Index(In, QStringLiteral("PDI"), QString()), -1);
        EXPECT_EQ(Ch.PD_Get_Gradient(In, QStringLiteral("PDI"), QString()), QStringLiteral("1"));
        EXPECT_EQ(Ch.PD_Get_Offset(In, QStringLiteral("PDI"), QString()), QStringLiteral("0"));
        EXPECT_EQ(Ch.PD_Get_Position(In, QStringLiteral("PDI"), QString()), QString());
        EXPECT_EQ(Ch.PD_Get_Bit(In, QStringLiteral("PDI"), QString()), QString());
        EXPECT_EQ(Ch.PD_Get_Position_Arr(In, QString(), 0), QString());
        EXPECT_EQ(Ch.PD_Get_Bit_Arr(In, QString(), 0), QString());
    }

    AddPD(Ch, true, "PDI", "1", "A");
    AddPD(Ch, true, "PDI", "01", "B");
    AddPD(Ch, true, "PDI", "1", "C");
    AddPD(Ch, false, "PDO", "", "D");
    // "01" and "1" are different subindexes, so "01" finds B at place 1.
    EXPECT_EQ(Ch.PD_Get_Index(true, QStringLiteral("PDI"), QStringLiteral("01")), 1);
    // A and C both have "PDI"/"1"; the first one, A, wins.
    EXPECT_EQ(Ch.PD_Get_Gradient(true, QStringLiteral("PDI"), QStringLiteral("1")), QStringLiteral("gA"));
    EXPECT_EQ(Ch.PD_Get_Offset(true, QStringLiteral("PDI"), QStringLiteral("01")), QStringLiteral("oB"));
    EXPECT_EQ(Ch.PD_Get_Position(false, QStringLiteral("PDO"), QString()), QStringLiteral("pD"));
    EXPECT_EQ(Ch.PD_Get_Bit(false, QStringLiteral("PDO"), QString()), QStringLiteral("bD"));
    // the other list does not answer for this one
    EXPECT_EQ(Ch.PD_Get_Index(false, QStringLiteral("PDI"), QStringLiteral("1")), -1);
    // The input list holds no "PDO", and a miss there gives the default gradient "1" rather than
    // an answer from the output list.
    EXPECT_EQ(Ch.PD_Get_Gradient(true, QStringLiteral("PDO"), QString()), QStringLiteral("1"));

    // by list position, whatever the id
    EXPECT_EQ(Ch.PD_Get_Position_Arr(true, QStringLiteral("ignored"), 2), QStringLiteral("pC"));
    EXPECT_EQ(Ch.PD_Get_Bit_Arr(true, QString(), 0), QStringLiteral("bA"));
    // Place 3 is past the three input entries, and -1 is before them; both give an empty string.
    EXPECT_EQ(Ch.PD_Get_Position_Arr(true, QString(), 3), QString());
    EXPECT_EQ(Ch.PD_Get_Bit_Arr(true, QString(), -1), QString());

    // Erase sets both lists back to absent, not just empty, so lookups return the absent-list
    // defaults again.
    Ch.ProcessData_Erase();
    EXPECT_FALSE(Ch.ProcDataIn_List.has_value());
    EXPECT_FALSE(Ch.ProcDataOut_List.has_value());
    EXPECT_EQ(Ch.PD_Get_Index(true, QStringLiteral("PDI"), QStringLiteral("1")), -1);
}

TEST(ChannelLookup, EventsByCodeFirstMatchWins)
{
    TChannel_IOLink Ch;
    EXPECT_EQ(Ch.Event_Get_Index(6144), -1);
    // Code 6144 is added twice, at places 1 and 2; the lookup must return place 1.
    for (const Integer Code : {16912, 6144, 6144}) {
        auto Event = std::make_unique<TEventObjValue>();
        Event->RealCode = Code;
        Ch.Event_List.push_back(std::move(Event));
    }
    EXPECT_EQ(Ch.Event_Get_Index(16912), 0);
    EXPECT_EQ(Ch.Event_Get_Index(6144), 1);
    EXPECT_EQ(Ch.Event_Get_Index(-1), -1);
}
