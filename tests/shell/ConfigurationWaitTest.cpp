// What the user sees while a save or an open waits for the configuration's
// folder that another program keeps (`flock DIR cmd`), and what a refused
// save or open says of the user's work: driven by clicks and keys on the
// shown windows, the wait box answered as the user answers it.
// Suites: ConfigurationWait; LockRefusals.
#include "LockedConfigurationFixture.h"

#include "iolink/IOLinkWindowTestSupport.h"
#include "iolink/UBoot.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "iolink/USaveBincc.h"
#include "protocols/UTable_Windows.h"
#include "protocols/tables/UTable_Form.h"
#include "common/OtherUser.h"
#include "common/ShortLockWait.h"
#include "shell/UParGen.h"
#include "shellcore/EnglishTexts.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace configuration_wait_test {

using namespace locked_configuration;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// The program's bound, which the cases whose waits are given up keep, and
// the one the cases that wait it out set in its place: each check of the
// bound, and the seconds the texts say, follow the bound set.
constexpr std::chrono::seconds Real_Bound{10};
constexpr std::chrono::seconds Short_Bound{3};
// The box shows after half a second of waiting: this leaves the rest for a
// loaded machine.
constexpr milliseconds Shown_Within_Of_The_Wait{1000};

enum class TAnswer { waClick, waEscape, waNone };

// When the folder itself was opened, as the kernel reports it (inotify),
// each report timed as it comes on a thread of its own: the witness of when
// a wait for the folder's own lock began, which needs the folder open. The
// program's work before the wait (building images, reading descriptions)
// opens files in it, which do not count.
class TFolderOpens {
public:
    explicit TFolderOpens(const String& Folder) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (FFd >= 0 && inotify_add_watch(FFd, QFile::encodeName(Folder).constData(), IN_OPEN) >= 0)
            FThread = std::thread([this] { Listen(); });
    }
    ~TFolderOpens()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FFd >= 0)
            ::close(FFd);
    }
    TFolderOpens(const TFolderOpens&) = delete;
    TFolderOpens& operator=(const TFolderOpens&) = delete;
    bool Watching() const { return FThread.joinable(); }
    // The last open of the folder from From up to To.
    std::optional<Clock::time_point> LastBetween(Clock::time_point From, Clock::time_point To) const
    {
        const std::lock_guard<std::mutex> Hold(FMutex);
        std::optional<Clock::time_point> Last;
        for (const Clock::time_point At : FOpens)
            if (At >= From && At <= To)
                Last = At;
        return Last;
    }

private:
    void Listen()
    {
        alignas(inotify_event) char Buffer[4096];
        pollfd Ready{FFd, POLLIN, 0};
        while (!FStop) {
            if (::poll(&Ready, 1, 10) <= 0)
                continue;
            const Clock::time_point At = Clock::now();
            const ssize_t Got = ::read(FFd, Buffer, sizeof Buffer);
            for (ssize_t Offset = 0; Offset < Got;) {
                const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + Offset);
                // No name: the watched folder itself, not a file in it.
                if ((Event->mask & IN_OPEN) && Event->len == 0) {
                    const std::lock_guard<std::mutex> Hold(FMutex);
                    FOpens.push_back(At);
                }
                Offset += ssize_t(sizeof(inotify_event) + Event->len);
            }
        }
    }

    int FFd;
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    std::vector<Clock::time_point> FOpens;
    std::thread FThread;
};

// Counts the paints of a window and the controls in it.
class TPaintCount : public QObject {
public:
    explicit TPaintCount(QWidget* Window) : FWindow(Window) { qApp->installEventFilter(this); }
    ~TPaintCount() override { qApp->removeEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && Object->isWidgetType() &&
            static_cast<QWidget*>(Object)->window() == FWindow)
            ++Paints;
        return false;
    }

private:
    QWidget* FWindow;
};

