/*
 * Defines the J1939 transmit table and the base it shares with the NMEA 2000 transmit window.
 * TPGN_Transmit_Form keeps the column layout and text numbers given by the derived constructor and
 * reaches its grid through Grid(), the first table, so the derived constructor must call Add_Table
 * before any check runs. At OK the TTable_Form base calls Before_Check, which zeroes the byte
 * total, then Row_Error for each enabled keyed row in order; Row_Error runs Check_Row and adds the
 * row's byte count to the total, so the limit applies to the rows checked so far.
 */
#include "protocols/fieldbus/UTransmitJ1939.h"

#include "protocols/fieldbus/UReceiveJ1939.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

TFTransmitJ1939* FTransmitJ1939 = nullptr;

namespace {
namespace j1939_tx {

// Grid columns, column 0 holding row numbers; the description gives no enable column (-1), so the
// base treats every keyed row as enabled.
enum { Priority = 1, Data_Page, PGN, SA, NByte, On_Request, On_Data_Change, On_Timer, Send_Timer, Mnemonic };

// Section is null and the tab text -1, so the rows stand directly under the root and the grid
// fills the form without a tab; PGN is the key column.
TTable_Desc Desc()
{
    return TTable_Desc{nullptr,
                       TFTransmitJ1939::Data_Rows + 1,
                       PGN,
                       -1,
                       -1,
                       true,
                       {{2914, edNormal, 40},
                        {2915, edNormal, 50, PGN_Blue_Color},
                        {2916, edComboList, 65, PGN_Blue_Color, {QStringLiteral("0"), QStringLiteral("1")}},
                        {2917, edNormal, 85, PGN_Blue_Color},
                        {2918, edNormal, 95, PGN_Blue_Color},
                        {2919, edNormal, 60, PGN_Yellow_Color},
                        {2920, edDataCheckBox, 55, PGN_Green_Color},
                        {2921, edDataCheckBox, 80, PGN_Green_Color},
                        {2922, edDataCheckBox, 60, PGN_Green_Color},
                        {2923, edNormal, 70, PGN_Green_Color},
                        {2924, edNormal, 115, clWhite}},
                       {2925, 2926, 2927, 2928, 2929, 2930, 2931, 2932, 2933, 2934},
                       {{"Priority", Priority, ""},
                        {"DP", Data_Page, ""},
                        {"PGN", PGN, ""},
                        {"SA", SA, ""},
                        {"TP_NByte", NByte, "8"},
                        {"On_Request", On_Request, "N"},
                        {"On_Data_Change", On_Data_Change, "N"},
                        {"On_Timer", On_Timer, "N"},
                        {"SendTimer", Send_Timer, ""},
                        {"Mnemonic", Mnemonic, ""}},
                       false};
}

} // namespace j1939_tx
} // namespace

TPGN_Transmit_Form::TPGN_Transmit_Form(TComponent* AOwner, Integer Caption_Text, TTable_Window_Desc Window,
                                       TPGN_Transmit_Layout Layout, TPGN_Transmit_Texts Texts)
    : TTable_Form(AOwner, Caption_Text, Window), FLayout(Layout), FTexts(Texts)
{
}

std::optional<String> TPGN_Transmit_Form::Check_Row(Integer, Integer ARow)
{
    const TPGN_Transmit_Layout& L = FLayout;
    // Each In_Range reads a blank or non-numeric cell as -1, so an empty Priority, PGN, SA or byte
    // count is refused; PGN may run from 0 to 0x1FFFF (131071), and SA_Max is 255 here and 239 for
    // NMEA 2000.
    if (!In_Range(Grid(), L.Priority, ARow, 0, 7))
        return Lang.Strings(FTexts.Priority);
    // A negative Data_Page column means the window has none, and the test is skipped.
    if (L.Data_Page >= 0 && Grid()->Cells(L.Data_Page, ARow).isEmpty())
        return Lang.Strings(FTexts.Data_Page);
    if (!In_Range(Grid(), L.PGN, ARow, 0, 0x1FFFF))
        return Lang.Strings(FTexts.PGN);
    if (!In_Range(Grid(), L.SA, ARow, 0, L.SA_Max))
        return Lang.Strings(FTexts.SA);
    if (!In_Range(Grid(), L.NByte, ARow, 0, NUM_BYTE_OUT))
        return Limit_Text(FTexts.NByte, NUM_BYTE_OUT);
    return std::nullopt;
}

