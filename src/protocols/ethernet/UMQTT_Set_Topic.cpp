/*
 * Two table grids, publish (table 0) and subscribe (table 1), are built from TTable_Desc values
 * and added in that order; the constructor then caches each table's sheet, grid and hint list.
 * Variant_Setup fixes the byte limits, hides columns per table and sets the row counts. Row_Loaded
 * resets the swap check boxes of each loaded row. Check_Row validates a row using that table's
 * TRow_Checks column map, skipping rules whose columns are hidden. A double-click on a template
 * cell opens the topic template editor and writes its text back on OK.
 */
#include "protocols/ethernet/UMQTT_Set_Topic.h"

#include "protocols/ethernet/UTopicTemplate.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

TFMQTT_Set_Topic* FMQTT_Set_Topic = nullptr;

// Named: the unity build joins the table windows' sources.
namespace mqtt_table {

// Pub_Swap and Sub_Swap are the first of each table's two trailing check-box columns: 15 and 16 in
// the publish grid, 12 and 13 in the subscribe grid.
enum { Pub_OnCMD = 11, Pub_Channel = 14, Pub_Swap = 15, Sub_Swap = 12 };

QStringList QoS_Items()
{
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
}

QStringList Type_Items()
{
    return {QStringLiteral("Int"), QStringLiteral("Float"), QStringLiteral("String"), QStringLiteral("Base64")};
}

QStringList Channel_Items()
{
    // The channel choices are "0" to "63" followed by "All", 65 items in all.
    QStringList L;
    for (Integer I = 0; I < 64; ++I)
        L << QString::number(I);
    return L << QStringLiteral("All");
}

const QStringList Template_Items{QStringLiteral("$VALUE$")};

TTable_Desc Pub_Desc()
{
    // The publish table has 18 columns and 17 hint numbers. In the attribute list the number is
    // the grid column, so Topic is column 1 and Mnemonic column 17; columns 11, 14, 15 and 16 have
    // no attribute.
    return TTable_Desc{
        "MQTT_Publish",
        TFMQTT_Set_Topic::Data_Rows + 1,
        1,
        -1,
        3333,
        true,
        {{3314, edNormal, 40},
         {3315, edNormal, 300},
         {3316, edDataCheckBox, 60},
         {3317, edComboList, 80, clWindow, QoS_Items()},
         {3337, edComboList, 80, clWindow, Type_Items()},
         {3338, edNormal, 80},
         {3339, edNormal, 80},
         {3362, edNormal, 100},
         {3363, edNormal, 120},
         {3335, edComboEdit, 130, clWindow, Template_Items},
         {3381, edDataCheckBox, 75},
         {3383, edDataCheckBox, 55},
         {3384, edDataCheckBox, 64},
         {3385, edNormal, 70},
         {3390, edComboList, 60, clWindow, Channel_Items()},
         {3393, edDataCheckBox, 40},
         {3394, edDataCheckBox, 80},
         {3318, edNormal, 170}},
        {3319, 3320, 3321, 3340, 3341, 3342, 3364, 3365, 3336, 3382, 3386, 3387, 3388, 3391, 3395, 3396, 3322},
        {{"Topic", 1},
         {"Retained", 2},
         {"QoS", 3},
         {"DataType", 4, ""},
         {"Dimension", 5, ""},
         {"Position", 6, ""},
         {"IPAddress", 7, ""},
         {"InputTemplate", 8, ""},
         {"Template", 9, ""},
         {"OnChange", 10, "N"},
         {"OnTimer", 12, "N"},
         {"Time", 13, ""},
         {"Mnemonic", 17}},
    };
}

TTable_Desc Sub_Desc()
{
    // The subscribe table has 15 columns, and column 9 offers TCP or UDP. Its attributes end at
    // Mnemonic in column 14, and the swap pair in columns 12 and 13 has none.
    return TTable_Desc{
        "MQTT_Subscribe",
        TFMQTT_Set_Topic::Data_Rows + 1,
        1,
        -1,
        3334,
        true,
        {{3324, edNormal, 40},
         {3325, edNormal, 300},
         {3326, edDataCheckBox, 60},
         {3327, edComboList, 80, clWindow, QoS_Items()},
         {3343, edComboList, 80, clWindow, Type_Items()},
         {3344, edNormal, 80},
         {3345, edNormal, 80},
         {3366, edNormal, 100},
         {3367, edNormal, 50},
         {3368, edComboList, 64, clWindow, {QStringLiteral("TCP"), QStringLiteral("UDP")}},
         {3369, edNormal, 130},
         {3346, edComboEdit, 130, clWindow, Template_Items},
         {3393, edDataCheckBox, 40},
         {3394, edDataCheckBox, 80},
         {3328, edNormal, 220}},
        {3329, 3330, 3331, 3347, 3348, 3349, 3370, 3371, 3372, 3373, 3350, 3397, 3398, 3332},
        {{"Topic", 1},
         {"Retained", 2},
         {"QoS", 3},
         {"DataType", 4, ""},
         {"Dimension", 5, ""},
         {"Position", 6, ""},
         {"IPAddress", 7, ""},
         {"Port", 8, ""},
         {"EthType", 9, ""},
         {"InputTemplate", 10, ""},
         {"Template", 11, ""},
         {"Mnemonic", 14}},
    };
}

// Where a row keeps its values (-1: the table has none) and its check texts.
struct TRow_Checks {
    // These are grid column numbers. Both tables put Data_Type at 4, Dimension at 5, Position at 6
    // and IP at 7. Only subscribe has Port (8), and only publish has On_Timer (12) and Time (13).
    Integer Data_Type, Dimension, Position, IP, Port, Input_Template, Template, On_Timer, Time;
    // These are the Lang numbers of the failure texts, paired with the columns above, with -1
    // where the column is -1.
    Integer Type_Text, Int_Text, Float_Text, Other_Text, Position_Text, IP_Text, Port_Text, Input_Template_Text,
        Template_Text, Time_Text;
};

const TRow_Checks Pub_Checks{4, 5, 6, 7, -1, 8, 9, 12, 13, 3352, 3353, 3354, 3355, 3356, 3374, -1, 3377, 3378, 3389};
const TRow_Checks Sub_Checks{4, 5, 6, 7, 8, 10, 11, -1, -1, 3357, 3358, 3359, 3360, 3361, 3375, 3376, 3379, 3380, -1};

// The text of a Dimension failure for a Data Type, none when it passes.
std::optional<Integer> Dimension_Error(const String& Type, Integer Dimension, const TRow_Checks& C)
{
    // Type arrives upper-cased, so the list's "Int" matches "INT", which accepts sizes 1, 2, 4 or
    // 8. "FLOAT" accepts 4 or 8, and any other type, such as "STRING", only needs a size above 0.
    // A Float with dimension 2 returns Float_Text.
    if (Type == QLatin1String("INT"))
        return Dimension == 1 || Dimension == 2 || Dimension == 4 || Dimension == 8 ? std::nullopt
                                                                                    : std::optional(C.Int_Text);
    if (Type == QLatin1String("FLOAT"))
        return Dimension == 4 || Dimension == 8 ? std::nullopt : std::optional(C.Float_Text);
    return Dimension > 0 ? std::nullopt : std::optional(C.Other_Text);
}

bool Valid_IP(const String& Text)
{
    String A, B, C, D;
    // Only Split_IP_Address's verdict counts; the four parts it fills in are discarded.
    return Split_IP_Address(Text, A, B, C, D);
}

} // namespace mqtt_table