// The wait box as the user sees it while a click's work waits, answered
// by a click on its Cancel, by Escape, or not at all. Behind: a window the
// box stands over, asked to repaint once the box shows.
class TWaitWatch {
public:
    // Folder: the configuration's folder whose lock the click waits for,
    // for the wait's start as the kernel saw it.
    TWaitWatch(TAnswer Answer, QWidget* Behind, const String& Folder)
        : FAnswer(Answer), FBehind(Behind), FPaints(Behind), FOpens(Folder)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
        FTimer.start(5);
    }
    // Runs Click, the user's click whose work waits; the time it took.
    milliseconds Around(const std::function<void()>& Click)
    {
        Clicked = Clock::now();
        Click();
        FTimer.stop();
        return std::chrono::duration_cast<milliseconds>(Clock::now() - Clicked);
    }
    // How long after the click the box showed.
    std::optional<milliseconds> Shown_After() const
    {
        if (!Seen)
            return std::nullopt;
        return std::chrono::duration_cast<milliseconds>(*Seen - Clicked);
    }
    // How long after the last open of the folder before it the box showed
    // (from the click on, so an open before the click never counts).
    std::optional<milliseconds> Shown_After_Wait_Began() const
    {
        const std::optional<Clock::time_point> Began = Seen ? FOpens.LastBetween(Clicked, *Seen) : std::nullopt;
        if (!Began)
            return std::nullopt;
        return std::chrono::duration_cast<milliseconds>(*Seen - *Began);
    }
    bool Watches_Folder() const { return FOpens.Watching(); }
    // Whether the window behind painted while the box showed.
    bool Behind_Painted() const { return FPaints.Paints > FPaints_When_Seen; }

    Clock::time_point Clicked;
    std::optional<Clock::time_point> Seen;
    QString Caption, Text, Cancel;
    bool Answered = false;

private:
    void Look()
    {
        auto* Box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!Box || Answered)
            return;
        auto* Button = Box->findChild<QPushButton*>();
        if (!Seen) {
            Seen = Clock::now();
            Caption = Box->windowTitle();
            Text = Box->labelText();
            Cancel = Button ? Button->text() : QString();
            FPaints_When_Seen = FPaints.Paints;
            for (QWidget* Control : FBehind->findChildren<QWidget*>())
                Control->update();
            FBehind->update();
            return;
        }
        // Answered once the window behind had the chance to paint.
        if (!Behind_Painted())
            return;
        if (FAnswer == TAnswer::waClick && Button) {
            QTest::mouseClick(Button, Qt::LeftButton);
            Answered = true;
        } else if (FAnswer == TAnswer::waEscape) {
            QTest::keyClick(Box, Qt::Key_Escape);
            Answered = true;
        }
    }

    TAnswer FAnswer;
    QWidget* FBehind;
    TPaintCount FPaints;
    TFolderOpens FOpens;
    int FPaints_When_Seen = 0;
    QTimer FTimer;
};

// The wait boxes shown, each as it is shown: the user sees one box per show.
class TBoxCount : public QObject {
public:
    TBoxCount() { qApp->installEventFilter(this); }
    ~TBoxCount() override { qApp->removeEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(Object))
            ++Shown;
        return false;
    }
};

// The update dialog, closed as soon as it shows, and whether it did: a
// dialog shown would wait for the user.
class TUpdateDialogCloser {
public:
    TUpdateDialogCloser()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FBoot->Modal()) {
                Shown = true;
                FBoot->SetModalResult(mrCancel);
            }
        });
        FTimer.start(5);
    }
    bool Shown = false;

private:
    QTimer FTimer;
};

// When the first box of a kind (an error, a question) showed, each box
// still told to the fixture's witness (no box while a folder's turn is
// held) as it shows.
class TBoxClock {
public:
    TBoxClock(TScriptedDialogService& Dialogs, TMsgDlgType Kind) : FDialogs(Dialogs), FWitness(Dialogs.OnBox)
    {
        FDialogs.OnBox = [this, Kind](const TMessageBoxRequest& Box) {
            FWitness(Box);
            if (Box.DlgType == Kind && !At)
                At = Clock::now();
        };
    }
    ~TBoxClock() { FDialogs.OnBox = FWitness; }
    TBoxClock(const TBoxClock&) = delete;
    TBoxClock& operator=(const TBoxClock&) = delete;
    std::optional<Clock::time_point> At;

private:
    TScriptedDialogService& FDialogs;
    std::function<void(const TMessageBoxRequest&)> FWitness;
};

