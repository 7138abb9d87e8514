// A device exchanged on a port for one with a larger process image, by a
// description replaced under the same name or by Delete and Insert: its
// items take more bytes than lie before the next port, so the ports after
// it move up by what is needed, each keeping its own layout, once the user
// agrees. Until then the check names the port whose data it reaches into.
#include "SetAccessTestEnv.h"

#include "shellcore/ULanguage.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace set_access_place_test {

using namespace setaccess_test;
using setaccess_test::TMessage; // not the runtime's, which its unity batch may bring in

namespace {

constexpr Integer Ports = 4;

// Four valves, saved.
void SaveFourValves(TSetAccessEnv& Env)
{
    Env.WriteParGen(QStringLiteral("GV52303-A1-4A"));
    SaveValvesOnEveryPort(Env.Core, Env.Path() + QStringLiteral("/devices"));
    Env.TakeMessages();
}

// Every position a port holds, in and out, in list order.
std::vector<Integer> Positions(TChannel_IOLink& Ch, Boolean In)
{
    std::vector<Integer> Result;
    for (const auto& Item : *Ch.PD_List(In))
        Result.push_back(Item->position.toInt());
    if (In) {
        for (const auto& Event : Ch.Event_List)
            Result.push_back(Event->Position.toInt());
        Result.push_back(Ch.Pin2_Pos.toInt());
        Result.push_back(Ch.Pin4_Pos.toInt());
    }
    return Result;
}

std::vector<Integer> Moved(std::vector<Integer> Positions, Integer By)
{
    for (Integer& P : Positions)
        P += By;
    return Positions;
}

enum TExchange { exSameName, exDeleteInsert };

// Port Port's device exchanged for the wide valve, as the user would: the
// file copied over the port's own and the configuration opened again (its
// change taken, as OK's first question does), or Delete and Insert.
void Exchange(TSetAccessEnv& Env, Integer Port, TExchange How)
{
    Env.Core.Create_Channels();
    if (How == exSameName)
        WriteBytes(Path_Project + QStringLiteral("/IODD/") + ValveOfPort(Port), WideValveBytes());
    ASSERT_TRUE(Env.Core.Load_Configuration());
    if (How == exSameName) {
        ASSERT_FALSE(Env.Core.Replacement_Notice(Port - 1).isEmpty());
        Env.Core.Take_Current_Descriptions();
    } else {
        const QString Wide = Env.Path() + QStringLiteral("/devices/Wide-Valve.xml");
        WriteBytes(Wide, WideValveBytes());
        Env.Core.Delete_IODD(Port - 1);
        ASSERT_TRUE(Env.Core.Insert_IODD_File(Port - 1, Wide));
    }
    Env.TakeMessages();
}

} // namespace

TEST(SetAccessPlace, TheFirstMiddleAndLastPortExchangedMoveThePortsAfterIt)
{
    struct TCase {
        Integer Port;
        TExchange How;
        // The ports after it move up by these many input and output bytes;
        // the data of the port exchanged then ends at input byte End.
        Integer ByIn, ByOut, End;
    };
    // The same name keeps the events' and pins' places and puts the new
    // process data in after them; an insertion lays the port out anew.
    const TCase Cases[] = {
        {1, exSameName, 6, 2, 12}, {3, exSameName, 6, 2, 24}, {4, exSameName, 0, 0, 30},
        {1, exDeleteInsert, 2, 2, 8}, {3, exDeleteInsert, 2, 2, 20}, {4, exDeleteInsert, 0, 0, 26},
    };
    for (const bool Agree : {true, false})
        for (const TCase& C : Cases) {
            SCOPED_TRACE(QStringLiteral("port %1, %2, %3")
                             .arg(C.Port)
                             .arg(C.How == exSameName ? "same name" : "Delete and Insert")
                             .arg(Agree ? "Yes" : "No")
                             .toStdString());
            TSetAccessEnv Env;
            SaveFourValves(Env);
            Exchange(Env, C.Port, C.How);

            std::vector<std::vector<Integer>> In, Out;
            QStringList Named;
            for (Integer Port = C.Port + 1; Port <= Ports; ++Port) {
                In.push_back(Positions(Env.Ch(Port), true));
                Out.push_back(Positions(Env.Ch(Port), false));
                const Integer Byte = 6 * (Port - 1);
                Named << QStringLiteral("Channel #0%1: input bytes %2-%3 to %4-%5, output bytes %6-%6 to %7-%7")
                             .arg(Port)
                             .arg(Byte)
                             .arg(Byte + 5)
                             .arg(Byte + C.ByIn)
                             .arg(Byte + 5 + C.ByIn)
                             .arg(Port - 1)
                             .arg(Port - 1 + C.ByOut);
            }
            const String Question = Env.Core.Move_Following_Ports_Question();
            if (C.Port == Ports) {
                // Nothing lies after the last port: nothing to ask, and the
                // check takes it as it is.
                EXPECT_EQ(String(), Question);
                EXPECT_TRUE(Env.Core.Check_Configuration());
                EXPECT_TRUE(Env.TakeMessages().empty());
                continue;
            }
            EXPECT_EQ(LangFormat(1776, {QStringLiteral("Channel #0%1").arg(C.Port), Named.join(QStringLiteral("; "))}), Question);
            // As they are, the next port starts inside the exchanged one's
            // data, which the check names.
            const String Overlap = LangFormat(1705, {C.Port + 1, C.End}) + u' ' + LangFormat(1777, {C.Port});
            EXPECT_FALSE(Env.Core.Check_Configuration());
            Env.ExpectOneError(Overlap);
            if (!Agree) {
                for (Integer Port = C.Port + 1; Port <= Ports; ++Port) {
                    EXPECT_EQ(In[std::size_t(Port - C.Port - 1)], Positions(Env.Ch(Port), true));
                    EXPECT_EQ(Out[std::size_t(Port - C.Port - 1)], Positions(Env.Ch(Port), false));
                }
                EXPECT_EQ(Question, Env.Core.Move_Following_Ports_Question());
                continue;
            }

            Env.Core.Move_Following_Ports();
            for (Integer Port = C.Port + 1; Port <= Ports; ++Port) {
                EXPECT_EQ(Moved(In[std::size_t(Port - C.Port - 1)], C.ByIn), Positions(Env.Ch(Port), true));
                EXPECT_EQ(Moved(Out[std::size_t(Port - C.Port - 1)], C.ByOut), Positions(Env.Ch(Port), false));
            }
            EXPECT_EQ(String(), Env.Core.Move_Following_Ports_Question());
            ASSERT_TRUE(Env.Core.Check_And_Save());
            EXPECT_TRUE(Env.TakeMessages().empty());

            // Read again: the same places, nothing to ask or to report.
            const std::vector<Integer> Last = Positions(Env.Ch(Ports), true);
            Env.Core.Create_Channels();
            ASSERT_TRUE(Env.Core.Load_Configuration());
            EXPECT_TRUE(Env.TakeMessages().empty());
            EXPECT_EQ(Last, Positions(Env.Ch(Ports), true));
            EXPECT_EQ(String(), Env.Core.Move_Following_Ports_Question());
            EXPECT_TRUE(Env.Core.Check_Configuration());
        }
}