TFMQTT_Set_Topic::TFMQTT_Set_Topic(TComponent* AOwner)
    : TTable_Form(
          AOwner, Lang_First,
          TTable_Window_Desc{
              "MQTT_Set_Topic", "1.003", &File_MQTT_Set_Topic, 1100, 337,
              TTable_Texts{{3302, 3303, 3304, 3305, 3306, 3307}, {3308, 3309, 3310, 3311, 3312, 3313}, 3351, 3323}})
{
    // The order of the Add_Table calls fixes the table indices: publish is 0 and subscribe is 1.
    // Row_Loaded, Check_Row and the Byte_IN/Byte_OUT choice all depend on these indices.
    TTable& Pub = Add_Table(mqtt_table::Pub_Desc());
    TTable& Sub = Add_Table(mqtt_table::Sub_Desc());
    TS_MQTT_Publish = Pub.Sheet;
    ECG_Pub = Pub.Grid;
    Hint_MQTT_Set_Topic_Pub = Pub.Hints.get();
    TS_MQTT_Subscribe = Sub.Sheet;
    ECG_Sub = Sub.Grid;
    Hint_MQTT_Set_Topic_Sub = Sub.Hints.get();
}

void TFMQTT_Set_Topic::Wire_Grid(Integer Table_Index)
{
    TTable_Form::Wire_Grid(Table_Index);
    TExColumnGrid* Grid = Table(Table_Index).Grid;
    // Single clicks get no handler on these grids. The double-click lambda carries its own Grid,
    // so one method serves both tables.
    Grid->OnClickCell = nullptr;
    Grid->OnDblClickCell = [this, Grid](TObject*, Integer ARow, Integer ACol) {
        ECG_MQTT_DblClickCell(Grid, ARow, ACol);
    };
}

