// TGapVector against a plain vector over random sequences of inserts
// (one or many), erases (one, a range or a set), resizes, writes and
// whole-list passes, in runs at one place and runs walking up or down as
// rows hidden one by one go, and anywhere: after every call both hold the same
// entries in the same order, read by place and the last one, by walks up
// and down from any place and by bisection; a call that changed the
// entries changed the list's generation, and the reads did not. The lists
// have blocks of a few entries, so that edits anywhere take them over to
// blocks, which split, join and go back to one vector within a sequence,
// and blocks of the rows' size over a few thousand entries; a run checks
// that they did. The seed is printed; CFG_GAP_VECTOR_SEED runs another
// sequence by hand.
#include "rtl/GapVector.h"

#include <QRandomGenerator>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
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

// What the list answers that the plain vector does not, read from the
// places Random draws: each entry by place, walks up and down from a place
// to a place where the walk is told to stop, and the place bisection finds
// where the entries hold up to a place.
template <class TList>
std::string Mismatch(const TList& Gap, const std::vector<int>& Plain, QRandomGenerator& Random)
{
    const auto Size = std::ptrdiff_t(Plain.size());
    if (Gap.size() != Plain.size())
        return "size " + std::to_string(Gap.size()) + ", not " + std::to_string(Plain.size());
    if (!Plain.empty() && Gap.back() != Plain.back())
        return "the last entry is " + std::to_string(Gap.back()) + ", not " + std::to_string(Plain.back());
    // Every other entry by place from a random one on, then the rest: the
    // reads jump as a random reader's do.
    const std::size_t First = Plain.empty() ? 0 : Random.bounded(quint32(Plain.size()));
    for (std::size_t N = 0; N < Plain.size(); ++N) {
        const std::size_t I = (First + 2 * N + (2 * N >= Plain.size() ? 1 : 0)) % Plain.size();
        if (Gap[I] != Plain[I])
            return "entry " + std::to_string(I) + " is " + std::to_string(Gap[I]) + ", not " + std::to_string(Plain[I]);
    }
    // Walks from From that take Limit entries and say no to the next.
    const std::ptrdiff_t From = Random.bounded(quint32(Size + 1));
    const std::ptrdiff_t Limit = Random.bounded(quint32(Size + 1));
    std::vector<int> Walked;
    const auto Take = [&](int Entry) {
        if (std::ptrdiff_t(Walked.size()) == Limit)
            return false;
        Walked.push_back(Entry);
        return true;
    };
    const auto Up = std::ptrdiff_t(Gap.TakeUp(std::size_t(From), Plain.size(), Take));
    if (Up != std::min(From + Limit, Size) || !std::equal(Walked.begin(), Walked.end(), Plain.begin() + From))
        return "the walk up from " + std::to_string(From) + " stopped at " + std::to_string(Up);
    Walked.clear();
    const std::ptrdiff_t Down = Gap.TakeDown(From - 1, 0, Take);
    if (Down != std::max<std::ptrdiff_t>(From - 1 - Limit, -1) ||
        !std::equal(Walked.begin(), Walked.end(), std::make_reverse_iterator(Plain.begin() + From)))
        return "the walk down from " + std::to_string(From - 1) + " stopped at " + std::to_string(Down);
    const std::ptrdiff_t Stop = Random.bounded(quint32(Size + 1));
    bool Placed = true;
    const std::size_t Found = Gap.PartitionPoint([&](int Entry, std::size_t I) {
        Placed = Placed && I < Plain.size() && Plain[I] == Entry;
        return std::ptrdiff_t(I) < Stop;
    });
    if (!Placed || Found != std::size_t(Stop))
        return "bisection for " + std::to_string(Stop) + " found " + std::to_string(Found);
    return {};
}

template <class TList>
class TSequence {
public:
    // Up to Most entries to begin with, each put in anywhere.
    TSequence(quint32 ASeed, int Most) : Random(ASeed)
    {
        for (int I = int(Random.bounded(Most + 1)); I > 0; --I) {
            const int At = int(Random.bounded(int(Plain.size()) + 1));
            Gap.Insert(std::size_t(At), Next);
            Plain.insert(Plain.begin() + At, Next++);
        }
    }

