// What a window says when the file layer refuses to save over a file that
// exists: that it was not saved, the real reason, what to do, and that the
// entries are still in the window; the window stays open with them and the
// file as it was. Driven by clicks on the shown windows. Suite: SaveRefusals.
#include "LockedConfigurationFixture.h"
#include "protocols/UTable_Windows.h"
#include "protocols/tables/UTable_Form.h"
#include "shell/UParGen.h"
#include "shellcore/EnglishTexts.h"

#include <QProcess>
#include <QStandardPaths>

namespace save_refusals_test {

using namespace locked_configuration;

class SaveRefusals : public LockedConfigurationTest {
protected:
    // Marks File immutable for the case's while; false where it cannot be.
    bool MarkImmutable(const QString& File)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty()
            || QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), File}) != 0)
            return false;
        Marked << File;
        return true;
    }
    void TearDown() override
    {
        for (const QString& File : Marked)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), File});
        LockedConfigurationTest::TearDown();
    }
    // The refusal a window shows for File marked immutable.
    static void ExpectNotSaved(const QStringList& Errors, const QString& File)
    {
        ASSERT_EQ(Errors.size(), 1) << Errors.join(u'\n').toStdString();
        const String Said = Errors[0];
        EXPECT_TRUE(Said.startsWith(QStringLiteral("The file \"%1\" was not saved: ").arg(File))) << Said.toStdString();
        for (const char* Words : {"marked immutable (chattr +i)", "(chattr -i), then save again"})
            EXPECT_TRUE(Said.contains(QLatin1String(Words))) << Words << " not in: " << Said.toStdString();
        EXPECT_TRUE(Said.endsWith(EnglishText(Entries_Still_Text))) << Said.toStdString();
        EXPECT_FALSE(Said.contains(QStringLiteral("Cannot create"))) << Said.toStdString();
    }

    QStringList Marked;
};

// Set Communication's OK and a table window's OK over their files marked
// immutable.
TEST_F(SaveRefusals, AnImmutableFileIsNotSavedAndTheEntriesStay)
{
    OpenAlpha();
    ASSERT_EQ(Projects(QStringLiteral("Alpha")), Path_Project);
    const QByteArray Before = ReadBytes(File_ParGen);
    if (!MarkImmutable(File_ParGen))
        GTEST_SKIP() << "no file can be marked immutable here (chattr, or a file system without the flag)";
    Dialogs->Boxes.clear();
    OnModal(FParGen, [&] {
        FParGen->E_EtherNetIP_IP4->SetText(QStringLiteral("77"));
        Click(FParGen->Btn_OK);
        EXPECT_EQ(mrNone, FParGen->ModalResult());
        EXPECT_EQ(QStringLiteral("77"), FParGen->E_EtherNetIP_IP4->Text());
        FParGen->SetModalResult(mrCancel);
    });
    Click(Main->Btn_Prm_Gen);
    ExpectNotSaved(Errors(), File_ParGen);
    EXPECT_EQ(Before, ReadBytes(File_ParGen));

    TTable_Form* Table = Table_Window_Kinds().front().Window();
    const String File = Table->File_Name();
    const QByteArray Old = "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>";
    WriteBytes(File, Old);
    ASSERT_TRUE(MarkImmutable(File));
    Dialogs->Boxes.clear();
    OnModal(Table, [&] {
        Click(Table->Btn_OK);
        EXPECT_EQ(mrNone, Table->ModalResult());
        Table->SetModalResult(mrCancel);
    });
    Table->ShowModal();
    ExpectNotSaved(Errors(), File);
    EXPECT_EQ(Old, ReadBytes(File));
}

} // namespace save_refusals_test
