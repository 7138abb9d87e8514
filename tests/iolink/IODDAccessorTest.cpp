// Lookups and display texts the windows and the image builder read the tree by.
// Suites: IODDAccessor, IODDObjects, IODDPhysicalLayer.
#include "IODDTestFiles.h"

#include "iolink/UIOLink_IODD_Decode.h"

#include <gtest/gtest.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ioddaccessor_test {

using namespace iodd_test;

namespace {

class IODDAccessor : public ::testing::Test {
protected:
    void SetUp() override
    {
        IODD.SetStandardDef_Path(StaDefDir());
        IODD.Decode_IODD(FixtureFile(QStringLiteral("device.xml")), false);
    }

    const TDeviceFunction& Function() const { return *IODD.ProfileBody->DeviceFunction; }
    const TVariable* Var(const char* Id) const
    {
        return Function().VariableCollection->Get_Variables_IDs(QString::fromLatin1(Id));
    }

    TIODD IODD;
};

} // namespace

// GetDesc_ExtTextCol takes the standard-texts flag first (false for the device's own texts, true
// for the standard ones), matches the id ignoring letter case, and hands back any text that
// matches no id unchanged.
TEST_F(IODDAccessor, TextsByIdIgnoringLetterCase)
{
    const TIODD& D = IODD;
    const TDeviceIdentity& Id = *D.ProfileBody->DeviceIdentity;
    EXPECT_EQ(D.GetDesc_ExtTextCol(false, Id.DeviceName()), QStringLiteral("Fixture Level Sensor"));
    EXPECT_EQ(D.GetDesc_ExtTextCol(false, QStringLiteral("ti_devicename")), QStringLiteral("Fixture Level Sensor"));
    // plain text that is no id comes back as it is
    EXPECT_EQ(D.GetDesc_ExtTextCol(false, Id.VendorName()), QStringLiteral("Fixture Sensors Ltd"));
    // device and standard texts are apart
    EXPECT_EQ(D.GetDesc_ExtTextCol(true, Id.DeviceName()), QStringLiteral("TI_DeviceName"));
    // With true, an STD_ id resolves in the standard texts, while the device id on the line above
    // comes back untouched.
    EXPECT_EQ(D.GetDesc_ExtTextCol(true, QStringLiteral("STD_TN_RESET")), QStringLiteral("Device reset"));

    // Seeded with a non-empty value so the check below proves that a miss clears the out value
    // rather than leaving it as it was.
    String Value = QStringLiteral("stale");
    EXPECT_FALSE(D.ExtTextCol->Get_Value_From_ID(QStringLiteral("TI_Missing"), Value));
    EXPECT_TRUE(Value.isEmpty());
    // Find_ID gives the position in the device text list, here 4, and -1 when no id matches.
    EXPECT_EQ(D.ExtTextCol->Find_ID(QStringLiteral("TI_STATUS")), 4);
    EXPECT_EQ(D.ExtTextCol->Find_ID(QStringLiteral("TI_Missing")), -1);

    // A hand-built collection whose two ids differ only in letter case: Find_ID("A") gives 0, so
    // matching ignores case and the first match wins over the exact one.
    TExtTextCol Texts;
    Texts.List_Ids = {QStringLiteral("a"), QStringLiteral("A")};
    Texts.PriLang_Values = {QStringLiteral("first"), QStringLiteral("second")};
    // An entry in OtherLang so that Erase_All is seen to empty the other-language list as well as
    // both primary lists.
    Texts.OtherLang.push_back(std::make_unique<TExtTextCol>());
    EXPECT_EQ(Texts.Find_ID(QStringLiteral("A")), 0);
    Texts.Erase_All();
    EXPECT_TRUE(Texts.List_Ids.empty() && Texts.PriLang_Values.empty() && Texts.OtherLang.empty());
}

