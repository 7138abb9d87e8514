// One action of the user whose work takes the configuration folder's turn
// several times (an open and the settling of a killed save, the update
// step's reads and its images), beside another program that keeps the
// folder on a schedule drawn from a seed, as a backup or `flock DIR cmd`
// would. What the user was promised: one wait, whose end comes within ten
// seconds of the click; a box only for a wait that lasted half a second,
// saying truly how long it may last; a refusal only while the folder is
// kept; nothing written once the user gave the wait up. The keeper's own
// record of when the kernel gave it the folder's lock is the witness.
// Rounds: CFG_STEP_ROUNDS (6), seed CFG_STEP_SEED.
#include "ShellState.h"

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace configuration_step_test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// What the user is told: a wait ends within ten seconds; the box shows
// once a wait lasted half a second.
constexpr milliseconds Bound{10000};
constexpr milliseconds Box_After{500};
// What a loaded machine may add to the end of the action (the user sees
// the end within 11 s of the click).
constexpr milliseconds Slack{1000};

struct TSpan {
    milliseconds From;
    milliseconds To;
};

// Another program keeping Folder's own flock over each span after Start,
// each taken with a descriptor of its own (a blocking flock, so it waits
// for a turn this copy holds); Kept tells when the kernel gave it the lock
// and when it let go, as it saw it.
class TScheduledKeeper {
public:
    TScheduledKeeper(const String& Folder, Clock::time_point Start, std::vector<TSpan> Spans)
        : FFolder(QFile::encodeName(Folder)), FStart(Start), FSpans(std::move(Spans))
    {
        FThread = std::thread([this] { Keep(); });
    }
    ~TScheduledKeeper() { Stop(); }
    TScheduledKeeper(const TScheduledKeeper&) = delete;
    TScheduledKeeper& operator=(const TScheduledKeeper&) = delete;
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> Hold(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
    }
    // Until it first kept the folder.
    void Wait_Kept() const
    {
        while (!Kept_Between(FStart, Clock::now()))
            std::this_thread::sleep_for(milliseconds(1));
    }
    // Whether it kept the folder at some moment from From to To.
    bool Kept_Between(Clock::time_point From, Clock::time_point To) const { return Kept(To, From); }
    // Whether it kept the folder the whole time from From to To.
    bool Kept_Throughout(Clock::time_point From, Clock::time_point To) const { return Kept(From, To); }

private:
    // Whether one hold began by Had_By and lasted to Let_From.
    bool Kept(Clock::time_point Had_By, Clock::time_point Let_From) const
    {
        const std::lock_guard<std::mutex> Hold(FMutex);
        for (const auto& [Had, Let] : FKept)
            if (Had <= Had_By && (!Let || *Let >= Let_From))
                return true;
        return false;
    }
    // Sleeps until At; false once stopped.
    bool Until(Clock::time_point At)
    {
        std::unique_lock<std::mutex> Hold(FMutex);
        return !FWake.wait_until(Hold, At, [this] { return FStop; });
    }
    void Keep()
    {
        for (const TSpan& Span : FSpans) {
            if (!Until(FStart + Span.From))
                return;
            const int Fd = ::open(FFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (Fd < 0 || ::flock(Fd, LOCK_EX) != 0) {
                ADD_FAILURE() << "the keeper could not lock the folder";
                return;
            }
            {
                const std::lock_guard<std::mutex> Hold(FMutex);
                FKept.push_back({Clock::now(), std::nullopt});
            }
            Until(FStart + Span.To);
            {
                const std::lock_guard<std::mutex> Hold(FMutex);
                FKept.back().second = Clock::now();
            }
            ::close(Fd);
        }
    }

    QByteArray FFolder;
    Clock::time_point FStart;
    std::vector<TSpan> FSpans;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    std::vector<std::pair<Clock::time_point, std::optional<Clock::time_point>>> FKept;
    std::thread FThread;
};

// The boxes the user saw: when each showed, what it said, and the moment
// the user answers Cancel (none: never).
struct TBoxes {
    struct TBox {
        Clock::time_point Shown;
        String Text;
    };
    std::vector<TBox> Shown;
    std::optional<Clock::time_point> Cancel_At;
    // When the user first answered Cancel.
    std::optional<Clock::time_point> Cancelled;
};

class TBoxView : public TConfiguration_Wait_View {
public:
    explicit TBoxView(TBoxes& Boxes) : FBoxes(Boxes) {}
    bool Go_On(milliseconds) override
    {
        if (!FBoxes.Cancel_At || Clock::now() < *FBoxes.Cancel_At)
            return true;
        // The user's answer: a box after it would be answered again.
        if (!FBoxes.Cancelled)
            FBoxes.Cancelled = Clock::now();
        return false;
    }

private:
    TBoxes& FBoxes;
};

enum class TTake { tkOpen, tkSave, tkSettle };

const char* Take_Name(TTake Take)
{
    switch (Take) {
    case TTake::tkOpen:
        return "open";
    case TTake::tkSave:
        return "save";
    case TTake::tkSettle:
        return "settle";
    }
    return "?";
}

// One take of the folder's turn within the action, as the user's work
// makes it, after Work_Before of other work.
struct TTurn {
    TTake Take;
    milliseconds Work_Before;
    // What came of it.
    Clock::time_point Began{}, Ended{};
    bool Had = false;
    bool Refused = false;
};

struct TRound {
    std::vector<TSpan> Spans;
    std::vector<TTurn> Turns;
    std::optional<milliseconds> Cancel_After;
    String Text() const
    {
        String S = QStringLiteral("kept:");
        for (const TSpan& Span : Spans)
            S += QStringLiteral(" %1-%2 ms").arg(Span.From.count()).arg(Span.To.count());
        S += QStringLiteral("; takes:");
        for (const TTurn& Turn : Turns)
            S += QStringLiteral(" %1 after %2 ms").arg(QLatin1String(Take_Name(Turn.Take))).arg(Turn.Work_Before.count());
        if (Cancel_After)
            S += QStringLiteral("; Cancel %1 ms after the click").arg(Cancel_After->count());
        return S;
    }
};

// Round Number: the folder kept from before the click past the bound;
// kept in short spans with gaps; kept from a moment after the click; in
// turn. Two to four takes, an open first now and then; Cancel in some, in
// every sixth from the fourth on, in none of the first.
TRound Draw_Round(std::mt19937& Random, int Number)
{
    const int Kind = Number % 3;
    const auto Uniform = [&Random](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    TRound Round;
    switch (Kind) {
    case 0:
        Round.Spans.push_back({milliseconds(0), milliseconds(Uniform(12000, 15000))});
        break;
    case 1: {
        int At = Uniform(0, 400);
        while (At < 13000) {
            const int Length = Uniform(300, 4000);
            Round.Spans.push_back({milliseconds(At), milliseconds(At + Length)});
            At += Length + Uniform(5, 600);
        }
        break;
    }
    default: {
        const int From = Uniform(100, 6000);
        Round.Spans.push_back({milliseconds(From), milliseconds(From + Uniform(500, 9000))});
        break;
    }
    }
    const int Takes = Uniform(2, 4);
    for (int I = 0; I < Takes; ++I) {
        const TTake Take = I == 0 && Uniform(0, 2) == 0 ? TTake::tkOpen
                                                        : (Uniform(0, 1) == 0 ? TTake::tkSave : TTake::tkSettle);
        Round.Turns.push_back({Take, milliseconds(Uniform(0, 300))});
    }
    const bool Cancel = Number % 6 == 3 || (Number % 6 != 0 && Uniform(0, 2) == 0);
    if (Cancel)
        Round.Cancel_After = milliseconds(Uniform(700, 9000));
    return Round;
}

// The seconds a box promises its wait ends within.
std::optional<int> Promised_Seconds(const String& Text)
{
    static const QRegularExpression Within(QStringLiteral("within (\\d+) seconds"));
    const QRegularExpressionMatch Match = Within.match(Text);
    if (!Match.hasMatch())
        return std::nullopt;
    return Match.captured(1).toInt();
}

long long Ms(Clock::duration Duration)
{
    return std::chrono::duration_cast<milliseconds>(Duration).count();
}

int Rounds()
{
    const int Asked = qEnvironmentVariableIntValue("CFG_STEP_ROUNDS");
    return Asked > 0 ? Asked : 6;
}

} // namespace

class ConfigurationStep : public ShellTest {
protected:
    void TearDown() override
    {
        Set_Configuration_Wait_Shower({});
        ShellTest::TearDown();
    }

