/*
 * Provides the base table window the protocol forms derive from: it builds one or more grids from
 * TTable_Desc descriptions, loads them from one XML file on every showing, checks them and writes
 * the file back on OK. Each showing runs Variant_Setup, Clear_Tables, Prepare_Tables and Load_File
 * in that order and collects load problems in FLoad_Notes; a nonempty list sets FIncomplete_Load,
 * which later makes OK ask before replacing the file. OK runs Controllo_dati, which calls
 * Before_Check, then Row_Error and Check_Row for each enabled keyed row, then Check_Tables, and
 * Build_Document writes every keyed row. The transmit windows change behaviour by overriding
 * Prepare_Tables, Load_Row, Row_Enabled, Check_Row, Row_Error and Before_Check.
 */
#include "protocols/tables/UTable_Form.h"

#include "grid/control/ExGrid_RowNumbers.h"
#include "protocols/tables/UTable_Files.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/UConfiguration_Lock.h"
#include "shellcore/ULanguage.h"

#include <QFileInfo>

namespace {

// Language text numbers for the question before replacing an incompletely loaded file, the load
// problem message and the not-XML-text error.
constexpr Integer Text_Incomplete_Replace = 1507;
constexpr Integer Text_Incomplete_Load = 1508;
constexpr Integer Text_Not_Xml_Text = 1580;
// The row buttons are 110 by 28 with gaps of 8, so Place_Row_Buttons puts their left edges at 8,
// 126, 244, 362, 480 and 598.
constexpr Integer Button_Width = 110;
constexpr Integer Button_Height = 28;
// Header_Height sets the default height of every grid row, not only the header; Number_Width
// overrides the width of the row-number column in each grid.
constexpr Integer Header_Height = 22;
constexpr Integer Number_Width = 40;

// A table grid built in code, marked as loading until its columns stand.
class TTable_Grid : public TExColumnGrid {
public:
    using TComponent::Loading;
    using TExColumnGrid::TExColumnGrid;
};

bool Is_Combo_Editor(TEditorType Editor)
{
    // Only these editors get per-cell item lists through Wire_Editors.
    return Editor == edComboList || Editor == edComboEdit;
}

// A check box whose state lives in the cell graphic, not in the cell text
// (a column grid's check-box columns keep "Y"/"N" as text).
bool Has_State_Box(TExStringGrid* Grid, Integer ACol, Integer ARow)
{
    return Grid->HasCheckBox(ACol, ARow) && !Grid->HasDataCheckBox(ACol, ARow);
}

// The texts a state box is saved as, and what a column grid's enable column holds.
const String Checked_Text = QStringLiteral("Y");
const String Unchecked_Text = QStringLiteral("N");

// Used by Set_Lang for any button whose text number is negative; the order matches the button
// arrays in Place_Row_Buttons and Set_Lang.
const char* const Fixed_Button_Captions[6] = {"OK", "Cancel", "Delete Row", "Insert Row", "Copy Row", "Paste Row"};

void Set_Up_Item(TGridColumnItem* Item, const TTable_Column& Column, Integer Real_Column)
{
    Item->SetWidth(Column.Width);
    Item->SetEditor(Column.Editor);
    // Column 0, the row numbers, keeps the grid's own colour.
    if (Real_Column > 0)
        Item->SetColor(Column.Color);
    if (Column.Editor == edDataCheckBox) {
        Item->SetCheckTrue(QStringLiteral("Y"));
        Item->SetCheckFalse(QStringLiteral("N"));
        Item->SetAlignment(taCenter);
    }
    // A zero or negative length leaves the grid's edit length as it was; combo items are passed as
    // one newline-separated text.
    if (Column.Edit_Length > 0)
        Item->SetEditLength(Column.Edit_Length);
    if (!Column.Items.isEmpty())
        Item->ComboItems()->SetText(Column.Items.join(u'\n'));
}

// The settings both grid kinds share; the column grid hides some setters of
// the string grid, so each kind is set through its own type.
template <class TGrid>
void Set_Up_Grid(TGrid* Grid, const TTable_Desc& Desc, TWinControl* Parent)
{
    Grid->SetParent(Parent);
    Grid->SetAlign(alClient);
    Grid->SetColCount(Integer(Desc.Columns.size()));
    // Row_Count includes the fixed header row, so a description giving Data_Rows + 1 leaves
    // Data_Rows rows to fill.
    Grid->SetRowCount(Desc.Row_Count);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);
    Grid->SetDefaultRowHeight(Header_Height);
    Grid->SetOptions(
        TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing});
    Grid->SetShowHint(Desc.Show_Hints);
}

