// Files that are no device descriptions fail with a clear error, never a crash.
#include "IODDTestFiles.h"

#include "iolink/UIOLink_IODD_Decode.h"

#include <QDir>

#include <gtest/gtest.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace iodderror_test {

using namespace iodd_test;

namespace {

// The message of the decode's error; empty when it succeeded.
QString DecodeError(const QString& File, bool Simple)
{
    // A new decoder for each call, pointed at the fixture's standard definitions folder before
    // decoding, so no state from an earlier decode reaches this one.
    TIODD IODD;
    IODD.SetStandardDef_Path(StaDefDir());
    // Only EIODDError is caught here, so any other exception leaves DecodeError and fails the
    // calling test instead of being turned into a message.
    try {
        IODD.Decode_IODD(File, Simple);
    } catch (const EIODDError& E) {
        return E.Message();
    }
    return QString();
}

} // namespace

// Each case is written under its own name into a scratch folder and decoded in both modes. The
// message must name the file and contain the case's expected piece; an empty piece checks only the
// file name, since every string contains the empty one.
TEST(IODDError, BrokenFilesGiveClearErrors)
{
    // The cut cases are built from the valid fixture: its first half, and everything up to 5 bytes
    // past the start of "<Features", so the file ends inside that tag's name.
    const QByteArray Device = ReadAll(FixtureFile(QStringLiteral("device.xml")));
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        const char* Message;
    };
    // The binary case passes its length, 16, explicitly, because its bytes hold zeros that would
    // end a plain C string early.
    const TCase Cases[] = {
        {"empty.xml", QByteArray(), ""},
        {"truncated.xml", Device.left(Device.size() / 2), ""},
        {"cut-in-tag.xml", Device.left(Device.indexOf("<Features") + 5), ""},
        {"malformed.xml", "<IODevice><ProfileBody></IODevice>", ""},
        {"text.xml", "vendorId=1\ndeviceId=2\n", ""},
        {"binary.xml", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ""},
        {"other-root.xml", "<?xml version=\"1.0\"?><Catalog><IODevice/></Catalog>",
         "not an IO-Link device description (the root element is \"Catalog\""},
        {"standard-definitions.xml", ReadAll(StaDefDir() + QStringLiteral("IODD-StandardDefinitions1.1.xml")),
         "the root element is \"IODDStandardDefinitions\""},
    };
    TScratch Scratch;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString File = Scratch.Write(QString::fromLatin1(C.Name), C.Bytes);
        // Both the simple and the full decode must fail the same clear way on each broken file.
        for (const bool Simple : {false, true}) {
            const QString Message = DecodeError(File, Simple);
            EXPECT_TRUE(Message.contains(File)) << Message.toStdString();
            EXPECT_TRUE(Message.contains(QString::fromUtf8(C.Message))) << Message.toStdString();
        }
    }
}

// A path that does not exist and a path that is a folder must both be refused with "does not
// exist" and the path. Neither may leave a file name in the decoder.
TEST(IODDError, MissingFileOrFolderIsAnError)
{
    TScratch Scratch;
    for (const QString& File : {Scratch.Path() + QStringLiteral("/absent.xml"), Scratch.Path()}) {
        TIODD IODD;
        try {
            IODD.Decode_IODD(File, true);
            // Reached only if no exception was thrown; ADD_FAILURE is non-fatal, so the loop still
            // tries the next path.
            ADD_FAILURE() << "decode succeeded";
        } catch (const EIODDError& E) {
            EXPECT_TRUE(E.Message().contains(File)) << E.what();
            EXPECT_TRUE(E.Message().contains(QStringLiteral("does not exist"))) << E.what();
        }
        EXPECT_TRUE(IODD.IODD_FileName().isEmpty());
    }
}

// The variant puts a non-numeric subindex into an otherwise valid file. The decode throws, yet the
// sections checked below, filled before the fault was met, must keep what was read.
TEST(IODDError, WhatWasReadBeforeTheFailureStays)
{
    TScratch Scratch;
    const QString File = Scratch.Variant(QStringLiteral("late-fault.xml"), "subindex=\"0\" value=\"1\"",
                                         "subindex=\"zero\" value=\"1\"");
    TIODD IODD;
    IODD.SetStandardDef_Path(StaDefDir());
    EXPECT_THROW(IODD.Decode_IODD(File, false), EIODDError);
    // Dereferences ProfileBody and DeviceFunction without a check, so the test relies on both
    // being set despite the failed decode.
    const TDeviceFunction& F = *IODD.ProfileBody->DeviceFunction;
    EXPECT_EQ(IODD.DocumentInfo->Version(), QStringLiteral("V2.4"));
    EXPECT_EQ(F.VariableCollection->Var_List.size(), 4u);
    EXPECT_EQ(F.ProcessDataCollection->ProcessData_List.size(), 1u);
    EXPECT_TRUE(F.EventCollection->Event_List.empty());
    EXPECT_EQ(IODD.SD_EventCollection->Event_List.size(), 2u);
}

// Inputs that once broke the decoder: each decodes or fails cleanly.
TEST(IODDError, RegressionInputs)
{
    const QDir Dir(FixtureFile(QStringLiteral("regress")));
    const QStringList Files = Dir.entryList(QDir::Files, QDir::Name);
    // More than one file is required, so the folder holds at least one input besides the README.
    ASSERT_GT(Files.size(), 1);
    for (const QString& Name : Files) {
        if (Name == u"README")
            continue;
        SCOPED_TRACE(Name.toStdString());
        for (const bool Simple : {false, true}) {
            QString Message;
            // A successful decode gives an empty message and passes; a failure must name the file;
            // any other exception is caught by EXPECT_NO_THROW and reported.
            EXPECT_NO_THROW(Message = DecodeError(Dir.filePath(Name), Simple));
            if (!Message.isEmpty()) {
                EXPECT_TRUE(Message.contains(Dir.filePath(Name))) << Message.toStdString();
            }
        }
    }
}

// 100000 nested elements inside DeviceIdentity must decode in both modes. Decode_IODD is not
// wrapped in a try here, so any thrown error fails the test, and the vendorId read before the
// nesting must still come through.
TEST(IODDError, DeepNestingIsNoProblem)
{
    TScratch Scratch;
    const int Depth = 100000;
    const QByteArray Bytes = "<IODevice><ProfileBody><DeviceIdentity vendorId=\"1\">" + QByteArray("<a>").repeated(Depth)
                             + QByteArray("</a>").repeated(Depth) + "</DeviceIdentity></ProfileBody></IODevice>";
    const QString File = Scratch.Write(QStringLiteral("deep.xml"), Bytes);
    for (const bool Simple : {false, true}) {
        TIODD IODD;
        IODD.SetStandardDef_Path(StaDefDir());
        IODD.Decode_IODD(File, Simple);
        EXPECT_EQ(IODD.ProfileBody->DeviceIdentity->VendorId(), QStringLiteral("1"));
    }
}

} // namespace iodderror_test