// Every entry below Folder and the folder itself, by path, as the kernel
// tells it (identity, kind and mode, owner, group, links, size, times of
// change) with a file's bytes: what any write, even one put back, changes.
QMap<QString, QByteArray> TreeLook(const String& Folder)
{
    QMap<QString, QByteArray> Look;
    QStringList Paths{Folder};
    QDirIterator It(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (It.hasNext())
        Paths << It.next();
    for (const QString& Path : Paths) {
        struct stat St {};
        if (::lstat(QFile::encodeName(Path).constData(), &St) != 0) {
            Look.insert(Path, "gone");
            continue;
        }
        QByteArray Entry;
        for (const long long Field :
             {(long long)St.st_dev, (long long)St.st_ino, (long long)St.st_mode, (long long)St.st_uid,
              (long long)St.st_gid, (long long)St.st_nlink, (long long)St.st_size, (long long)St.st_mtim.tv_sec,
              (long long)St.st_mtim.tv_nsec, (long long)St.st_ctim.tv_sec, (long long)St.st_ctim.tv_nsec})
            Entry += QByteArray::number(Field) + ' ';
        if (S_ISREG(St.st_mode))
            Entry += ReadBytes(Path);
        Look.insert(Path, Entry);
    }
    return Look;
}

// The keeper named as the kernel's table of locks names flock(1).
String Keeper_Named(const TFolderKeeper& Keeper)
{
    return EnglishFormat(Configuration_Keeper_Text, {QString::number(Keeper.Process()), QStringLiteral("flock")});
}

String Canonical(const String& Folder)
{
    return QFileInfo(Folder).canonicalFilePath();
}

} // namespace