TEST_F(IODDAccessor, VariablesTypeTexts)
{
    struct TCase {
        const char* Id;
        bool VarRef;
        const char* Type, *Length, *Access, *SubIndAccSup;
    };
    // Each row is resolved with VarRef off or on. The same V_Status yields RecordT, 16 and "True"
    // through the device types, but empty texts and "False" with VarRef on. Access rights take no
    // flag, so they stay "Read Only" either way.
    const TCase Cases[] = {
        {"V_Thresholds", false, "ArrayT", "", "Read Write", "False"},
        {"V_Status", false, "RecordT", "16", "Read Only", "True"},   // through the device's type
        {"V_Status", true, "", "", "Read Only", "False"},            // not among the standard types
        {"V_Label", false, "StringT", "128", "Write Only", "False"},
        {"V_Ratio", false, "Float32T", "32", "Write Only", "False"},
        {"V_SystemCommand", false, "", "", "Read Write", "False"},   // a reference has no type of its own
    };
    for (const TCase& C : Cases) {
        // The id alone would not tell the two V_Status rows apart, so the flag joins the trace.
        SCOPED_TRACE(std::string(C.Id) + (C.VarRef ? " VarRef" : ""));
        // Var looks the id up by exact letter case and gives nullptr on a miss, so the assert
        // stops the row before a null dereference.
        const TVariable* V = Var(C.Id);
        ASSERT_TRUE(V);
        EXPECT_EQ(V->Get_DataType(&IODD, C.VarRef).toStdString(), C.Type);
        EXPECT_EQ(V->Get_Length(&IODD, C.VarRef).toStdString(), C.Length);
        EXPECT_EQ(V->Get_AccessRights().toStdString(), C.Access);
        EXPECT_EQ(V->Get_SubIndAccSup(&IODD, C.VarRef).toStdString(), C.SubIndAccSup);
    }
}

TEST_F(IODDAccessor, StandardVariableReferences)
{
    const TVariable* Ref = Var("V_SystemCommand");
    ASSERT_TRUE(Ref);
    EXPECT_EQ(Ref->VarType, vtStdVarRef);
    // Get_Index_Var_Ref hands back the very object held in the standard collection, as the pointer
    // comparison below shows, not a copy of it.
    const TVariable* Std = Ref->Get_Index_Var_Ref(&IODD);
    ASSERT_TRUE(Std);
    EXPECT_EQ(Std, IODD.SD_VariableCollection->Var_List[IODD.Find_Var_SD(QStringLiteral("V_SystemCommand"))].get());
    EXPECT_EQ(Std->Index, 2);
    // the standard variable's type is a standard type
    EXPECT_EQ(Std->Get_DataType(&IODD, true), QStringLiteral("UIntegerT"));
    EXPECT_EQ(Std->Get_Length(&IODD, true), QStringLiteral("8"));
    // A plain variable has no standard counterpart, so the lookup gives nullptr.
    EXPECT_EQ(Var("V_Label")->Get_Index_Var_Ref(&IODD), nullptr);
    // Unlike the text lookups, Find_Var_SD is case sensitive and gives -1 on a miss.
    EXPECT_EQ(IODD.Find_Var_SD(QStringLiteral("v_systemcommand")), -1);

    // the references keep index 1, so index 1 finds the first of them
    const TVariableCollection& C = *Function().VariableCollection;
    EXPECT_EQ(C.Get_Variables(QStringLiteral("1"), QString()), C.StdVar_List[0].get());
    // Get_Variables matches on index and subindex texts: index 65 with subindex 9 finds V_Status.
    // A non-numeric index ("x") or an index no variable has (67) gives nullptr.
    EXPECT_EQ(C.Get_Variables(QStringLiteral("65"), QStringLiteral("9")), Var("V_Status"));
    EXPECT_EQ(C.Get_Variables(QStringLiteral("x"), QString()), nullptr);
    EXPECT_EQ(C.Get_Variables(QStringLiteral("67"), QString()), nullptr);
    // Id lookup in the device collection is case sensitive too.
    EXPECT_EQ(C.Get_Variables_IDs(QStringLiteral("v_status")), nullptr);
}