std::optional<String> TPGN_Transmit_Form::Row_Error(Integer Table_Index, Integer ARow)
{
    if (auto Error = TTable_Form::Row_Error(Table_Index, ARow))
        return Error;
    // Check_Row has already held this count within 0 to NUM_BYTE_OUT, so it is never -1 here.
    // Example with the limit 512: rows of 200, 200 and 200 bytes pass at 200 and 400 and fail at
    // the third, at 600.
    FBytes += Cell_Number(Grid(), FLayout.NByte, ARow);
    // This message carries no row prefix, unlike the timer message below.
    if (FBytes > NUM_BYTE_OUT)
        return Limit_Text(FTexts.Too_Many, NUM_BYTE_OUT);
    // The timer must lie in 1 to 65535 only for rows that send on a timer; it is tested after the
    // byte total, so a row failing both reports the total.
    if (Is_Checked(Grid(), FLayout.On_Timer, ARow) && !In_Range(Grid(), FLayout.Send_Timer, ARow, 1, 65535))
        return Row_Prefixed(ARow, Lang.Strings(FTexts.Send_Timer));
    return std::nullopt;
}

TFTransmitJ1939::TFTransmitJ1939(TComponent* AOwner)
    : TPGN_Transmit_Form(AOwner, Lang_First,
                         TTable_Window_Desc{"Transmit_J1939", "1.000", &File_J1939_Send_Frames, 800, 337,
                                            TTable_Texts{{2902, 2903, 2904, 2905, 2906, 2907},
                                                         {2908, 2909, 2910, 2911, 2912, 2913},
                                                         2935,
                                                         2943}},
                         TPGN_Transmit_Layout{j1939_tx::Priority, j1939_tx::Data_Page, j1939_tx::PGN, j1939_tx::SA,
                                              j1939_tx::NByte, j1939_tx::On_Timer, j1939_tx::Send_Timer, 255},
                         TPGN_Transmit_Texts{2936, 2937, 2938, 2939, 2940, 2941, 2942})
{
    TTable& T = Add_Table(j1939_tx::Desc());
    sga = T.Grid;
    Hint_TransmitJ1939 = T.Hints.get();
}

void TFTransmitJ1939::Load_Row(Integer Table_Index, const xml::TXMLNode& Row, Integer ARow)
{
    TPGN_Transmit_Form::Load_Row(Table_Index, Row, ARow);
    if (sga->Cells(j1939_tx::NByte, ARow).isEmpty())
        sga->SetCells(j1939_tx::NByte, ARow, QStringLiteral("8"));
    const std::optional<String> Trigger = Row.Attribute("T_Type");
    if (!Trigger)
        return;
    // T_Type is compared without regard to case and overrides the On_* attributes the base just
    // loaded: On_Request always becomes N, and any value other than ON DATA CHANGE or ON TIMER
    // leaves all three triggers N.
    const String Kind = Trigger->toUpper();
    sga->SetCells(j1939_tx::On_Request, ARow, QStringLiteral("N"));
    sga->SetCells(j1939_tx::On_Data_Change, ARow, QLatin1String(Kind == QLatin1String("ON DATA CHANGE") ? "Y" : "N"));
    sga->SetCells(j1939_tx::On_Timer, ARow, QLatin1String(Kind == QLatin1String("ON TIMER") ? "Y" : "N"));
}
