// A decoded tree takes its objects from an arena that its owner frees at
// once; objects made elsewhere still go back to the heap.
#include "IODDTestFiles.h"
#include "IODDTreeDump.h"

#include "iolink/UIOLink_IODD_Decode.h"

#include <gtest/gtest.h>

#include <memory>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ioddarena_test {

using namespace iodd_test;

namespace {

// Decodes the device fixture with the standard definitions of Folder (a
// folder of its own, so the first decode there reads them).
std::unique_ptr<TIODD> DecodeWith(const QString& Folder)
{
    auto IODD = std::make_unique<TIODD>();
    IODD->SetStandardDef_Path(Folder + u'/');
    IODD->Decode_IODD(FixtureFile(QStringLiteral("device.xml")), false);
    return IODD;
}

} // namespace

// The standard definitions live in an arena of their own: the decode that
// read them may go, and the blocks it leaves may be taken by later decodes,
// without touching what the decodes that share them see.
TEST(IODDArena, SharedStandardDefinitionsOutliveTheDecodeThatReadThem)
{
    TScratch Folder;
    const QString StaDef = QStringLiteral("IODD-StandardDefinitions1.1.xml");
    Folder.Write(StaDef, ReadAll(StaDefDir() + StaDef));

    auto Reader = DecodeWith(Folder.Path());
    const auto Sharer = DecodeWith(Folder.Path());
    ASSERT_EQ(Reader->SD_EventCollection, Sharer->SD_EventCollection);
    ASSERT_FALSE(Sharer->ProfileBody->DeviceFunction->EventCollection->StdEventRef_List.empty());
    const QString Before = Dump(*Sharer);

    Reader.reset();
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Dump(*DecodeWith(Folder.Path())), Before);
    EXPECT_EQ(Dump(*Sharer), Before);
}

// Lists of a decoded tree hold arena objects and heap objects side by side;
// each is ended the way it was made (the sanitizers see a wrong free).
TEST(IODDArena, ListsMixDecodedAndHeapObjects)
{
    auto IODD = DecodeWith(StaDefDir().chopped(1));
    auto& Menus = IODD->ProfileBody->DeviceFunction->UserInterface->MenuCollection->Menu_List;
    ASSERT_GE(Menus.size(), 2u);
    const String KeptId = Menus.back()->Id;

    auto Added = std::make_unique<TMenu>();
    Added->Id = QStringLiteral("M_Added");
    Menus.push_back(std::move(Added));
    Menus.erase(Menus.begin());   // a decoded one, ended before the tree

    EXPECT_EQ(Menus[Menus.size() - 2]->Id, KeptId);
    EXPECT_EQ(Menus.back()->Id, QStringLiteral("M_Added"));
    IODD.reset();
}

// Outside a decode the tree's objects come from the heap.
TEST(IODDArena, ObjectsOutsideADecodeAreHeapObjects)
{
    EXPECT_EQ(TIODDArena::Current(), nullptr);
    const TIODDPtr<TVariable> Var = IODDNew<TVariable>();
    EXPECT_TRUE(Var.get_deleter().Heap);
    TIODDArena Arena;
    const TIODDArena::TScope Scope(Arena);
    const TIODDPtr<TVariable> InArena = IODDNew<TVariable>();
    EXPECT_FALSE(InArena.get_deleter().Heap);
}

} // namespace ioddarena_test
