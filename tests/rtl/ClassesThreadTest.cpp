// Threads, events, and what other threads hand to the main thread:
// synchronized methods and sent messages.
// Suites: ClassesThread, SyncObjs, WindowsSendMessage.
#include "rtl/Classes.h"
#include "rtl/Controls.h"
#include "rtl/SyncObjs.h"

#include <QTest>
#include <QThread>

#include "common/ThreadWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

// Counts rounds until terminated; tells when it is freed.
class TCountingThread : public TThread {
public:
    // Freed is optional. The destructor bumps it, so a test can see when FreeOnTerminate or delete
    // freed the thread.
    explicit TCountingThread(std::atomic<int>* Freed = nullptr) : FFreed(Freed) {}
    ~TCountingThread() override
    {
        if (FFreed)
            ++*FFreed;
    }
    // Atomic, because the test reads it while Execute increments it on another thread.
    std::atomic<int> Rounds{0};

protected:
    void Execute() override
    {
        // Polls Terminated about once a millisecond, so Terminate ends the loop soon after.
        while (!Terminated()) {
            ++Rounds;
            QThread::msleep(1);
        }
    }

private:
    std::atomic<int>* FFreed;
};

// Runs a body on a thread of its own.
class TBodyThread : public TThread {
public:
    explicit TBodyThread(std::function<void()> Body) : FBody(std::move(Body)) {}

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};



// Records the messages it handles, and on which thread.
class TMessageProbe : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::vector<Cardinal> Messages;
    bool OnMainThread = false;

protected:
    // Handles only WM_USER + 1, answering WParam + LParam (40 + 2 = 42). It records whether it ran
    // on the main thread, and passes every other message to the base class.
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_USER + 1) {
            Messages.push_back(Message.Msg);
            OnMainThread = IsMainThread();
            Message.Result = LRESULT(Message.WParam + Message.LParam);
            return;
        }
        TWinControl::WndProc(Message);
    }
};

} // namespace

TEST(ClassesThread, ASuspendedThreadRunsFromStartUntilTerminated)
{
    TCountingThread T;
    // A new TThread starts suspended and has no thread id until Start.
    EXPECT_TRUE(T.Suspended());
    QThread::msleep(20);
    EXPECT_EQ(T.Rounds.load(), 0);
    EXPECT_EQ(T.ThreadID(), 0u);
    T.Start();
    EXPECT_FALSE(T.Suspended());
    ASSERT_TRUE(QTest::qWaitFor([&] { return T.Rounds.load() > 0; }, 5000));
    EXPECT_NE(T.ThreadID(), TThreadID(::gettid()));
    EXPECT_TRUE(ThreadListed(T.ThreadID()));
    EXPECT_FALSE(T.Finished());
    T.Terminate();
    EXPECT_TRUE(T.Terminated());
    T.WaitFor();
    EXPECT_TRUE(T.Finished());
    EXPECT_TRUE(ThreadGone(T.ThreadID()));
}

TEST(ClassesThread, FreeOnTerminateFreesTheObjectWhenExecuteEnds)
{
    std::atomic<int> Freed{0};
    auto* T = new TCountingThread(&Freed);
    // The test never deletes T; the freed counter is the only sign that the thread freed itself.
    T->SetFreeOnTerminate(true);
    T->Start();
    T->Terminate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Freed.load() == 1; }, 5000));
}

TEST(ClassesThread, FreeingARunningThreadTerminatesItAndWaits)
{
    std::atomic<int> Freed{0};
    auto* T = new TCountingThread(&Freed);
    T->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return T->Rounds.load() > 0; }, 5000));
    const TThreadID Id = T->ThreadID();
    delete T;
    // Freed is already 1 when delete returns, so the destructor terminated the thread and waited
    // for it.
    EXPECT_EQ(Freed.load(), 1);
    EXPECT_TRUE(ThreadGone(Id));

    TCountingThread NeverStarted;
    NeverStarted.WaitFor(); // returns at once
    EXPECT_FALSE(NeverStarted.Finished());
}