TEST_F(IODDAccessor, RecordItemTypesResolveInTheDeviceTypes)
{
    const auto& Types = Function().DataTypeCollection;
    // Find_DataType searches only the collection it is given. D_Mode sits at 1 in the device
    // types, yet gives -1 in the standard ones and -1 for its lower-case spelling.
    const Integer At = IODD.Find_DataType(QStringLiteral("D_Status"), Types.get());
    ASSERT_EQ(At, 0);
    EXPECT_EQ(Types->GetDTIndex(QStringLiteral("D_Mode")), 1);
    EXPECT_EQ(Types->GetDTIndex(QStringLiteral("d_mode")), -1);
    EXPECT_EQ(IODD.Find_DataType(QStringLiteral("D_Mode"), IODD.SD_DataTypeCollection.get()), -1);

    const auto& Items = Types->ListDataType[At]->ComplexDataType->Arr_RecItem;
    ASSERT_EQ(Items.size(), 3u);
    // Arr_RecItem holds base pointers, so the third item is cast to reach its simple type; a null
    // result fails the assert.
    const auto* Mode = dynamic_cast<const TRecordItem*>(Items[2].get());
    ASSERT_TRUE(Mode);
    EXPECT_EQ(Mode->SimpleTD->Get_ActualSimpleDataType(&IODD, false), QStringLiteral("UIntegerT"));
    EXPECT_EQ(Mode->SimpleTD->Get_Length(&IODD, false), QStringLiteral("4"));
    // The same item's length resolved with the flag on comes back empty, while the flag off gives
    // 4.
    EXPECT_EQ(Mode->SimpleTD->Get_Length(&IODD, true), QString());
    EXPECT_EQ(Mode->GetAccessRightRestrictionStr(), QStringLiteral("Read Only"));
}

TEST_F(IODDAccessor, ProcessDataTypesAndScaling)
{
    const auto& List = Function().ProcessDataCollection->ProcessData_List;
    ASSERT_EQ(List.size(), 2u);
    const TProcessDataInOut& In = *List[0]->ProcessDataIn;
    const TProcessDataInOut& Out = *List[0]->ProcessDataOut;
    EXPECT_EQ(In.Get_DataTypeStr(&IODD), QStringLiteral("RecordT"));
    // For a record-typed input, GetDataType points at the device's first data type (D_Status,
    // index 0). For the simple UIntegerT output below it gives nullptr.
    EXPECT_EQ(In.GetDataType(&IODD), Function().DataTypeCollection->ListDataType[0].get());
    EXPECT_EQ(Out.Get_DataTypeStr(&IODD), QStringLiteral("UIntegerT"));
    EXPECT_EQ(Out.GetDataType(&IODD), nullptr);
    EXPECT_EQ(List[1]->ProcessDataIn->Get_DataTypeStr(&IODD), QStringLiteral("BooleanT"));

    struct TCase {
        bool Simple, In;
        const char* SubIndex;
        const char* Gradient, *Offset, *UnitCode;
    };
    // When no menu entry matches, gradient falls back to "1", offset to "0" and unit code to
    // empty; the second, third and fifth rows show these fallbacks.
    const TCase Cases[] = {
        {false, true, "2", "0.5", "-10", "1001"},   // the record item reference
        {false, true, "1", "1", "0", ""},           // no entry for that item
        {true, true, "2", "1", "0", ""},            // only whole-variable entries count
        {true, false, "", "2", "", "1342"},         // an entry without offset empties it
        {false, false, "2", "1", "0", ""},
    };
    for (const TCase& C : Cases) {
        // The trace joins both flags as digits with the subindex, so the first row reads "012".
        SCOPED_TRACE(std::to_string(C.Simple) + std::to_string(C.In) + C.SubIndex);
        const String Sub = QString::fromLatin1(C.SubIndex);
        EXPECT_EQ(In.Get_Gradient(&IODD, C.Simple, C.In, Sub).toStdString(), C.Gradient);
        EXPECT_EQ(In.Get_Offset(&IODD, C.Simple, C.In, Sub).toStdString(), C.Offset);
        EXPECT_EQ(In.Get_UnitCode(&IODD, C.Simple, C.In, Sub).toStdString(), C.UnitCode);
    }
}

// A second menu added after the decoded ones names the same input record item. Only its offset is
// set, yet gradient and unit code come back empty. They do not keep "0.5" and "1001" from the
// earlier entry or fall back to the defaults.
TEST_F(IODDAccessor, LastCountingMenuEntryWinsEvenWhenEmpty)
{
    auto Second = std::make_unique<TMenu>();
    auto Ref = std::make_unique<TMenuRecordItemRef>();
    Ref->VariableId = QStringLiteral("V_ProcessDataInput");
    Ref->SubIndex = QStringLiteral("2");
    Ref->Offset = QStringLiteral("5");
    Second->MenuVariableRef_List.push_back(std::move(Ref));
    // Appended at the end so that it is the last entry counted.
    Function().UserInterface->MenuCollection->Menu_List.push_back(std::move(Second));
    const TProcessDataInOut& In = *Function().ProcessDataCollection->ProcessData_List[0]->ProcessDataIn;
    const String Two = QStringLiteral("2");
    EXPECT_EQ(In.Get_Gradient(&IODD, false, true, Two), QString());
    EXPECT_EQ(In.Get_Offset(&IODD, false, true, Two), QStringLiteral("5"));
    EXPECT_EQ(In.Get_UnitCode(&IODD, false, true, Two), QString());
}