void TFMQTT_Set_Topic::Variant_Setup()
{
    // Mode 1 and a 1440-byte limit in each direction are set before the grids are shaped, so
    // Check_Row bounds Position to 0 .. 1439.
    Working_Mode = 1;
    Byte_IN = 1440;
    Byte_OUT = 1440;
    // Column 0 is never touched. Every other column is hidden exactly when it is listed and shown
    // otherwise, and a column is toggled only when its state differs.
    const auto Show = [](TExColumnGrid* Grid, std::initializer_list<Integer> Hidden) {
        for (Integer C = 1; C < Grid->Columns()->Count(); ++C) {
            const bool Hide = std::find(Hidden.begin(), Hidden.end(), C) != Hidden.end();
            if (Hide && !Grid->IsHiddenColumn(C))
                Grid->HideColumn(C);
            else if (!Hide && Grid->IsHiddenColumn(C))
                Grid->UnHideColumn(C);
        }
    };
    // Hiding a column also switches off its rules in Check_Row: IP (7) and Input Template (8) in
    // the publish grid, and IP, Port and Input Template (7, 8, 10) in the subscribe grid.
    Show(ECG_Pub, {7, 8, 11, 14, 15, 16});
    Show(ECG_Sub, {2, 7, 8, 9, 10, 12, 13});
    TS_MQTT_Subscribe->SetTabVisible(true);
    // This gives 1025 rows; row 0 is the header, which the double-click handler skips.
    ECG_Pub->SetRowCount(Data_Rows + 1);
    ECG_Sub->SetRowCount(Data_Rows + 1);
}

void TFMQTT_Set_Topic::Row_Loaded(Integer Table_Index, Integer ARow)
{
    using namespace mqtt_table;
    TExColumnGrid* Grid = Table(Table_Index).Grid;
    // Each call sets both swap check boxes of ARow to "N", in the publish or subscribe column pair
    // depending on the table.
    const Integer Swap = Table_Index == 0 ? Pub_Swap : Sub_Swap;
    Grid->SetCells(Swap, ARow, QStringLiteral("N"));
    Grid->SetCells(Swap + 1, ARow, QStringLiteral("N"));
}

Boolean TFMQTT_Set_Topic::Error_In_Topic_Template(const String& Str)
{
    // Only the "$" signs are counted: "$VALUE$" has two and passes, "$VALUE" has one and fails.
    // Keyword names and what stands between the signs are not checked.
    return Str.count(u'$') % 2 != 0;
}