TEST(ClassesThread, AnExceptionOutOfExecuteEndsTheThread)
{
    // An exception escaping Execute still lets the thread finish, so WaitFor returns.
    TBodyThread T([] { throw EConvertError("broken"); });
    T.Start();
    T.WaitFor();
    EXPECT_TRUE(T.Finished());
}

TEST(SyncObjs, ManualResetStaysSetAutomaticResetLetsOneWaiterThrough)
{
    TEvent Manual(nullptr, true, false);
    // A manual-reset event stays signaled across waits until ResetEvent. An automatic one lets a
    // single wait through and then resets.
    EXPECT_EQ(Manual.WaitFor(0), wrTimeout);
    Manual.SetEvent();
    EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
    EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
    Manual.ResetEvent();
    EXPECT_EQ(Manual.WaitFor(10), wrTimeout);

    TEvent Automatic(nullptr, false, true, "Named");
    EXPECT_EQ(Automatic.Name(), "Named");
    EXPECT_EQ(Automatic.WaitFor(0), wrSignaled);
    EXPECT_EQ(Automatic.WaitFor(0), wrTimeout);
}

TEST(SyncObjs, AWaiterWakesWhenAnotherThreadSetsTheEvent)
{
    TEvent Event;
    std::thread Setter([&Event] {
        QThread::msleep(20);
        Event.SetEvent();
    });
    EXPECT_EQ(Event.WaitFor(INFINITE), wrSignaled);
    Setter.join();
}

TEST(ClassesThread, SynchronizeRunsOnTheMainThreadAndCarriesExceptionsBack)
{
    std::atomic<bool> RanOnMain{false};
    String Caught;
    TBodyThread T([&] {
        // Synchronize blocks the worker until the main thread has run the callable. An exception
        // raised there is rethrown in the worker.
        TThread::Synchronize([&] { RanOnMain = IsMainThread(); });
        try {
            TThread::Synchronize([] { throw EConvertError("raised on the main thread"); });
        } catch (const EConvertError& E) {
            Caught = E.Message();
        }
    });
    T.Start();
    // The main thread must run the queued calls while it waits; otherwise the worker would block
    // on Synchronize forever.
    T.WaitFor(); // runs the synchronized methods while it waits
    EXPECT_TRUE(RanOnMain.load());
    EXPECT_EQ(Caught, "raised on the main thread");

    bool Direct = false;
    TThread::Synchronize([&] { Direct = true; });
    EXPECT_TRUE(Direct) << "on the main thread it runs at once";
}

TEST(WindowsSendMessage, FromAnotherThreadTheHandlerRunsOnTheMainThread)
{
    TMessageProbe Probe(nullptr);
    const HWND Wnd = Probe.Handle();
    std::atomic<LRESULT> Result{0};
    // Delivered by the event loop ...
    TBodyThread ByLoop([&] { Result = SendMessage(Wnd, WM_USER + 1, 40, 2); });
    ByLoop.Start();
    // qWaitFor spins the main event loop, which delivers the sent message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ByLoop.Finished(); }, 5000));
    ByLoop.WaitFor();
    EXPECT_EQ(Result.load(), 42);
    EXPECT_TRUE(Probe.OnMainThread);
    // ... or while the main thread waits for the sender.
    TBodyThread ByWait([&] { Result = SendMessage(Wnd, WM_USER + 1, 1, 2); });
    ByWait.Start();
    ByWait.WaitFor();
    EXPECT_EQ(Result.load(), 3);
    EXPECT_EQ(Probe.Messages.size(), 2u);
}

TEST(WindowsSendMessage, AWindowGoneBeforeDeliveryGetsNothing)
{
    auto* Probe = new TMessageProbe(nullptr);
    const HWND Wnd = Probe->Handle();
    delete Probe;
    // Starting at -1 shows that SendMessage did return, and returned 0, for a window that no
    // longer exists.
    std::atomic<LRESULT> Result{-1};
    TBodyThread Sender([&] { Result = SendMessage(Wnd, WM_USER + 1, 40, 2); });
    Sender.Start();
    Sender.WaitFor();
    EXPECT_EQ(Result.load(), 0);
}