// The configuration "Alpha" opened at the start, with a language file made
// for texts that kept 62 and 208 to 223 blank (so the wait and the
// refusals must show the English texts).
class ConfigurationWait : public LockedConfigurationTest {
protected:
    void StartWithAlpha()
    {
        MakeConfiguration(QStringLiteral("Alpha"), LockStates().front());
        MakeConfiguration(QStringLiteral("Beta"), LockStates().front());
        ChooseOldLanguageFile(QStringLiteral("Alpha"));
        Start();
        Main->Show();
        ASSERT_EQ(QStringLiteral("Inizio"), Lang.Strings(0)) << "the language file is not in use";
        ASSERT_EQ(Projects(QStringLiteral("Alpha")), Path_Project);
    }
    // The program waits Short_Bound from now on.
    void ShortenTheWait()
    {
        Short.emplace(Short_Bound);
        Bound = Short_Bound;
    }
    // The seconds the texts say the wait lasts at most.
    String Bound_Said() const { return QString::number(Bound_Seconds()); }
    int Bound_Seconds() const { return int(std::chrono::duration_cast<std::chrono::seconds>(Bound).count()); }
    // The wait as the user saw it: shown within Within of the click and
    // within a second of the folder's last open before it (the wait's
    // start, whatever work came before), over a window that went on painting, naming the configuration and the
    // program that keeps its folder, with Cancel.
    void ExpectWaitShown(const TWaitWatch& Watch, const String& Name, const TFolderKeeper& Keeper,
                         milliseconds Within = milliseconds(1000))
    {
        ASSERT_TRUE(Watch.Shown_After()) << "no wait box showed";
        EXPECT_LT(*Watch.Shown_After(), Within) << Watch.Shown_After()->count() << " ms";
        ASSERT_TRUE(Watch.Watches_Folder()) << "the folder's opens cannot be watched";
        const std::optional<milliseconds> After_Wait = Watch.Shown_After_Wait_Began();
        ASSERT_TRUE(After_Wait) << "the folder was not opened between the click and the box";
        std::printf("the wait box for %s showed %lld ms after the wait began, %lld ms after the click\n",
                    qPrintable(Name), static_cast<long long>(After_Wait->count()),
                    static_cast<long long>(Watch.Shown_After()->count()));
        EXPECT_LT(*After_Wait, Shown_Within_Of_The_Wait) << After_Wait->count() << " ms after the wait began";
        EXPECT_TRUE(Watch.Behind_Painted()) << "the window behind the wait did not paint";
        EXPECT_EQ(EnglishFormat(Configuration_Wait_Text, {Name, Keeper_Named(Keeper), Bound_Said()}), Watch.Text)
            << Watch.Text.toStdString();
        EXPECT_EQ(EnglishText(Configuration_Wait_Caption), Watch.Caption);
        EXPECT_EQ(EnglishText(Configuration_Wait_Cancel), Watch.Cancel);
    }
    // A refusal at the wait's bound from the click Watch saw (What: the
    // click's step, for the log), not before it.
    void ExpectRefusedAtTheBound(const TWaitWatch& Watch, const TBoxClock& Refusal, const char* What)
    {
        ASSERT_TRUE(Refusal.At) << "no refusal";
        const auto Refused_After = std::chrono::duration_cast<milliseconds>(*Refusal.At - Watch.Clicked);
        std::printf("%s: the wait box showed %lld ms after the click, the refusal %lld ms after it\n", What,
                    static_cast<long long>(Watch.Shown_After().value_or(milliseconds(-1)).count()),
                    static_cast<long long>(Refused_After.count()));
        EXPECT_GE(Refused_After, Bound);
        EXPECT_LT(Refused_After, Bound + milliseconds(1000)) << Refused_After.count() << " ms";
    }

    // The bound the program waits.
    milliseconds Bound = Real_Bound;

private:
    std::optional<TShortLockWait> Short;
};

// Set Communication's OK while another program keeps the configuration's
// folder 30 s (flock): the wait box shows within a second of the click
// while the window behind paints; Cancel ends the wait at once, with no
// box, the entry kept and nothing written. Without Cancel the refusal comes
// at the bound (shortened to 3 s; measured from the click, and not before),
// saying the changes were not saved, that the entries are still in the
// window and who keeps the folder, and the window stays open with the
// entry. Once the hold ends, OK saves. Before, the click froze every window
// for the whole wait (16 s under load) and then blamed another copy of the
// program.
TEST_F(ConfigurationWait, SetCommunicationsOkShowsTheWaitCancelKeepsTheEntryTheRefusalSaysNothingWasSaved)
{
    StartWithAlpha();
    ShortenTheWait();
    const QByteArray Before = ReadBytes(File_ParGen);
    bool Saved = false;
    const auto Open = OnModal(FParGen, [&] {
        FParGen->E_EtherNetIP_IP4->SetText(QStringLiteral("77"));
        TFolderKeeper Keeper(Path_Project, 30);
        ASSERT_TRUE(Keeper.Keeps());

        TWaitWatch Cancelled(TAnswer::waClick, FParGen->Handle(), Path_Project);
        const milliseconds Took = Cancelled.Around([] { Click(FParGen->Btn_OK); });
        ExpectWaitShown(Cancelled, QStringLiteral("Alpha"), Keeper);
        EXPECT_TRUE(Cancelled.Answered);
        EXPECT_LT(Took, Bound / 2) << Took.count() << " ms";
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
        EXPECT_EQ(mrNone, FParGen->ModalResult());
        EXPECT_EQ(QStringLiteral("77"), FParGen->E_EtherNetIP_IP4->Text());
        EXPECT_EQ(Before, ReadBytes(File_ParGen));

        const TBoxClock Refusal(*Dialogs, mtError);
        TWaitWatch Waited(TAnswer::waNone, FParGen->Handle(), Path_Project);
        Waited.Around([] { Click(FParGen->Btn_OK); });
        ExpectWaitShown(Waited, QStringLiteral("Alpha"), Keeper);
        ExpectRefusedAtTheBound(Waited, Refusal, "Set Communication");
        EXPECT_EQ(QStringList{EnglishFormat(Configuration_Busy_Save_Text,
                                            {QStringLiteral("Alpha"), Keeper_Named(Keeper), Canonical(Path_Project),
                                             Bound_Said()})},
                  Errors());
        EXPECT_EQ(mrNone, FParGen->ModalResult());
        EXPECT_EQ(QStringLiteral("77"), FParGen->E_EtherNetIP_IP4->Text());
        EXPECT_EQ(Before, ReadBytes(File_ParGen));

        // The hold over: OK saves.
        Keeper.End();
        Dialogs->Boxes.clear();
        Click(FParGen->Btn_OK);
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
        Saved = FParGen->ModalResult() == mrOk;
    });
    Click(Main->Btn_Prm_Gen);
    EXPECT_FALSE(*Open);
    EXPECT_TRUE(Saved);
    EXPECT_TRUE(ReadBytes(File_ParGen).contains("<EtherNetIP_IP4>77</EtherNetIP_IP4>")) << ReadBytes(File_ParGen).constData();
}