// A string grid's columns: widths, check boxes in cells, colours and
// centring per cell, since such a grid has no column items.
void Set_Up_String_Columns(TExStringGrid* Grid, const std::vector<TTable_Column>& Columns)
{
    for (Integer C = 0; C < Integer(Columns.size()); ++C) {
        const TTable_Column& Column = Columns[std::size_t(C)];
        Grid->SetColWidths(C, Column.Width);
        // Column 0 gets only its width here; Make_Grid then sets it to Number_Width.
        if (C == 0)
            continue;
        if (Column.Editor == edDataCheckBox)
            Grid->AddCheckBoxColumn(C, false, false);
        // Colour and centring are set per cell for the rows that exist now, so the row count must
        // already be set, as Set_Up_Grid does first.
        for (Integer R = 1; R < Grid->RowCount(); ++R) {
            Grid->SetColors(C, R, Column.Color);
            if (Column.Editor == edDataCheckBox)
                Grid->SetAlignments(C, R, taCenter);
        }
    }
}

// The load note for a path name that no element bears.
String Missing_Section_Reason(const char* Section)
{
    return QStringLiteral("the section \"%1\" is missing").arg(QLatin1String(Section));
}

} // namespace

TTable_Form::TTable_Form(TComponent* AOwner, Integer Caption_Text, TTable_Window_Desc Window)
    : TShellForm(AOwner, Caption_Text), FWindow(Window)
{
    SetClientWidth(FWindow.Client_Width);
    SetClientHeight(FWindow.Client_Height);
    // The panel call comes first, since Btn_OK and Btn_Cancel are used only after it, and
    // Place_Row_Buttons lines up all six buttons with OK and Cancel leading.
    Add_Button_Panel();
    Btn_OK->OnClick = [this](TObject* Sender) { Btn_OKClick(Sender); };
    Btn_DelRow = Add_Row_Button();
    Btn_DelRow->OnClick = [this](TObject* Sender) { Btn_DelRowClick(Sender); };
    Btn_InsRow = Add_Row_Button();
    Btn_InsRow->OnClick = [this](TObject* Sender) { Btn_InsRowClick(Sender); };
    Btn_CopyRow = Add_Row_Button();
    Btn_CopyRow->OnClick = [this](TObject* Sender) { Btn_CopyRowClick(Sender); };
    Btn_PasteRow = Add_Row_Button();
    Btn_PasteRow->OnClick = [this](TObject* Sender) { Btn_PasteRowClick(Sender); };
    Place_Row_Buttons();

    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    // The grids are reset and the file reloaded on every showing, not only the first.
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

TLbButton* TTable_Form::Add_Row_Button()
{
    auto* Button = new TLbButton(this);
    Button->SetParent(P_Button);
    // Buttons are parented to the button panel; their places come later from Place_Row_Buttons.
    Shell_Button_Look(Button);
    return Button;
}

void TTable_Form::Place_Row_Buttons()
{
    TLbButton* const Order[6] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (Integer I = 0; I < 6; ++I)
        Order[I]->SetBounds(8 + I * (Button_Width + 8), 6, Button_Width, Button_Height);
}

TTable_Form::TTable& TTable_Form::Add_Table(TTable_Desc Desc)
{
    TTable T;
    T.Desc = std::move(Desc);
    T.Hints = std::make_unique<TStringList>();
    // A table gets its own tab only when it has both a section and a tab text; otherwise the page
    // control is hidden and the grid sits on the form itself.
    if (T.Desc.Section && T.Desc.Tab_Text >= 0) {
        T.Sheet = new TTabSheet(this);
        T.Sheet->SetPageControl(PageControl1);
    } else
        PageControl1->SetVisible(false);

    T.Any_Grid = Make_Grid(T.Desc, T.Sheet ? static_cast<TWinControl*>(T.Sheet) : this);
    // Grid is set only for column grids; code serving both kinds uses Any_Grid or tests Grid for
    // null, as Set_Header does.
    if (!T.Desc.String_Grid)
        T.Grid = static_cast<TExColumnGrid*>(T.Any_Grid);
    FTables.push_back(std::move(T));
    // Wiring goes by index after the push, so Wire_Grid and the editor handler reach the table
    // held in FTables rather than the moved local copy.
    Wire_Grid(Table_Count() - 1);
    return FTables.back();
}

TExStringGrid* TTable_Form::Make_Grid(const TTable_Desc& Desc, TWinControl* Parent)
{
    if (Desc.String_Grid) {
        auto* Grid = new TExStringGrid(this);
        Set_Up_Grid(Grid, Desc, Parent);
        Set_Up_String_Columns(Grid, Desc.Columns);
        Grid->SetColWidths(0, Number_Width);
        return Grid;
    }
    auto* Grid = new TTable_Grid(this);
    Grid->Loading();
    Set_Up_Grid(Grid, Desc, Parent);
    for (Integer C = 0; C < Integer(Desc.Columns.size()); ++C)
        Set_Up_Item(Grid->Columns()->Items(C), Desc.Columns[std::size_t(C)], C);
    // Set after the column items, so Number_Width replaces the first description column's width.
    Grid->Columns()->Items(0)->SetWidth(Number_Width);
    Grid->Loaded();
    return Grid;
}


void TTable_Form::Wire_Grid(Integer Table_Index)
{
    TTable& T = Table(Table_Index);
    TExStringGrid* Grid = T.Any_Grid;
    TStringList* Hints = T.Hints.get();
    // Column grids carry their editors in the column items; only string grids need the per-cell
    // editor event.
    if (T.Desc.String_Grid)
        Wire_Editors(Table_Index);
    Grid->OnClickCell = [this](TObject* Sender, Integer ARow, Integer ACol) { ClickCell(Sender, ARow, ACol); };
    Grid->OnKeyPress = [Grid](TObject*, Char& Key) { KeyPress_Jump_Cell(Grid, Key); };
    Grid->OnDblClickCell = [Grid](TObject*, Integer ARow, Integer ACol) { DblClick_AutoSize_Col(Grid, ARow, ACol); };
    // The grid names the real column already.
    Grid->OnGridHint = [Hints](TObject*, Integer ARow, Integer ACol, String& Hint) {
        // Hints show for header cells only, and Hints[0] belongs to column 1, because Set_Lang
        // builds the list from Hint_Texts, which skip the row-number column; the header of column
        // 2 shows Hints[1].
        if (ARow == 0 && ACol >= 1 && ACol - 1 < Hints->Count())
            Hint = Hints->Strings(ACol - 1);
    };
}

void TTable_Form::Wire_Editors(Integer Table_Index)
{
    TExStringGrid* Grid = Table(Table_Index).Any_Grid;
    // The table is looked up by index on each call; a column beyond the description or without a
    // combo editor keeps the editor the grid chose.
    Grid->OnGetEditorType = [this, Table_Index, Grid](TObject*, Integer ACol, Integer ARow, TEditorType& AEditor) {
        const std::vector<TTable_Column>& Columns = Table(Table_Index).Desc.Columns;
        if (ACol >= Integer(Columns.size()) || !Is_Combo_Editor(Columns[std::size_t(ACol)].Editor))
            return;
        AEditor = Columns[std::size_t(ACol)].Editor;
        // The combo list is rebuilt for every cell edited, so Combo_Items may return different
        // items per row.
        Grid->ClearComboString();
        for (const String& Item : Combo_Items(Table_Index, ACol, ARow))
            Grid->AddComboString(Item);
    };
}

QStringList TTable_Form::Combo_Items(Integer Table_Index, Integer ACol, Integer)
{
    // By default every row gets the column's fixed Items; the row argument is there for overrides.
    return Table(Table_Index).Desc.Columns[std::size_t(ACol)].Items;
}

void TTable_Form::Set_Header(TTable& T, Integer ACol, const String& Text)
{
    // Column grids keep their headers in the column items, string grids in row 0.
    if (T.Grid)
        T.Grid->Columns()->Items(ACol)->SetHeader(Text);
    else
        T.Any_Grid->SetCells(ACol, 0, Text);
}

TTable_Form::TTable& TTable_Form::Active_Table()
{
    // Tables without a sheet hold a null Sheet; when no table's sheet is the active page the first
    // table is used, so FTables must not be empty.
    for (TTable& T : FTables)
        if (T.Sheet == PageControl1->ActivePage())
            return T;
    return FTables.front();
}

void TTable_Form::Set_Lang()
{
    TShellForm::Set_Lang();
    TLbButton* Buttons[6] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (Integer I = 0; I < 6; ++I) {
        const Integer Caption = FWindow.Texts.Buttons[I];
        // A negative caption number selects the fixed caption, while the hint is always looked up
        // in the language table.
        Buttons[I]->SetCaption(Caption < 0 ? QLatin1String(Fixed_Button_Captions[I]) : Lang.Strings(Caption));
        Buttons[I]->SetHint(Lang.Strings(FWindow.Texts.Button_Hints[I]));
    }
    for (TTable& T : FTables) {
        if (T.Sheet)
            T.Sheet->SetCaption(Lang.Strings(T.Desc.Tab_Text));
        for (Integer C = 0; C < Integer(T.Desc.Columns.size()); ++C)
            if (const Integer Text = T.Desc.Columns[std::size_t(C)].Header_Text; Text >= 0)
                Set_Header(T, C, Lang.Strings(Text));
        // Hints are rebuilt on every language change; Wire_Grid's hint handler reads this list.
        T.Hints->Clear();
        for (Integer Text : T.Desc.Hint_Texts)
            T.Hints->Add(Lang.Strings(Text));
    }
}

// ------------------------------------------------------------ showing

void TTable_Form::FormShow(TObject*)
{
    // Prepare_Tables comes after Clear_Tables and before Load_File, so derived settings and combo
    // lists stand before Load_Row and its defaults run; FLoad_Notes is cleared only here, so the
    // notes of one showing never reach the next.
    Variant_Setup();
    Clear_Tables();
    Prepare_Tables();
    Activate_Page();
    FLoad_Notes.clear();
    Load_File();
    FIncomplete_Load = !FLoad_Notes.isEmpty();
    if (FIncomplete_Load)
        MessageDlg(LangFormat(Text_Incomplete_Load, {*FWindow.File, FLoad_Notes.join(QStringLiteral("; "))}), mtError,
                   TMsgDlgButtons{mbOK}, 0);
    After_Load();
    // Copy flags from an earlier showing are dropped, so a paste does not treat a row copied back
    // then as copied.
    for (TTable& T : FTables)
        T.Copied = false;
}

void TTable_Form::Activate_Page()
{
    if (!FTables.empty() && FTables.front().Sheet)
        PageControl1->SetActivePage(FTables.front().Sheet);
}

void TTable_Form::Clear_Tables()
{
    for (TTable& T : FTables) {
        TExStringGrid* Grid = T.Any_Grid;
        // Hidden columns are counted too, so their cells are cleared along with the visible ones.
        const Integer Columns = Grid->ColCount() + Grid->NumHiddenColumns();
        Grid->BeginUpdate();
        for (Integer R = 1; R < Grid->RowCount(); ++R) {
            Grid->SetCells(0, R, QString::number(R));
            for (Integer C = 1; C < Columns; ++C) {
                // The enable column starts checked and every other cell blank or unchecked, the
                // state Row_Holds_Values treats as holding no values.
                const bool Enable = C == T.Desc.Enable_Column;
                // A box left set by an earlier showing would reach rows the
                // file does not fill.
                if (Has_State_Box(Grid, C, R))
                    Grid->SetCheckBoxState(C, R, Enable);
                else
                    Grid->SetCells(C, R, Enable ? Checked_Text : String());
            }
        }
        Grid->EndUpdate();
        FitRowNumberColumn(*Grid, Number_Width);
    }
}

void TTable_Form::Note_Incomplete(const String& Reason)
{
    FLoad_Notes << Reason;
}

void TTable_Form::Load_File()
{
    const String& File = *FWindow.File;
    // An empty path or a missing file loads nothing and leaves no note, so the cleared tables show
    // and OK will not ask before writing.
    if (File.isEmpty() || !QFileInfo::exists(File))
        return;
    try {
        xml::TXMLDocument Doc;
        Doc.LoadFromFile(File);
        const xml::TXMLNode Root = Doc.DocumentElement();
        for (Integer I = 0; I < Table_Count(); ++I) {
            const char* const Section = Table(I).Desc.Section;
            // The sections parent and the table's section form the path; either may be null and is
            // then skipped.
            const TTable_Rows Rows = Table_Rows(Root, {FWindow.Sections_Parent, Section});
            // A missing section stops the whole load: tables loaded before it keep their rows, and
            // later ones stay empty.
            if (Rows.Missing) {
                Note_Incomplete(Missing_Section_Reason(Rows.Missing));
                return;
            }
            Load_Section(I, Rows, Section ? String(QLatin1String(Section)) : Root.NodeName());
        }
    } catch (const Exception& E) {
        Note_Incomplete(E.Message());
    }
}

// Only elements named "row" are rows; the others are left out, not loaded
// as rows, whose blank keys would end the table. The save keeps the rows up
// to the first blank key only, so rows after one are noted as well, and so
// is a last row that holds values without a key.
void TTable_Form::Load_Section(Integer Table_Index, const TTable_Rows& Section, const String& Name)
{
    if (Section.Foreign > 0)
        Note_Incomplete(QStringLiteral("\"%1\" holds elements that are not rows; they are left out (%2, the first \"%3\")")
                            .arg(Name)
                            .arg(Section.Foreign)
                            .arg(Section.First_Foreign));
    if (Section.Nested > 0)
        Note_Incomplete(QStringLiteral("rows of \"%1\" hold elements; they are left out (%2, the first \"%3\" in "
                                       "row %4)")
                            .arg(Name)
                            .arg(Section.Nested)
                            .arg(Section.First_Nested)
                            .arg(Section.First_Nested_Row));
    const TTable& T = Table(Table_Index);
    const qsizetype Rows = qsizetype(Section.Rows.size());
    const Integer Data_Rows = T.Any_Grid->RowCount() - 1;
    // At most the grid's data rows are loaded: 70 file rows against 62 data rows load rows 1 to 62
    // and add the too-many note below.
    const Integer Loaded = Integer(std::min<qsizetype>(Rows, Data_Rows));
    for (Integer I = 0; I < Loaded; ++I) {
        Load_Row(Table_Index, Section.Rows[std::size_t(I)], I + 1);
        Row_Loaded(Table_Index, I + 1);
    }
    // Blank is the first grid row with an empty key after loading. Ten file rows with row 4
    // keyless give Blank 4, and since 4 is below 10, rows follow it and Ended is true; with only
    // row 10 keyless, Blank 10 is not below 10, so the last-row test applies instead.
    const Integer Blank = Used_Rows(Table_Index) + 1;
    const bool Ended = T.Desc.Key_Ends_Table && Blank <= Loaded && Blank < Rows;
    if (Ended)
        Note_Incomplete(QStringLiteral("row %1 of \"%2\" has an empty key: the table ends there, and the rows after it "
                                       "would not be saved")
                            .arg(Blank)
                            .arg(Name));
    if (Rows > Data_Rows)
        Note_Incomplete(QStringLiteral("\"%1\" holds %2 rows, the table only %3").arg(Name).arg(Rows).arg(Data_Rows));
    // The last row, its key blank and values in it. (Where a blank key does
    // not end the table, the row checks refuse such a row at OK.)
    if (T.Desc.Key_Ends_Table && !Ended && Blank <= Loaded &&
        Row_Holds_Values(Table_Index, Section.Rows[std::size_t(Blank - 1)], Blank))
        Note_Incomplete(QStringLiteral("row %1 of \"%2\" holds values but no key: it would not be saved")
                            .arg(Blank)
                            .arg(Name));
}

// A value is what an empty row of the window does not hold: not blank, not
// a set enable box or a clear other box, not an optional attribute's
// default.
bool TTable_Form::Row_Holds_Values(Integer Table_Index, const xml::TXMLNode& Row, Integer ARow)
{
    const TTable& T = Table(Table_Index);
    for (const TTable_Attribute& A : T.Desc.Attributes) {
        const std::optional<String> Value = Row.Attribute(A.Name);
        const String Text = Value ? Value->trimmed() : String();
        // Mnemonic="Pump" on a keyless row counts as a value, while OnCMD="N" with the default N
        // does not.
        if (A.Column == T.Desc.Key_Column || Text.isEmpty() || (A.Default && Text == QLatin1String(A.Default)))
            continue;
        const bool Box = Has_State_Box(T.Any_Grid, A.Column, ARow) ||
                         (std::size_t(A.Column) < T.Desc.Columns.size() &&
                          T.Desc.Columns[std::size_t(A.Column)].Editor == edDataCheckBox);
        if (A.Column == T.Desc.Enable_Column ? Text == Checked_Text : Box && Text == Unchecked_Text)
            continue;
        return true;
    }
    return false;
}

void TTable_Form::Load_Row(Integer Table_Index, const xml::TXMLNode& Row, Integer ARow)
{
    const TTable& T = Table(Table_Index);
    for (const TTable_Attribute& A : T.Desc.Attributes) {
        std::optional<String> Value = Row.Attribute(A.Name);
        // Only an attribute with a null Default is required, as an empty-string default still
        // counts and loads an empty cell; Load_File catches the exception, notes it and stops
        // loading all remaining rows and tables.
        if (!Value && !A.Default)
            throw Exception(QStringLiteral("row %1 of \"%2\" has no attribute \"%3\"")
                                .arg(ARow)
                                .arg(QLatin1String(T.Desc.Section), QLatin1String(A.Name)));
        Load_Value(Table_Index, A, ARow, Value ? *Value : QLatin1String(A.Default));
    }
}

void TTable_Form::Load_Value(Integer Table_Index, const TTable_Attribute& A, Integer ARow, const String& Value)
{
    const TTable& T = Table(Table_Index);
    // Plain cells, including a column grid's check-box columns, get the text as stored, untrimmed.
    if (!Has_State_Box(T.Any_Grid, A.Column, ARow)) {
        T.Any_Grid->SetCells(A.Column, ARow, Value);
        return;
    }
    // Enable is on unless stored off; other boxes only when stored on.
    const bool State = A.Column == T.Desc.Enable_Column ? Value != Unchecked_Text : Value == Checked_Text;
    T.Any_Grid->SetCheckBoxState(A.Column, ARow, State);
}

// ------------------------------------------------------------ checks and OK

Integer TTable_Form::Cell_Number(TExStringGrid* Grid, Integer ACol, Integer ARow)
{
    // StrToIntDef gives -1 for blank or non-numeric text, so any range starting at 0 refuses such
    // a cell.
    return StrToIntDef(Grid->Cells(ACol, ARow), -1);
}

bool TTable_Form::In_Range(TExStringGrid* Grid, Integer ACol, Integer ARow, Integer Low, Integer High)
{
    const Integer N = Cell_Number(Grid, ACol, ARow);
    return N >= Low && N <= High;
}

bool TTable_Form::Is_Checked(TExStringGrid* Grid, Integer ACol, Integer ARow)
{
    if (Has_State_Box(Grid, ACol, ARow))
        return Grid->IsChecked(ACol, ARow);
    // A text cell counts as checked for Y in either case and with spaces around it.
    return Grid->Cells(ACol, ARow).trimmed().toUpper() == QLatin1String("Y");
}

String TTable_Form::Limit_Text(Integer Text, Int64 Limit)
{
    // The limit is appended directly after the text, as the text followed by 512.
    return Lang.Strings(Text) + QString::number(Limit);
}

String TTable_Form::Table_Label(Integer Table_Index)
{
    const TTable& T = Table(Table_Index);
    // Used in error messages: the tab caption, or the window caption for a table without a tab.
    return T.Sheet ? T.Sheet->Caption() : Caption();
}

String TTable_Form::Column_Header(Integer Table_Index, Integer ACol)
{
    const TTable& T = Table(Table_Index);
    return T.Grid ? T.Grid->Columns()->Items(ACol)->Header() : T.Any_Grid->Cells(ACol, 0);
}

// Checked over every row a save writes, enabled or not: a file holding such
// a character is no XML for any other reader.
bool TTable_Form::Saved_Texts_Valid()
{
    for (Integer I = 0; I < Table_Count(); ++I) {
        // Keyless rows are not written by Build_Document and are skipped here as well.
        const Integer Last = Last_Table_Row(I);
        for (Integer R = 1; R <= Last; ++R) {
            if (!Has_Key(I, R))
                continue;
            for (const TTable_Attribute& A : Table(I).Desc.Attributes)
                if (!xml::IsXmlText(Save_Value(I, A, R))) {
                    // Only the first offending value is reported, naming the table, the column
                    // header and the row.
                    const String Text = LangFormat(Text_Not_Xml_Text, {Table_Label(I), Column_Header(I, A.Column)});
                    MessageDlg(Row_Prefixed(R, Text), mtError, TMsgDlgButtons{mbOK}, 0);
                    return false;
                }
        }
    }
    return true;
}

bool TTable_Form::Has_Key(Integer Table_Index, Integer ARow)
{
    const TTable& T = Table(Table_Index);
    const String Text = T.Any_Grid->Cells(T.Desc.Key_Column, ARow);
    // Trim_Key decides whether a key of spaces only counts as present.
    return !(T.Desc.Trim_Key ? Text.trimmed() : Text).isEmpty();
}

Integer TTable_Form::Used_Rows(Integer Table_Index)
{
    // Counts the leading run of keyed rows from row 1: keys in rows 1, 2 and 4 give 2, since row 3
    // ends the run.
    Integer R = 1;
    while (R < Table(Table_Index).Any_Grid->RowCount() && Has_Key(Table_Index, R))
        ++R;
    return R - 1;
}

Integer TTable_Form::Last_Table_Row(Integer Table_Index)
{
    const TTable& T = Table(Table_Index);
    // Without Key_Ends_Table every data row is a candidate, and keyless rows among them are
    // skipped one by one.
    return T.Desc.Key_Ends_Table ? Used_Rows(Table_Index) : T.Any_Grid->RowCount() - 1;
}

bool TTable_Form::Row_Enabled(Integer Table_Index, Integer ARow)
{
    const TTable& T = Table(Table_Index);
    if (T.Desc.Enable_Column < 0)
        return true;
    if (T.Desc.String_Grid)
        return Is_Checked(T.Any_Grid, T.Desc.Enable_Column, ARow);
    // A column grid's enable text must be exactly Y after trimming; the CAN window overrides this
    // with the case-insensitive Is_Checked.
    return T.Grid->Cells(T.Desc.Enable_Column, ARow).trimmed() == Checked_Text;
}

bool TTable_Form::Row_Checked(Integer Table_Index, Integer ARow)
{
    // Only rows passing this are checked at OK; Saved_Texts_Valid and Build_Document ignore the
    // enable box and need only the key.
    return Has_Key(Table_Index, ARow) && Row_Enabled(Table_Index, ARow);
}

String TTable_Form::Row_Prefixed(Integer ARow, const String& Text) const
{
    // The row number follows the Error_Row text directly, then the message.
    return Lang.Strings(FWindow.Texts.Error_Row) + QString::number(ARow) + Text;
}

std::optional<String> TTable_Form::Row_Error(Integer Table_Index, Integer ARow)
{
    if (const std::optional<String> Error = Check_Row(Table_Index, ARow))
        return Row_Prefixed(ARow, *Error);
    return std::nullopt;
}

Boolean TTable_Form::Controllo_dati()
{
    // The XML-text test runs first and over disabled rows too; Before_Check then lets a derived
    // form reset totals, as the PGN forms zero their byte count, before rows are visited in table
    // and row order. The first error is shown and ends the check, and Check_Tables runs only when
    // every row passes.
    if (!Saved_Texts_Valid())
        return false;
    Before_Check();
    // Each table's bound once: finding it walks the key column.
    for (Integer I = 0; I < Table_Count(); ++I)
        for (Integer R = 1, Last = Last_Table_Row(I); R <= Last; ++R) {
            if (!Row_Checked(I, R))
                continue;
            if (const std::optional<String> Error = Row_Error(I, R)) {
                MessageDlg(*Error, mtError, TMsgDlgButtons{mbOK}, 0);
                return false;
            }
        }
    return Check_Tables();
}

String TTable_Form::Save_Value(Integer Table_Index, const TTable_Attribute& A, Integer ARow)
{
    TExStringGrid* Grid = Table(Table_Index).Any_Grid;
    if (Has_State_Box(Grid, A.Column, ARow))
        return Grid->IsChecked(A.Column, ARow) ? Checked_Text : Unchecked_Text;
    return Grid->Cells(A.Column, ARow);
}

void TTable_Form::Build_Document(xml::TXMLDocument& Doc)
{
    Doc.Clear();
    xml::TXMLNode Root = Doc.AppendElement(QLatin1String(FWindow.Root));
    // The version comment is appended to the document after the root element.
    Doc.AppendComment(QStringLiteral("SW_VERSION = ") + QLatin1String(FWindow.Version));
    if (FWindow.Sections_Parent)
        Root = Root.AppendElement(QLatin1String(FWindow.Sections_Parent));
    for (Integer I = 0; I < Table_Count(); ++I) {
        const char* const Name = Table(I).Desc.Section;
        // A table without a section writes its rows straight under the root or the sections
        // parent, matching what Table_Rows reads back when the name is null.
        xml::TXMLNode Section = Name ? Root.AppendElement(QLatin1String(Name)) : Root;
        for (Integer R = 1, Last = Last_Table_Row(I); R <= Last; ++R) {
            if (!Has_Key(I, R))
                continue;
            xml::TXMLNode Row = Section.AppendElement(QStringLiteral("row"));
            for (const TTable_Attribute& A : Table(I).Desc.Attributes)
                Row.SetAttribute(QLatin1String(A.Name), Save_Value(I, A, R));
            Row_Saved(I, R, Row);
        }
    }
}

String TTable_Form::Work_Text()
{
    // Builds the same document OK would save, without touching the file.
    xml::TXMLDocument Doc;
    Build_Document(Doc);
    return Doc.SaveToString();
}

bool TTable_Form::Confirm_Replace()
{
    // Asks only when the last load left notes; this member differs from the free Confirm_Replace,
    // which asks about any existing file.
    return !FIncomplete_Load ||
        MessageDlg(LangFormat(Text_Incomplete_Replace, {*FWindow.File}), mtConfirmation, mbYesNo, 0) == mrYes;
}

void TTable_Form::Btn_OKClick(TObject*)
{
    if (!Controllo_dati() || !Confirm_Replace())
        return;
    try {
        xml::TXMLDocument Doc;
        Build_Document(Doc);
        // The save runs under a TConfiguration_Save for the project path, whose fence is passed to
        // SaveToFile.
        const TConfiguration_Save Save(Path_Project);
        Doc.SaveToFile(*FWindow.File, {}, Save.Fence());
    } catch (const EConfigurationWaitCancelled&) {
        // The user gave the wait up: the rows stay, nothing to say.
        return;
    } catch (const EConfigurationHeld& E) {
        // Its words say the rows stay.
        MessageDlg(E.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
        return;
    } catch (const Exception& E) {
        // The old file stays whole; the rows stay for another try.
        MessageDlg(Entries_Not_Saved_Message(E.Message()), mtError, TMsgDlgButtons{mbOK}, 0);
        return;
    }
    // After a save the file matches the grid, so a later OK need not ask again, and the modal
    // result closes the window.
    FIncomplete_Load = false;
    SetModalResult(mrOk);
}

// ------------------------------------------------------------ row buttons, grid events

Integer TTable_Form::Index_Of(const TTable& T) const
{
    // Finds a table by address; -1 for one not held in FTables.
    for (Integer I = 0; I < Integer(FTables.size()); ++I)
        if (&FTables[std::size_t(I)] == &T)
            return I;
    return -1;
}

void TTable_Form::Btn_DelRowClick(TObject*)
{
    TTable& T = Active_Table();
    const Integer Row = T.Any_Grid->Row();
    // The question is the delete text followed by the current row number.
    if (MessageDlg(Lang.Strings(FWindow.Texts.Delete_Question) + QString::number(Row), mtConfirmation, mbYesNo, 0) !=
        mrYes)
        return;
    if (T.Grid)
        Delete_Row_ECG(Row, T.Grid);
    else
        Delete_Row_ESG(Row, T.Any_Grid, T.Desc.Enable_Column >= 0);
    // Rows_Moved runs after each confirmed delete, while insert and paste notify only when their
    // helper reports true.
    Rows_Moved(Index_Of(T), rmDelete, Row);
}

void TTable_Form::Btn_InsRowClick(TObject*)
{
    TTable& T = Active_Table();
    const Integer Row = T.Any_Grid->Row();
    const bool Enable = T.Desc.Enable_Column >= 0;
    if (T.Grid ? Insert_Row_ECG(Row, T.Grid, Enable) : Insert_Row_ESG(Row, T.Any_Grid, Enable))
        Rows_Moved(Index_Of(T), rmInsert, Row);
}

void TTable_Form::Copy_Flag_Only(TTable& Copied)
{
    // Only the table just copied from keeps its flag, so pasting into another table passes false.
    for (TTable& T : FTables)
        T.Copied = &T == &Copied;
}

void TTable_Form::Btn_CopyRowClick(TObject*)
{
    TTable& T = Active_Table();
    if (T.Grid)
        Copy_Row_ECG(T.Grid, T.Grid->Row());
    else
        Copy_Row_ESG(T.Any_Grid, T.Any_Grid->Row());
    Copy_Flag_Only(T);
}

void TTable_Form::Btn_PasteRowClick(TObject*)
{
    TTable& T = Active_Table();
    const Integer Row = T.Any_Grid->Row();
    if (T.Grid ? Paste_Row_ECG(T.Grid, Row, T.Copied) : Paste_Row_ESG(T.Any_Grid, Row, T.Copied))
        Rows_Moved(Index_Of(T), rmPaste, Row);
}

void TTable_Form::ClickCell(TObject* Sender, Integer ARow, Integer ACol)
{
    // A click on the row-number column selects that whole row.
    if (ACol == 0)
        static_cast<TExStringGrid*>(Sender)->SelectRows(ARow, 1);
}

void TTable_Form::Fill_Items(TExColumnGrid* Grid, Integer ACol, Integer Count)
{
    QStringList Items;
    Items.reserve(Count);
    // The items are the numbers 0 to Count - 1, so Count 3 gives 0, 1 and 2.
    for (Integer I = 0; I < Count; ++I)
        Items << QString::number(I);
    Grid->Columns()->Items(ACol)->ComboItems()->SetText(Items.join(u'\n'));
}
