// Inserted descriptions and the file that names them change together: the
// copy waits beside its target under its staged name until
// "IOLink_SetAccess.xml" is saved, then takes its place. A kill or a full
// disk before the save leaves the old description with the old file; a kill
// after it leaves the new file and the copy, which the next load puts in
// place because the file records the copy's digest. Copies not put in
// place are settled the same way, against the file as saved.
#include "iolink/UIO_Link_Set_Access.h"

#include "iolink/USaveBincc.h"
#include "shellcore/UComon.h"
#include "shellcore/UConfiguration_Lock.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A copy that could not take its place after the save, or at a load.
constexpr const char* SIOLinkNotInPlace = "The description \"%s\" that \"%s\" names could not be put in place: %s";
// A copy staged here that another copy's load removed before the save.
constexpr const char* SIOLinkStagedGone =
    "The description \"%s\" inserted here was removed meanwhile, so \"%s\" was not saved: insert it again";

// The digests recorded for the ports of List whose description is Name.
QStringList IOLinkRecordedDigests(const xml::TXMLNode& List, const String& Name)
{
    QStringList Digests;
    for (xml::TXMLNode Node = List ? List.FirstChild() : xml::TXMLNode(); Node; Node = Node.NextSibling()) {
        if (Node.NodeType() != xml::TNodeType::ntElement || Node.NodeName() != u"Channel")
            continue;
        const xml::TXMLNode File = Node.FindChild(u"IODD_File"_s);
        if (File && File.Attribute("FileName").value_or(String()).compare(Name, Qt::CaseInsensitive) == 0)
            Digests << File.Attribute("SHA256").value_or(String());
    }
    return Digests;
}

} // namespace

void TIO_Link_Set_Access_Core::Stage_Copy(const String& Source, const String& Target, const String& Name,
                                          const TIODDIdentity& Identity)
{
    const String Staged = StageFileCopy(Source, Target, Path_Project);
    const String Replaced = StagedFileTarget(Staged);
    // A copy staged for the same file before, of other bytes, goes.
    for (const TStagedCopy& Copy : FStaged)
        if (Copy.Target == Replaced && Copy.Staged != Staged)
            DeleteFile(Copy.Staged);
    std::erase_if(FStaged, [&Replaced](const TStagedCopy& Copy) { return Copy.Target == Replaced; });
    FStaged.push_back({Replaced, Staged, Name, Identity});
}

String TIO_Link_Set_Access_Core::Description_Path(Integer index) const
{
    const TChannel_IOLink& Ch = Channel(index);
    for (const TStagedCopy& Copy : FStaged)
        if (Copy.Name == Ch.IODD_File && Copy.Identity == Ch.Made_With)
            return FileExists(Copy.Staged) ? Copy.Staged : String();
    return IODD_File_Path(Ch.IODD_File);
}

Boolean TIO_Link_Set_Access_Core::Staged_Copies_Kept()
{
    for (const TStagedCopy& Copy : FStaged)
        if (!FileExists(Copy.Staged)) {
            Error(Format(SIOLinkStagedGone, {Copy.Name, File_IOLink_SetAccess}));
            return false;
        }
    return true;
}

Boolean TIO_Link_Set_Access_Core::Put_Staged_Copies_In_Place()
{
    Boolean Done = true;
    // Also the copy of a description deleted from its port since: a copy
    // inserted stays in the configuration.
    for (const TStagedCopy& Copy : std::exchange(FStaged, {})) {
        try {
            PutStagedFileInPlace(Copy.Staged);
        } catch (const Exception& E) {
            // Left where it is: the next load finds the saved file naming it.
            Error(Format(SIOLinkNotInPlace, {Copy.Name, File_IOLink_SetAccess, E.Message()}));
            Done = false;
        }
    }
    return Done;
}

void TIO_Link_Set_Access_Core::Settle_Staged_Copies()
{
    // The file as saved decides, as after a kill: a save that failed once
    // the file was in place (its folder not synced) named the copies.
    if (!std::exchange(FStaged, {}).empty())
        Complete_Against_Saved_File();
}

QStringList TIO_Link_Set_Access_Core::Settle_Interrupted_Copies()
{
    if (Path_Project.isEmpty())
        return {};
    // What saves in place killed midway left beside their files, in the
    // configuration's folders that saves write, on the folder's turn.
    QStringList Said;
    Run_Unless_Held_Elsewhere(Path_Project, [&Said] {
        for (const String& Written : {Path_Project, ExtractFileDir(Bin_Image_File("bank1.bin")), IODD_Folder()})
            if (DirectoryExists(Written))
                Said << SettleInterruptedSaves(Written);
    });
    // Most configurations have nothing waiting: the file is read only then.
    const String Folder = IODD_Folder();
    if (Folder.isEmpty() || FindFiles(Folder, u"*.staged*"_s, 0).isEmpty())
        return Said;
    TIO_Link_Set_Access_Core Quiet;
    Quiet.Complete_Against_Saved_File();
    return Said;
}

void TIO_Link_Set_Access_Core::Complete_Against_Saved_File()
{
    if (Configuration_File_Absent()) {
        Complete_Interrupted_Copies(xml::TXMLNode());
        return;
    }
    try {
        xml::TXMLDocument Doc;
        Doc.LoadFromFile(File_IOLink_SetAccess);
        Complete_Interrupted_Copies(Doc.DocumentElement().FindChild(u"IO-Link_Channels"_s));
    } catch (const Exception&) {
        // Left to a load that can read the file.
    }
}

void TIO_Link_Set_Access_Core::Complete_Interrupted_Copies(const xml::TXMLNode& List)
{
    const String Folder = IODD_Folder();
    if (Folder.isEmpty())
        return;
    // While another copy works on the configuration, what looks left over
    // may be a copy it is writing: that copy settles its own.
    Saying_After_Turn([&] {
        return Run_Unless_Held_Elsewhere(Path_Project, [&] {
            // The temporary files of copies whose writing was killed.
            for (const String& Entry : FindFiles(Folder, u"*.staged.~tmp-*"_s, 0)) {
                const String Staged = Entry.left(Entry.lastIndexOf(u".~tmp-"_s));
                if (!StagedFileTarget(Staged).isEmpty())
                    RemoveStaleTemporaries(Folder + u'/' + Staged);
            }
            for (const String& Entry : FindFiles(Folder, u"*.staged"_s, 0)) {
                // Only the copies the program staged: a user's
                // "notes.txt.staged" stays.
                const String Staged = Folder + u'/' + Entry;
                if (!IsOwnStagedFile(Staged))
                    continue;
                const String Name = StagedFileTarget(Entry);
                try {
                    if (!IOLinkRecordedDigests(List, Name).contains(Content_Digest(Staged))) {
                        DeleteFile(Staged);
                        continue;
                    }
                    PutStagedFileInPlace(Staged);
                } catch (const Exception& E) {
                    Message(imkWarning, Format(SIOLinkNotInPlace, {Name, File_IOLink_SetAccess, E.Message()}));
                }
            }
        });
    });
}