std::optional<String> TFMQTT_Set_Topic::Check_Row(Integer Table_Index, Integer ARow)
{
    using namespace mqtt_table;
    TExColumnGrid* Grid = Table(Table_Index).Grid;
    const TRow_Checks& C = Table_Index == 0 ? Pub_Checks : Sub_Checks;
    // Table 0 (publish) is checked against Byte_IN and table 1 (subscribe) against Byte_OUT.
    const Integer Limit = Table_Index == 0 ? Byte_IN : Byte_OUT;
    // A rule runs only when its column exists (is not -1) and is visible, so a column hidden in
    // Variant_Setup loses its rule.
    const auto Shown = [Grid](Integer Col) { return Col >= 0 && !Grid->IsHiddenColumn(Col); };
    if (Shown(C.Data_Type)) {
        // An empty Data Type fails first; otherwise the Dimension cell is checked against the
        // type.
        const String Type = Grid->Cells(C.Data_Type, ARow).toUpper().trimmed();
        if (Type.isEmpty())
            return Lang.Strings(C.Type_Text);
        if (const auto Error = Dimension_Error(Type, Cell_Number(Grid, C.Dimension, ARow), C))
            return Lang.Strings(*Error);
    }
    // Position must lie in 0 .. Limit - 1; with 1440 bytes, the failure text reports 1439 as the
    // limit.
    if (Shown(C.Position) && !In_Range(Grid, C.Position, ARow, 0, Limit - 1))
        return Limit_Text(C.Position_Text, Limit - 1);
    if (Shown(C.IP) && !Valid_IP(Grid->Cells(C.IP, ARow).trimmed()))
        return Lang.Strings(C.IP_Text);
    if (Shown(C.Port) && !In_Range(Grid, C.Port, ARow, 0, 65535))
        return Lang.Strings(C.Port_Text);
    if (Shown(C.Input_Template) && Error_In_Topic_Template(Grid->Cells(C.Input_Template, ARow).trimmed()))
        return Lang.Strings(C.Input_Template_Text);
    if (Shown(C.Template) && Error_In_Topic_Template(Grid->Cells(C.Template, ARow).trimmed()))
        return Lang.Strings(C.Template_Text);
    // The timer rule ignores visibility. It applies only where On_Timer exists, which is the
    // publish table, and only when that cell holds "Y" in any case; Time must then lie in 1 ..
    // 1000000000.
    if (C.On_Timer >= 0 && Grid->Cells(C.On_Timer, ARow).trimmed().toUpper() == QLatin1String("Y") &&
        !In_Range(Grid, C.Time, ARow, 1, 1000000000))
        return Lang.Strings(C.Time_Text);
    // The first failing rule returns its text; an empty result means the row passed.
    return std::nullopt;
}

void TFMQTT_Set_Topic::ECG_MQTT_DblClickCell(TExColumnGrid* Grid, Integer ARow, Integer ACol)
{
    // Auto-sizing runs on every double-click. The editor opens only on the template column (9 for
    // publish, 11 for subscribe), compared by RealCol, and never on header row 0.
    DblClick_AutoSize_Col(Grid, ARow, ACol);
    const Integer Template = Grid == ECG_Pub ? Pub_Template : Sub_Template;
    if (Grid->RealCol() == Template && Grid->Row() > 0)
        Show_Form_Topic(Grid, Grid->Row(), Template);
}

void TFMQTT_Set_Topic::Show_Form_Topic(TExColumnGrid* Grid, Integer ARow, Integer ACol)
{
    // Without the template form, nothing happens.
    if (!FTopicTemplate)
        return;
    // The editor is told the mode and the direction (0 publish, 1 subscribe) and is cleared before
    // the cell's text goes in. Only OK writes the text back; any other result leaves the cell
    // unchanged.
    FTopicTemplate->TopicTemplate = 1;
    FTopicTemplate->Working_Mode = Working_Mode;
    FTopicTemplate->Pub_Sub = Grid == ECG_Pub ? 0 : 1;
    FTopicTemplate->RE_TopicTemplate->Clear();
    FTopicTemplate->RE_TopicTemplate->SetText(Grid->Cells(ACol, ARow));
    if (FTopicTemplate->ShowModal() == mrOk)
        Grid->SetCells(ACol, ARow, FTopicTemplate->RE_TopicTemplate->Text());
}