// A gap before a port is used before it moves, and a port without a
// device, whose pins are where its user put them, neither moves nor makes
// the ports after it move.
TEST(SetAccessPlace, OnlyWhatIsNeededMoves)
{
    struct TCase {
        const char* Name;
        std::function<void(TSetAccessEnv&)> Change;
        const char* Moves;
        // What port 4 holds afterwards, in and out.
        std::vector<Integer> Port4_In, Port4_Out;
    };
    const TCase Cases[] = {
        {"port 4 two bytes further up",
         [](TSetAccessEnv& Env) {
             TChannel_IOLink& Ch = Env.Ch(4);
             for (auto& Item : *Ch.PD_List(true))
                 Item->position = IntToStr(Item->position.toInt() + 2);
             for (auto& Event : Ch.Event_List)
                 Event->Position = QStringLiteral("25");
             Ch.Pin2_Pos = Ch.Pin4_Pos = QStringLiteral("24");
         },
         "Channel #03: input bytes 12-17 to 14-19, output bytes 2-2 to 4-4; Channel #04: output bytes 3-3 to 5-5",
         {20, 20, 21, 23, 25, 25, 25, 24, 24}, {5}},
        {"port 3 without a device, its pin 4 read at byte 200",
         [](TSetAccessEnv& Env) {
             Env.Core.Delete_IODD(2);
             Env.Ch(3).Pin4Mode = QStringLiteral("DIn");
             Env.Ch(3).Pin4_Pos = QStringLiteral("200");
         },
         "Channel #04: output bytes 3-3 to 4-4", {18, 18, 19, 21, 23, 23, 23, 22, 22}, {4}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSetAccessEnv Env;
        SaveFourValves(Env);
        Env.Core.Create_Channels();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        C.Change(Env);
        // The wide valve on port 2 takes input bytes 6 to 13, output 1 to 3.
        const QString Wide = Env.Path() + QStringLiteral("/devices/Wide-Valve.xml");
        WriteBytes(Wide, WideValveBytes());
        Env.Core.Delete_IODD(1);
        ASSERT_TRUE(Env.Core.Insert_IODD_File(1, Wide));
        EXPECT_EQ(LangFormat(1776, {QStringLiteral("Channel #02"), QString::fromLatin1(C.Moves)}),
                  Env.Core.Move_Following_Ports_Question());
        Env.Core.Move_Following_Ports();
        EXPECT_EQ(C.Port4_In, Positions(Env.Ch(4), true));
        EXPECT_EQ(C.Port4_Out, Positions(Env.Ch(4), false));
        EXPECT_TRUE(Env.Core.Check_Configuration()) << (Env.Messages.empty() ? "" : Env.Messages[0].Text.toStdString());
    }
}

} // namespace set_access_place_test
