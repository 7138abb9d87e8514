/*
 * Drives the project's IO-Link, table-window, settings and language code with one fuzz input per
 * body, through one shared scratch folder and the global project paths (Path_Project,
 * Name_Project, File_ParGen and others). Each public body first points those globals at a folder
 * under Scratch and calls Set_Table_Files. It then writes the input as the file the code under
 * test reads, and runs load, check, compile, save or writer calls on it. FuzzExpect aborts on a
 * broken invariant, while ESaveBinError or Exception raised by the code is caught as a clean
 * refusal. SetFixtures must come before the first body, since the project openers copy fixture
 * files from that folder.
 */
#include "FuzzBodies.h"

#include "iolink/UIO_Link_Set_Access.h"
#include "iolink/USaveBincc.h"
#include "protocols/UTable_Windows.h"
#include "protocols/ethernet/UBACnet_EDE_File.h"
#include "protocols/ethernet/USNMP_MIB.h"
#include "protocols/fieldbus/UEds.h"
#include "protocols/fieldbus/UEtherCAT_ESI_File.h"
#include "rtl/DialogsTestService.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"
#include "shellcore/USettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace fuzzbodies {

namespace {

// A function-local static, empty until SetFixtures fills it; every body reads the same value.
QString& Fixtures()
{
    static QString Folder;
    return Folder;
}

// One scratch folder for the whole run; each input overwrites its files.
const QString& Scratch()
{
    // Both statics live until the program exits, so every input reuses the same folder and path.
    static QTemporaryDir Dir;
    static const QString Path = Dir.path();
    return Path;
}

// A broken invariant is a finding like a crash.
void FuzzExpect(bool Holds, const char* What)
{
    if (Holds)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", What);
    std::abort();
}

void PutFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    // Truncate, so that a shorter input leaves no tail of the previous input's file.
    FuzzExpect(File.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch folder takes no file");
    File.write(Bytes);
}

QByteArray FileBytes(const QString& Path)
{
    QFile File(Path);
    // An unreadable file reads as empty, and ExpectStableSave compares it like any other content.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A project of eight ports, of its own name, with or without the fixture
// descriptions; the shared paths point at it.
void OpenProject(const QString& Name, bool WithDescriptions)
{
    Path_Project = Scratch() + u'/' + Name;
    Name_Project = Name;
    const QString IODD = Path_Project + QStringLiteral("/IODD");
    // The scratch folder outlives each input, so the fixtures are copied only the first time a
    // project of this name is opened.
    if (WithDescriptions && !QDir(IODD).exists()) {
        QDir().mkpath(IODD);
        for (const char* File : {"Fixture-Valve-IODD1.1.xml", "Fixture-Switch-IODD1.1.xml"})
            QFile::copy(Fixtures() + QStringLiteral("/iolink/catalog/") + QLatin1String(File),
                        IODD + u'/' + QLatin1String(File));
    }
    QDir().mkpath(Path_Project);
    Set_Table_Files();
    Path_IOLink_StaDef = Fixtures() + QStringLiteral("/iolink/stadef/");
    // ParGen.xml is rewritten for every input, overwriting whatever an earlier body left there.
    PutFile(File_ParGen, "<Par_Gen><IOLink_SelectDevice>GV52303-A1-4A-4B</IOLink_SelectDevice></Par_Gen>");
}

void CompileQuietly()
{
    // A compile refused with ESaveBinError is a clean answer; any other exception escapes and is a
    // finding.
    try {
        Compile_Bin();
    } catch (const ESaveBinError&) {
    }
}

// Saves, loads again and saves again: the two saves must be equal, so a
// load and a save drop and change nothing the save wrote.
void ExpectStableSave(TIO_Link_Set_Access_Core& Core)
{
    // A configuration that does not save is a refusal; only a first successful save is held to
    // stability.
    if (!Core.Save_Configuration())
        return;
    const QByteArray First = FileBytes(File_IOLink_SetAccess);
    // Channels are created anew before the reload, as SetAccessFile does before its first load.
    Core.Create_Channels();
    FuzzExpect(Core.Load_Configuration(), "a saved file does not load again");
    FuzzExpect(Core.Save_Configuration(), "a loaded file does not save again");
    FuzzExpect(FileBytes(File_IOLink_SetAccess) == First, "a load and a save change the file");
}

// Arguments fitting the placeholders of a built-in pattern: integers for
// "d", texts for "s".
std::vector<TVarRec> ArgumentsFor(const String& Pattern)
{
    std::vector<TVarRec> Args;
    // I + 1 < size: a '%' as the last character has no conversion letter and gets no argument.
    for (qsizetype I = 0; I + 1 < Pattern.size(); ++I) {
        if (Pattern[I] != u'%')
            continue;
        qsizetype J = I + 1;
        while (J < Pattern.size() && (Pattern[J].isDigit() || Pattern[J] == u'.' || Pattern[J] == u'-'))
            ++J;
        if (J < Pattern.size() && Pattern[J].toLower() == u'd')
            Args.emplace_back(7);
        else if (J < Pattern.size() && Pattern[J].toLower() == u's')
            Args.emplace_back(QStringLiteral("x"));
        I = J;
    }
    return Args;
}

// The windows' configuration, with or without a "ParGen.xml" that changes
// what the windows and the writers read from it.
void OpenTableProject(bool WithParGen)
{
    Path_Project = Scratch() + QStringLiteral("/Tables");
    Name_Project = QStringLiteral("Tables");
    QDir().mkpath(Path_Project);
    Set_Table_Files();
    // Removed first, so that WithParGen false really runs without the file a previous input left.
    QFile::remove(File_ParGen);
    if (WithParGen)
        QFile::copy(Fixtures() + QStringLiteral("/tables/pargen/ParGen.xml"), File_ParGen);
}

// Whether OK closed the shown window, saving its file.
bool PressOK(TTable_Form& Window)
{
    // Reset, so that a ModalResult left by an earlier press cannot pass for this one.
    Window.SetModalResult(mrNone);
    Window.Btn_OK->Click();
    return Window.ModalResult() == mrOk;
}

// The description writer that reads the file of the window Kind, if any.
std::function<void()> WriterOf(const QByteArray& Kind)
{
    // Every writer writes to the same scratch file; only whether it raises or crashes is checked.
    const String Out = Scratch() + QStringLiteral("/Tables.out");
    if (Kind == "snmp")
        return [Out] { Write_MIB(Out); };
    if (Kind == "bacnet")
        return [Out] { Write_EDE_File(Out); };
    if (Kind == "pdo" || Kind == "sdo-server")
        return [Out] { Write_EDS_File(Out); };
    if (Kind == "ethercat")
        return [Out] { Build_ESI_File(Out); };
    // A kind with no writer gets a no-op, so TableFile can always call the result.
    return [] {};
}

} // namespace

void SetFixtures(const QString& Folder) { Fixtures() = Folder; }

void SetAccessFile(const QByteArray& Bytes)
{
    // The input goes into two projects, "With" and "Without", each keeping its own IODD folder
    // across inputs.
    for (const bool WithDescriptions : {true, false}) {
        OpenProject(WithDescriptions ? QStringLiteral("With") : QStringLiteral("Without"), WithDescriptions);
        PutFile(File_IOLink_SetAccess, Bytes);
        TIO_Link_Set_Access_Core Core;
        Core.Create_Channels();
        // An input that does not load is a refusal; the other project still runs.
        if (!Core.Load_Configuration())
            continue;
        Core.Check_Configuration();
        CompileQuietly();
        ExpectStableSave(Core);
    }
}

void Description(const QByteArray& Bytes)
{
    OpenProject(QStringLiteral("Insert"), false);
    const QString File = Scratch() + QStringLiteral("/Input-IODD1.1.xml");
    PutFile(File, Bytes);
    QFile::remove(File_IOLink_SetAccess);
    TIO_Link_Set_Access_Core Core;
    Core.Create_Channels();
    Core.Load_Configuration();
    if (!Core.Insert_IODD_File(1, File))
        return;
    TChannel_IOLink& Port = *Core.Channels[1];
    Port.Pin4Mode = QStringLiteral("IO-Link");
    const TIODD& IODD = *Core.IODD_List[1];
    const auto Alternatives = IODD.ProfileBody->DeviceFunction->ProcessDataCollection->ProcessData_List.size();
    // Walks from the last alternative down to 0, so each is built once and condition 0 stays
    // selected. With 3 alternatives this gives 2, 1, 0, and with none the loop does nothing, since
    // Condition-- > 0 stops at 0 without wrapping.
    for (std::size_t Condition = Alternatives; Condition-- > 0;)
        Core.Change_ProcessData_Condition(1, Integer(Condition));
    for (auto& Var : Port.Var_List)
        Var->Enable = true;
    for (auto& Event : Port.Event_List)
        Event->Enable = true;
    Core.Check_Configuration();
    TIO_Link_Channels Channels;
    try {
        // Image building may refuse with ESaveBinError; the save and the compile below run either
        // way.
        Fill_Bin_Channel(1, Port, &IODD, Channels);
        Bank2_Bytes(Channels);
    } catch (const ESaveBinError&) {
    }
    ExpectStableSave(Core);
    CompileQuietly();
}

void ParGenFile(const QByteArray& Bytes)
{
    OpenProject(QStringLiteral("ParGen"), false);
    PutFile(File_ParGen, Bytes);
    CompileQuietly();
    TIO_Link_Set_Access_Core Core;
    Core.Create_Channels();
    // Whatever the ParGen input says, the core must size itself between two and eight channels.
    FuzzExpect(Core.Num_Channels >= 2 && Core.Num_Channels <= 8, "a variant of no known size");
}

void TableFile(const QByteArray& Bytes)
{
    // Head is -1 without a newline, and left(-1) then gives the whole input. The Head < 0 test
    // below returns before anything is written.
    const qsizetype Head = Bytes.indexOf('\n');
    QByteArray Kind = Bytes.left(Head);
    const bool WithParGen = Kind.endsWith("+pargen");
    // "+pargen" has seven characters, so "modbus+pargen" leaves "modbus".
    Kind.chop(WithParGen ? 7 : 0);
    const TTable_Window_Kind* Window_Kind = Find_Table_Window(QString::fromLatin1(Kind));
    if (Head < 0 || !Window_Kind)
        return;
    Load_Lang_English();
    OpenTableProject(WithParGen);
    // Every question answered Yes, every other box OK.
    TScriptedDialogs Dialogs;
    TComponent Owner(nullptr);
    TTable_Form& Window = *Window_Kind->Make(&Owner);
    Window.DoCreate();
    // Written after DoCreate and before FormShow, so the showing below reads the input.
    PutFile(Window.File_Name(), Bytes.mid(Head + 1));
    Window.FormShow(&Window);
    if (PressOK(Window)) {
        const QByteArray Saved = FileBytes(Window.File_Name());
        // Cleared, so that only boxes raised by the second showing are counted.
        Dialogs->Boxes.clear();
        Window.FormShow(&Window);
        FuzzExpect(Dialogs->Boxes.empty(), "a saved table file does not load again without a word");
        FuzzExpect(PressOK(Window), "a saved table file does not save again");
        FuzzExpect(FileBytes(Window.File_Name()) == Saved, "a load and a save change the table file");
    }
    try {
        // Kind has "+pargen" chopped, so WriterOf sees the bare window name; a raised Exception is
        // a refusal.
        WriterOf(Kind)();
    } catch (const Exception&) {
    }
}

void SettingsFile(const QByteArray& Bytes)
{
    Set_Program_Folders(Scratch());
    PutFile(Settings_File(), Bytes);
    // Read, write and read again, so that whatever the first read accepted is also written and
    // then parsed back.
    Read_Settings();
    Write_Settings();
    Read_Settings();
}

void LanguageFile(const QByteArray& Bytes)
{
    const QString File = Scratch() + QStringLiteral("/Input.lng");
    PutFile(File, Bytes);
    // English first, then the input over it; the count check below holds the input to the English
    // table's size.
    Load_Lang_English();
    Read_Lang_File(File);
    FuzzExpect(Lang.Count() == Lang_Count, "the text table lost its size");
    for (Integer I = 0; I < Lang_Count; ++I) {
        const String English = Lang_English(I);
        if (!English.contains(u'%'))
            continue;
        // No translation makes the text table raise, nor grow beyond the
        // cap of a formatted text.
        const std::vector<TVarRec> Args = ArgumentsFor(English);
        const String Result = LangFormat(I, std::span<const TVarRec>(Args));
        // The bound is 65536 plus one per argument: a pattern with two placeholders may give at
        // most 65538 characters.
        FuzzExpect(Result.size() <= 65536 + qsizetype(Args.size()), "a formatted text beyond its cap");
    }
}

} // namespace fuzzbodies