// The other waits the user starts, each shown while it waits (after the
// work before it: the update step builds its images first) and given up
// from its box by a click on Cancel or by Escape: the
// IO-Link window's OK keeps the description inserted, a table window's OK
// its rows, neither writes; the update step builds no images and shows no
// update dialog; the open of a configuration whose folder is kept leaves
// the one open as it is. No box follows a wait given up. At the program's
// own bound: each box says 10 seconds.
TEST_F(ConfigurationWait, EveryWaitTheUserStartsCanBeGivenUpKeepingWhatWasThere)
{
    StartWithAlpha();
    const QMap<QString, QByteArray> Before = FilesOf(Path_Project);
    const String Alpha = QStringLiteral("Alpha");

    Dialogs->Boxes.clear();
    OnModal(FIO_Link_Set_Access, [&] {
        iolinkwindow_test::ChooseInCatalog(Sensor);
        iolinkwindow_test::ClickCell(FIO_Link_Set_Access->ECG_IODD, TFIO_Link_Set_Access::colVendor, 1, true);
        const TFolderKeeper Keeper(Path_Project, 30);
        TWaitWatch Watch(TAnswer::waEscape, FIO_Link_Set_Access->Handle(), Path_Project);
        Watch.Around([] { Click(FIO_Link_Set_Access->Btn_OK); });
        ExpectWaitShown(Watch, Alpha, Keeper, Bound);
        EXPECT_EQ(mrNone, FIO_Link_Set_Access->ModalResult());
        EXPECT_EQ(Sensor, FIO_Link_Set_Access->ECG_IODD->Cells(TFIO_Link_Set_Access::colFileName, 1));
    });
    Click(Main->Btn_IOLink_Set_Access);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(File_IOLink_SetAccess));

    TTable_Form* Table = Table_Window_Kinds().front().Window();
    OnModal(Table, [&] {
        const TFolderKeeper Keeper(Path_Project, 30);
        TWaitWatch Watch(TAnswer::waClick, Table->Handle(), Path_Project);
        Watch.Around([Table] { Click(Table->Btn_OK); });
        ExpectWaitShown(Watch, Alpha, Keeper, Bound);
        EXPECT_EQ(mrNone, Table->ModalResult());
    });
    Table->ShowModal();
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();

    {
        const TFolderKeeper Keeper(Path_Project, 30);
        const TUpdateDialogCloser Update;
        TWaitWatch Watch(TAnswer::waClick, Main->Handle(), Path_Project);
        Watch.Around([this] { Click(Main->Btn_CreateBin); });
        ExpectWaitShown(Watch, Alpha, Keeper, Bound);
        EXPECT_FALSE(Update.Shown) << "the update dialog showed";
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
    EXPECT_EQ(Before, FilesOf(Path_Project)) << "a wait given up wrote";

    {
        const TFolderKeeper Keeper(Projects(QStringLiteral("Beta")), 30);
        TWaitWatch Watch(TAnswer::waEscape, Main->Handle(), Projects(QStringLiteral("Beta")));
        Watch.Around([this] { OpenRow(1); });
        ExpectWaitShown(Watch, QStringLiteral("Beta"), Keeper, Bound);
    }
    EXPECT_EQ(Alpha, Name_Project);
    EXPECT_EQ(Projects(Alpha), Path_Project);
    EXPECT_EQ(Alpha, Main->L_Name_Conf_L2->Caption());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// Opening again the configuration this copy has open, while another
// program keeps its folder past the wait: one wait box, then the refusal
// saying who keeps the folder; the configuration stays open as it was.
// Before, the wait ended with no word at all. The wait shortened to 3 s.
TEST_F(ConfigurationWait, OpeningTheOpenConfigurationAgainSaysWhyItStopped)
{
    StartWithAlpha();
    ShortenTheWait();
    const String Alpha = QStringLiteral("Alpha");
    Dialogs->Boxes.clear();
    const TFolderKeeper Keeper(Path_Project, 30);
    ASSERT_TRUE(Keeper.Keeps());
    const TBoxCount Boxes;
    const TBoxClock Refusal(*Dialogs, mtError);
    TWaitWatch Watch(TAnswer::waNone, Main->Handle(), Path_Project);
    Watch.Around([this] { OpenRow(0); });
    ExpectWaitShown(Watch, Alpha, Keeper);
    EXPECT_EQ(1, Boxes.Shown) << "wait boxes shown";
    ExpectRefusedAtTheBound(Watch, Refusal, "the open again");
    EXPECT_EQ(QStringList{EnglishFormat(Configuration_Busy_Text, {Alpha, Keeper_Named(Keeper), Canonical(Path_Project),
                                                                  Bound_Said()})},
              Errors());
    EXPECT_EQ(Projects(Alpha), Path_Project);
    EXPECT_EQ(Alpha, Main->L_Name_Conf_L2->Caption());
}

// The update step in a configuration whose IO-Link file names a device, so
// that the step takes the folder's turn for each of its reads of the
// configuration and for the images, while another program keeps the folder
// 30 s (flock): one wait box, shown within a second of the click. Left
// alone, the refusal comes within a second of the bound after the click
// (not before the bound, shortened to 3 s), saying that the images were
// not written and the update not started, that the images and the
// configuration are unchanged, who keeps the folder, and to start the
// update again once that program is done; given up by Cancel or Escape, the step ends there and nothing more
// shows. Either way no update dialog, and every file and folder of the
// configuration is as it was, bytes and status. Before, the step waited
// three times 10 s, a box each promising 10 seconds, and was refused after
// 30 s in words for a window with entries ("click OK here again"); Cancel
// gave up one of the three waits.
TEST_F(ConfigurationWait, TheUpdateStepWaitsOnceFromTheClickAndSaysWhatItLeftUndone)
{
    StartWithAlpha();
    ShortenTheWait();
    const String Alpha = QStringLiteral("Alpha");
    OnModal(FIO_Link_Set_Access, [] {
        iolinkwindow_test::ChooseInCatalog(Sensor);
        iolinkwindow_test::ClickCell(FIO_Link_Set_Access->ECG_IODD, TFIO_Link_Set_Access::colVendor, 1, true);
        Click(FIO_Link_Set_Access->Btn_OK);
    });
    Click(Main->Btn_IOLink_Set_Access);
    ASSERT_TRUE(PortDescriptions(File_IOLink_SetAccess).contains(Sensor));
    {
        // The images of an update while the folder was free.
        const TUpdateDialogCloser Update;
        Click(Main->Btn_CreateBin);
        ASSERT_TRUE(Update.Shown) << Errors().join(u'\n').toStdString();
    }
    ASSERT_TRUE(QFile::exists(Bin_Image_File("bank1.bin")));
    ASSERT_TRUE(QFile::exists(Bin_Image_File("bank2.bin")));

    for (const TAnswer Answer : {TAnswer::waNone, TAnswer::waClick, TAnswer::waEscape}) {
        SCOPED_TRACE(Answer == TAnswer::waNone ? "left alone" : Answer == TAnswer::waClick ? "Cancel" : "Escape");
        Dialogs->Boxes.clear();
        const QMap<QString, QByteArray> Before = TreeLook(Path_Project);
        const TFolderKeeper Keeper(Path_Project, 30);
        ASSERT_TRUE(Keeper.Keeps());
        const TUpdateDialogCloser Update;
        const TBoxCount Boxes;
        const TBoxClock Refusal(*Dialogs, mtError);
        TWaitWatch Watch(Answer, Main->Handle(), Path_Project);
        const milliseconds Took = Watch.Around([this] { Click(Main->Btn_CreateBin); });

        ExpectWaitShown(Watch, Alpha, Keeper);
        EXPECT_EQ(1, Boxes.Shown) << "wait boxes shown";
        EXPECT_FALSE(Update.Shown) << "the update dialog showed";
        EXPECT_EQ(Before, TreeLook(Path_Project)) << "the configuration changed";
        if (Answer != TAnswer::waNone) {
            EXPECT_TRUE(Watch.Answered);
            EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
            EXPECT_LT(Took, Bound / 2) << Took.count() << " ms";
            continue;
        }
        ExpectRefusedAtTheBound(Watch, Refusal, "the update step");
        EXPECT_EQ(QStringList{EnglishFormat(Configuration_Busy_Update_Text,
                                            {Alpha, Keeper_Named(Keeper), Canonical(Path_Project),
                                             Bound_Said()})},
                  Errors());
        // What the user reads: what was not done, that nothing changed, what
        // to do; nothing of a window with entries.
        const String Said = Errors().value(0);
        for (const char* Words : {"images", "not written", "update was not started", "unchanged", "update again"})
            EXPECT_TRUE(Said.contains(QLatin1String(Words))) << Words << " not in: " << Said.toStdString();
        for (const char* Words : {"OK", "window", "entered"})
            EXPECT_FALSE(Said.contains(QLatin1String(Words))) << Words << " in: " << Said.toStdString();
    }
}

// The update step asks before it leaves out a port beyond the gateway's
// variant. Its answer is a click of the user's: the wait after it counts
// from the answer, not from the first click. The folder kept 2 s past the
// bound (shortened to 3 s) from the click: the check's wait ends at the
// bound, the question follows, and once answered Yes the step waits again,
// one box, until the keeper lets go, then writes the images and shows the
// update dialog, with no error.
TEST_F(ConfigurationWait, TheUpdateStepWaitsAgainFromTheAnswerToItsQuestion)
{
    StartWithAlpha();
    ShortenTheWait();
    WriteBytes(File_ParGen, "<ParGen><IOLink_SelectDevice>GV52303-A1-4A</IOLink_SelectDevice></ParGen>");
    OnModal(FIO_Link_Set_Access, [] {
        iolinkwindow_test::ChooseInCatalog(Sensor);
        iolinkwindow_test::ClickCell(FIO_Link_Set_Access->ECG_IODD, TFIO_Link_Set_Access::colVendor, 3, true);
        Click(FIO_Link_Set_Access->Btn_OK);
    });
    Click(Main->Btn_IOLink_Set_Access);
    ASSERT_EQ(3, PortDescriptions(File_IOLink_SetAccess).indexOf(Sensor) + 1);
    // Two ports now: the device on the third would be left out.
    WriteBytes(File_ParGen, "<ParGen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice></ParGen>");

    Dialogs->Boxes.clear();
    Dialogs->BoxAnswers = {mrYes};
    const TBoxClock Asked(*Dialogs, mtConfirmation);
    const TFolderKeeper Keeper(Path_Project, Bound_Seconds() + 2);
    ASSERT_TRUE(Keeper.Keeps());
    const TUpdateDialogCloser Update;
    const TBoxCount Boxes;
    TWaitWatch Watch(TAnswer::waNone, Main->Handle(), Path_Project);
    Watch.Around([this] { Click(Main->Btn_CreateBin); });

    ASSERT_TRUE(Asked.At) << "no question";
    std::printf("the question %lld ms after the click\n",
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(*Asked.At - Watch.Clicked).count()));
    EXPECT_GE(*Asked.At - Watch.Clicked, Bound);
    EXPECT_EQ(2, Boxes.Shown) << "wait boxes: one before the question, one after the answer";
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_TRUE(Update.Shown) << "the update dialog did not show";
}