TEST_F(IODDAccessor, StandardEventReferencesShareTheStandardEvents)
{
    // A standard event reference is the standard collection's own event object, not a copy.
    const auto& Refs = Function().EventCollection->StdEventRef_List;
    ASSERT_EQ(Refs.size(), 1u);
    EXPECT_EQ(Refs[0], IODD.SD_EventCollection->Event_List[0].get());
    // Get_Event_SD finds a standard event by its numeric code and gives nullptr for a code the
    // collection lacks.
    EXPECT_EQ(IODD.Get_Event_SD(16912), Refs[0]);
    EXPECT_EQ(IODD.Get_Event_SD(20752), IODD.SD_EventCollection->Event_List[1].get());
    EXPECT_EQ(IODD.Get_Event_SD(6144), nullptr);
}

TEST(IODDPhysicalLayer, BitRateAndCycleTimeAsNumbers)
{
    const std::pair<const char*, Integer> Rates[] = {
        {"COM2", 2}, {" com3 ", 3}, {"COM 1", 1}, {"", 0}, {"COM", 0}, {"38400", 0}, {"xCOM2", 2}, {"COMx", 0},
    };
    for (const auto& [Text, Code] : Rates) {
        // A fresh layer per case, so no earlier value can make a 0 pass.
        TPhysicalLayer P;
        P.SetBitRate(QString::fromLatin1(Text));
        EXPECT_EQ(P.Get_BitRate(), Code) << Text;
    }
    // The cycle time must be a plain integer: a unit suffix gives 0, while a sign is kept.
    const std::pair<const char*, Integer> Times[] = {{"2300", 2300}, {"", 0}, {"2.3ms", 0}, {"-5", -5}};
    for (const auto& [Text, Value] : Times) {
        TPhysicalLayer P;
        P.SetMinCycleTime(QString::fromLatin1(Text));
        EXPECT_EQ(P.Get_MinCycleTime(), Value) << Text;
    }
}

TEST(IODDObjects, InitialValues)
{
    TIODD D;
    EXPECT_EQ(D.ProfileHeader->ProfileRevision(), prPR10);
    EXPECT_TRUE(D.IODD_FileName().isEmpty());
    // A bare TIODD already owns its whole skeleton, which lets the accessors here dereference
    // without null checks.
    ASSERT_TRUE(D.ProfileBody && D.ProfileBody->DeviceIdentity && D.ProfileBody->DeviceFunction);
    const TDeviceFunction& F = *D.ProfileBody->DeviceFunction;
    EXPECT_TRUE(F.Features && F.DataTypeCollection && F.VariableCollection && F.ProcessDataCollection
                && F.EventCollection && F.UserInterface && F.UserInterface->MenuCollection);
    EXPECT_TRUE(D.ExtTextCol && D.PhysicalLayer && D.SD_ExtTextCol && D.SD_DataTypeCollection
                && D.SD_VariableCollection && D.SD_EventCollection && D.DocumentInfo);

    const TVariable V;
    EXPECT_EQ(V.VarType, vtVariable);
    EXPECT_EQ(V.AccessRights, arRW);
    // A variable starts at index 1, the index the standard references keep.
    EXPECT_EQ(V.Index, 1);
    EXPECT_EQ(V.FixedLengthRestriction, 0);
    EXPECT_EQ(TEventData().Code, -1);
    EXPECT_TRUE(TDataType().IsSimpleDataType);
    EXPECT_EQ(TSimpleDataType().ActualSimpleDataType, asdtNONE);
    EXPECT_EQ(TComplexDataType().ActualComplexDataType, acdtNONE);
    // Even a default-made TProcessDataInOut owns a DataType object.
    ASSERT_TRUE(TProcessDataInOut().DataType);
}

} // namespace ioddaccessor_test