    // One call on both lists; its name.
    std::string Step()
    {
        const int Size = int(Plain.size());
        switch (Random.bounded(12)) {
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
            // Now and then: a pass ends the blocks.
            if (Random.bounded(3) != 0)
                return "(none)";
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
            // Mostly a few, as a block takes them; now and then many.
            const int Count = int(Random.bounded(Random.bounded(6) == 0 ? 40 : 4));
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
            const int By = Random.bounded(6) == 0 ? 20 : 3;
            const int To = std::max(0, Size + int(Random.bounded(2 * By + 1)) - By);
            Gap.Resize(std::size_t(To), Next);
            Plain.resize(std::size_t(To), Next++);
            return "Resize(" + std::to_string(To) + ")";
        }
        case 11: {
            if (Size == 0)
                return "(none)";
            const int At = Near(Size);
            // Mostly a few, across a block's end or not; now and then many.
            const int Count = std::min(Size - At, int(Random.bounded(Random.bounded(6) == 0 ? 40 : 4)));
            RangesInBlocks += Gap.InBlocks() && Count > 1 ? 1 : 0;
            Gap.Erase(std::size_t(At), std::size_t(Count));
            Plain.erase(Plain.begin() + At, Plain.begin() + At + Count);
            return "Erase(" + std::to_string(At) + ", " + std::to_string(Count) + ")";
        }
        default:
            // A new run: at one place, walking up or down, or anywhere.
            Place = int(Random.bounded(Size + 1));
            Walk = int(Random.bounded(5)) - 2;
            Anywhere = Random.bounded(2) == 0;
            return "run from " + std::to_string(Place) + " by " + std::to_string(Walk);
        }
    }

    TList Gap;
    std::vector<int> Plain;
    QRandomGenerator Random;
    // Erases of two entries or more met by the list in blocks.
    int RangesInBlocks = 0;

private:
    // The run's next place, within [0, Limit).
    int Near(int Limit)
    {
        if (Anywhere)
            return int(Random.bounded(Limit));
        Place = std::clamp(Place + Walk, 0, Limit - 1);
        return Place;
    }

    int Next = 0;
    int Place = 0;
    int Walk = 0;
    bool Anywhere = true;
};

} // namespace

// What the sequences of a kind of list reached: the steps the lists spent
// in blocks, the erases of a range they met there.
struct TReached {
    int InBlocks = 0;
    int RangesInBlocks = 0;
};

// Runs sequences from the seed on, each on a list of up to Most entries
// to begin with.
template <class TList>
TReached CheckSequences(const char* Name, int Most, quint32 Runs = 100)
{
    const quint32 First = Seed();
    std::printf("GapVectorTest (%s): seed %u, %u sequences (CFG_GAP_VECTOR_SEED)\n", Name, First, Runs);
    TReached Reached;
    for (quint32 Run = 0; Run < Runs; ++Run) {
        TSequence<TList> S(First + Run, Most);
        std::string Steps = "filled with " + std::to_string(S.Plain.size()) + "; ";
        for (int I = 0; I < 300; ++I) {
            const std::vector<int> Before = S.Plain;
            const std::size_t Generation = S.Gap.Generation();
            const std::string Step = S.Step();
            Steps += Step + "; ";
            Reached.InBlocks += S.Gap.InBlocks() ? 1 : 0;
            const std::size_t StepGeneration = S.Gap.Generation();
            std::string Fault = Step == "Plain() differs" ? Step : Mismatch(S.Gap, S.Plain, S.Random);
            if (Fault.empty() && S.Plain != Before && StepGeneration == Generation)
                Fault = "the entries changed, the generation did not";
            if (Fault.empty() && S.Gap.Generation() != StepGeneration)
                Fault = "reads changed the generation";
            if (!Fault.empty()) {
                ADD_FAILURE() << Name << ", seed " << First + Run << ", after " << Steps << ": " << Fault;
                return Reached;
            }
        }
        Reached.RangesInBlocks += S.RangesInBlocks;
    }
    std::printf("GapVectorTest (%s): %d steps in blocks, %d erases of a range there\n", Name, Reached.InBlocks,
                Reached.RangesInBlocks);
    return Reached;
}

TEST(GapVectorTest, HoldsWhatAPlainVectorHoldsThroughRandomSequences)
{
    RecordProperty("seed", int(Seed()));
    // Blocks of four and of sixteen entries: lists of more than 32 and 128
    // entries go over to blocks where edits scatter, and back below half.
    using TFour = TGapVector<int, 4>;
    using TSixteen = TGapVector<int, 16>;
    // Of the 30,000 steps of each, a sixth at least in blocks, with erases
    // of a range among them.
    const TReached Four = CheckSequences<TFour>("blocks of 4", 100);
    EXPECT_GT(Four.InBlocks, 5000);
    EXPECT_GT(Four.RangesInBlocks, 100);
    const TReached Sixteen = CheckSequences<TSixteen>("blocks of 16", 400);
    EXPECT_GT(Sixteen.InBlocks, 5000);
    EXPECT_GT(Sixteen.RangesInBlocks, 100);
    // Blocks of the size rows have: a short list stays one vector, a
    // list of thousands goes over to blocks of 256 entries (above 2,048).
    EXPECT_EQ(CheckSequences<TGapVector<int>>("blocks of the rows' size", 300).InBlocks, 0);
    EXPECT_GT(CheckSequences<TGapVector<int>>("blocks of the rows' size, thousands of entries", 5000, 6).InBlocks, 300);
}

} // namespace gap_vector_test