// A lock file this user may not read (its own after a restore with mode
// 000, or another user's) counts as held; the refusal names the file and
// its owner and says it cannot be read: for Set Communication's OK, saying
// the changes were not saved and are still in the window, for the update
// step, saying its images were not written, and for the open
// of another configuration with such a file, leaving the one open. Before,
// both said "another copy of the program (process ?, ?, on the computer ?)".
using LockRefusals = LockedConfigurationTest;

TEST_F(LockRefusals, AnUnreadableLockFileIsNamedWithItsOwner)
{
    // Root reads files of mode 000.
    if (::geteuid() == 0)
        return testuser::RunCaseAsOtherUser();
    QProcess Id;
    Id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(Id.waitForFinished(30000));
    const String User = QString::fromLocal8Bit(Id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(User.isEmpty());
    MakeConfiguration(QStringLiteral("Beta"), LockStates().front());
    OpenAlpha();
    ASSERT_EQ(QStringLiteral("Alpha"), Name_Project);
    const auto Unreadable = [](const String& Lock) {
        QFile::remove(Lock);
        WriteBytes(Lock, "restored\n");
        ASSERT_TRUE(QFile::setPermissions(Lock, {}));
    };
    Unreadable(LockOf(QStringLiteral("Alpha")));
    Unreadable(LockOf(QStringLiteral("Beta")));
    QFile Probe(LockOf(QStringLiteral("Beta")));
    if (Probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files of mode 000";

    Dialogs->Boxes.clear();
    const auto Open = OnModal(FParGen, [] {
        FParGen->E_EtherNetIP_IP4->SetText(QStringLiteral("77"));
        Click(FParGen->Btn_OK);
        EXPECT_EQ(QStringLiteral("77"), FParGen->E_EtherNetIP_IP4->Text());
    });
    Click(Main->Btn_Prm_Gen);
    EXPECT_TRUE(*Open);
    EXPECT_EQ(QStringList{EnglishFormat(Configuration_Unreadable_Save_Text,
                                        {QStringLiteral("Alpha"), Canonical(Projects(QStringLiteral("Alpha"))) +
                                                                      QStringLiteral("/.configuration.lock"),
                                         User})},
              Errors());

    // The update step: its images not written.
    Dialogs->Boxes.clear();
    Click(Main->Btn_CreateBin);
    EXPECT_EQ(QStringList{EnglishFormat(Configuration_Unreadable_Update_Text,
                                        {QStringLiteral("Alpha"), Canonical(Projects(QStringLiteral("Alpha"))) +
                                                                      QStringLiteral("/.configuration.lock"),
                                         User})},
              Errors());

    Dialogs->Boxes.clear();
    OpenRow(1);
    EXPECT_EQ(QStringLiteral("Alpha"), Name_Project);
    EXPECT_EQ(QStringList{EnglishFormat(Configuration_Unreadable_Text,
                                        {QStringLiteral("Beta"), Canonical(Projects(QStringLiteral("Beta"))) +
                                                                     QStringLiteral("/.configuration.lock"),
                                         User})},
              Errors());
}

} // namespace configuration_wait_test