    // The action of Round on Folder, its takes one after the other; each
    // take's outcome in Round.
    static void Run(TRound& Round, const String& Folder, const TBoxes& Boxes)
    {
        const TConfiguration_Step Step;
        for (TTurn& Turn : Round.Turns) {
            std::this_thread::sleep_for(Turn.Work_Before);
            Turn.Began = Clock::now();
            switch (Turn.Take) {
            case TTake::tkOpen: {
                const TConfiguration_Lock_Result Lock = Lock_Configuration(Folder, QStringLiteral("Alpha"));
                Turn.Had = Lock.Outcome == TConfiguration_Lock::clTaken;
                Turn.Refused = Lock.Outcome == TConfiguration_Lock::clHeld;
                break;
            }
            case TTake::tkSave:
                try {
                    const TConfiguration_Save Save(Folder);
                    Turn.Had = true;
                } catch (const EConfigurationHeld&) {
                    Turn.Refused = true;
                } catch (const EConfigurationWaitCancelled&) {
                }
                break;
            case TTake::tkSettle:
                Turn.Had = Run_Unless_Held_Elsewhere(Folder, [] {});
                Turn.Refused = !Turn.Had && !Boxes.Cancelled;
                break;
            }
            Turn.Ended = Clock::now();
        }
    }
};

// Over rounds drawn from the seed: the action ends within the bound of the
// click, however many takes and however the folder is kept; a take is
// refused only at the bound and while the folder is kept; a box shows only
// for a wait that lasted half a second, never after the bound, and its
// wait ends within the seconds it promises; kept from the click past the
// bound, one box for the whole action; once Cancel was answered, no take
// is had and no box shows. Before, each take waited ten seconds of its own
// with a box of its own, and Cancel gave up one take only.
TEST_F(ConfigurationStep, EveryTakeOfOneActionSharesOneWaitFromTheClick)
{
    const unsigned Seed = qEnvironmentVariableIsSet("CFG_STEP_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("CFG_STEP_SEED"))
                              : 162u;
    std::printf("seed %u, %d rounds (CFG_STEP_SEED, CFG_STEP_ROUNDS)\n", Seed, Rounds());
    std::mt19937 Random(Seed);
    int Kept_Throughout = 0;
    for (int R = 0; R < Rounds(); ++R) {
        TRound Round = Draw_Round(Random, R);
        const String Folder = Dir.path() + QStringLiteral("/PROJECTS/Alpha%1").arg(R);
        ASSERT_TRUE(ForceDirectories(Folder));
        SCOPED_TRACE(QStringLiteral("round %1: %2").arg(R).arg(Round.Text()).toStdString());
        std::printf("round %d: %s\n", R, qPrintable(Round.Text()));

        TBoxes Boxes;
        Set_Configuration_Wait_Shower([&Boxes](const String&, const String& Text) {
            Boxes.Shown.push_back({Clock::now(), Text});
            return std::make_unique<TBoxView>(Boxes);
        });
        TScheduledKeeper Keeper(Folder, Clock::now(), Round.Spans);
        // Kept from the start: the click comes once it is.
        if (Round.Spans.front().From.count() == 0)
            Keeper.Wait_Kept();
        const Clock::time_point Click = Clock::now();
        if (Round.Cancel_After)
            Boxes.Cancel_At = Click + *Round.Cancel_After;
        Run(Round, Folder, Boxes);
        const Clock::time_point Done = Clock::now();
        Keeper.Stop();
        Unlock_Configuration();

        EXPECT_LE(Done - Click, Bound + Slack) << "the action ended " << Ms(Done - Click) << " ms after the click";
        for (const TTurn& Turn : Round.Turns) {
            SCOPED_TRACE(std::string(Take_Name(Turn.Take)) + " from " + std::to_string(Ms(Turn.Began - Click)) +
                         " to " + std::to_string(Ms(Turn.Ended - Click)) + " ms after the click");
            if (Turn.Refused) {
                EXPECT_GE(Turn.Ended - Click, Bound) << "refused before the bound";
                EXPECT_TRUE(Keeper.Kept_Between(Turn.Ended - milliseconds(200), Turn.Ended))
                    << "refused while the folder was free";
            }
            if (Boxes.Cancelled && Turn.Began >= *Boxes.Cancelled)
                EXPECT_FALSE(Turn.Had) << "a take was had after the user gave the wait up";
        }
        for (const TBoxes::TBox& Box : Boxes.Shown) {
            SCOPED_TRACE("a box shown " + std::to_string(Ms(Box.Shown - Click)) + " ms after the click");
            EXPECT_LT(Box.Shown - Click, Bound) << "a box after the bound";
            if (Boxes.Cancelled)
                EXPECT_LE(Box.Shown, *Boxes.Cancelled) << "a box after Cancel";
            // The take it stands for: the one running as it showed.
            const TTurn* Waiting = nullptr;
            for (const TTurn& Turn : Round.Turns)
                if (Turn.Began <= Box.Shown && Box.Shown <= Turn.Ended)
                    Waiting = &Turn;
            ASSERT_TRUE(Waiting) << "no take was waiting";
            EXPECT_GE(Box.Shown - Waiting->Began, Box_After) << "shown before the wait lasted half a second";
            const std::optional<int> Promised = Promised_Seconds(Box.Text);
            ASSERT_TRUE(Promised) << Box.Text.toStdString();
            EXPECT_LE(Waiting->Ended - Box.Shown, std::chrono::seconds(*Promised) + Slack)
                << "it said the wait ends within " << *Promised << " seconds; it lasted "
                << Ms(Waiting->Ended - Box.Shown) << " ms more";
        }
        if (Keeper.Kept_Throughout(Click, Click + Bound) && !Boxes.Cancelled) {
            ++Kept_Throughout;
            EXPECT_EQ(1u, Boxes.Shown.size()) << "the folder kept throughout: boxes shown";
        }
    }
    EXPECT_GT(Kept_Throughout, 0) << "no round kept the folder from the click past the bound";
}

} // namespace configuration_step_test
