// TGapVector against a plain vector over random sequences of inserts
// (one or many), erases (one or a set), resizes, writes and whole-list
// passes, in runs at one place and runs walking up or down as rows hidden
// one by one go, and anywhere: after every call both hold the same
// entries in the same order. The seed is printed; CFG_GAP_VECTOR_SEED
// runs another sequence by hand.
#include "rtl/GapVector.h"

#include <QRandomGenerator>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace gap_vector_test {

namespace {

quint32 Seed()
{
    bool Ok = false;
    const quint32 Given = qEnvironmentVariable("CFG_GAP_VECTOR_SEED").toUInt(&Ok);
    return Ok ? Given : 2026;
}

std::string Mismatch(const TGapVector<int>& Gap, const std::vector<int>& Plain)
{
    if (Gap.size() != Plain.size())
        return "size " + std::to_string(Gap.size()) + ", not " + std::to_string(Plain.size());
    for (std::size_t I = 0; I < Plain.size(); ++I)
        if (Gap[I] != Plain[I])
            return "entry " + std::to_string(I) + " is " + std::to_string(Gap[I]) + ", not " + std::to_string(Plain[I]);
    // The two blocks a walk reads hold the entries in order too.
    std::vector<int> Blocks(Gap.Front().begin(), Gap.Front().end());
    Blocks.insert(Blocks.end(), Gap.Back().begin(), Gap.Back().end());
    if (Blocks != Plain)
        return "Front() and Back() differ";
    return {};
}

class TSequence {
public:
    explicit TSequence(quint32 ASeed) : Random(ASeed) {}

    // One call on both lists; its name.
    std::string Step()
    {
        const int Size = int(Plain.size());
        switch (Random.bounded(11)) {
        case 0:
        case 1: {
            const int At = Near(Size + 1);
            Gap.Insert(std::size_t(At), Next);
            Plain.insert(Plain.begin() + At, Next++);
            return "Insert(" + std::to_string(At) + ")";
        }
        case 2:
        case 3: {
            if (Size == 0)
                return "(none)";
            const int At = Near(Size);
            Gap.Erase(std::size_t(At));
            Plain.erase(Plain.begin() + At);
            return "Erase(" + std::to_string(At) + ")";
        }
        case 4: {
            if (Size == 0)
                return "(none)";
            const int At = int(Random.bounded(Size));
            Gap[std::size_t(At)] = Plain[std::size_t(At)] = Next++;
            return "write [" + std::to_string(At) + "]";
        }
        case 5:
            if (Gap.Plain() != Plain)
                return "Plain() differs";
            // A pass may edit the block it is given.
            if (!Plain.empty()) {
                Gap.Plain().pop_back();
                Plain.pop_back();
            }
            return "Plain(), last dropped";
        case 8: {
            const int At = Near(Size + 1);
            const int Count = int(Random.bounded(40));
            Gap.Insert(std::size_t(At), std::size_t(Count), Next);
            Plain.insert(Plain.begin() + At, std::size_t(Count), Next++);
            return "Insert(" + std::to_string(At) + ", " + std::to_string(Count) + ")";
        }
        case 9: {
            // A few rows near the run's place, ascending, each once.
            std::vector<int> Rows;
            for (int I = int(Random.bounded(5)); Size > 0 && I > 0; --I)
                Rows.push_back(Near(Size));
            std::sort(Rows.begin(), Rows.end());
            Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
            Gap.EraseSet(Rows);
            for (auto R = Rows.rbegin(); R != Rows.rend(); ++R)
                Plain.erase(Plain.begin() + *R);
            return "EraseSet(" + std::to_string(Rows.size()) + " entries)";
        }
        case 10: {
            const int To = std::max(0, Size + int(Random.bounded(41)) - 20);
            Gap.Resize(std::size_t(To), Next);
            Plain.resize(std::size_t(To), Next++);
            return "Resize(" + std::to_string(To) + ")";
        }
        default:
            // A new run: at one place, walking up or down, or anywhere.
            Place = int(Random.bounded(Size + 1));
            Walk = int(Random.bounded(5)) - 2;
            Anywhere = Random.bounded(4) == 0;
            return "run from " + std::to_string(Place) + " by " + std::to_string(Walk);
        }
    }

    TGapVector<int> Gap;
    std::vector<int> Plain;

private:
    // The run's next place, within [0, Limit).
    int Near(int Limit)
    {
        if (Anywhere)
            return int(Random.bounded(Limit));
        Place = std::clamp(Place + Walk, 0, Limit - 1);
        return Place;
    }

    QRandomGenerator Random;
    int Next = 0;
    int Place = 0;
    int Walk = 0;
    bool Anywhere = true;
};

} // namespace

TEST(GapVectorTest, HoldsWhatAPlainVectorHoldsThroughRandomSequences)
{
    const quint32 First = Seed();
    std::printf("GapVectorTest: seed %u, 200 sequences (CFG_GAP_VECTOR_SEED)\n", First);
    RecordProperty("seed", int(First));
    for (quint32 Run = 0; Run < 200; ++Run) {
        TSequence S(First + Run);
        std::string Steps;
        for (int I = 0; I < 400; ++I) {
            const std::string Name = S.Step();
            Steps += Name + "; ";
            const std::string Fault = Name == "Plain() differs" ? Name : Mismatch(S.Gap, S.Plain);
            ASSERT_TRUE(Fault.empty()) << "seed " << First + Run << ", after " << Steps << ": " << Fault;
        }
    }
}

} // namespace gap_vector_test
