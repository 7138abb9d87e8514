// Random keys and clicks, given as the window system gives them, on a shown
// grid whose cells hold every editor kind the grid offers and odd texts
// (ISO and empty dates, values outside ranges and lists, digits with
// letters, long and non-ASCII texts). After every key or click:
//  (a) a cell changes only when its editor closes other than by Escape
//      after the user changed the editor's value, or after a list opened
//      showing an item other than its cell's text (the item it takes for
//      that text), and then to what the editor showed as it closed;
//  (b) once the user left an editor (a click on another cell or outside
//      the grid), the edit is over: no key changes the cell it left;
//  (c) Escape leaves the cell as it was when its editor opened;
//  (d) a list that leaves its cell as it was showed the cell's text as it
//      closed: what it shows is what Enter stores.
//  (e) a move from code to another cell opens no editor again on the cell
//      it leaves (the window is not asked to fill one).
// Moves the window makes from code (MoveToCell, SetCol, SetRow, FocusCell)
// join the steps in sequences of their own: they end an edit as a click on
// another cell does.
// A sequence that breaks one is printed with its seed and its steps.
// CFG_EDITOR_KEYS_SEQUENCES and CFG_EDITOR_KEYS_SEED run more sequences
// (docs/records.md, "Editor keys and clicks").
#include "ExGridEditTestSupport.h"

#include "grid/control/ExGrid_DropDownEditors.h"
#include "grid/base/EsgHTMLE.h"
#include "grid/control/ExGrid_RichEdit.h"
#include "grid/dropdown/ExDropDown.h"
#include "rtl/StdCtrls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <iostream>
#include <numeric>
#include <random>

namespace editor_keys_test {

namespace {

constexpr Integer DataCols = 8;

// The texts a cell may hold: another program's forms, past ranges and
// lists, nothing at all.
const QStringList& OddTexts()
{
    static const QStringList Texts = {"",
                                      "2026-03-04",
                                      "20260304",
                                      "15/08/2026",
                                      "31/02/2026",
                                      "150",
                                      "300",
                                      "-99999999999",
                                      "7",
                                      "1,5",
                                      "NOSUCHTYPE",
                                      "INT16",
                                      "12abc",
                                      "10:11:12",
                                      "25:61",
                                      "<b>bold</b>",
                                      QString::fromUtf8("\xc3\x84rger \xe2\x98\x83 \xe6\x97\xa5\xe6\x9c\xac"),
                                      QString(300, u'w')};
    return Texts;
}

// The texts a list's cell may hold: none of its items, one in another
// case, with blanks or tags around it, an item itself.
const QStringList& ListTexts()
{
    static const QStringList Texts = {"NOSUCHTYPE", "int16", " BOOL", "REAL ", "<b>REAL</b>", "", "150",
                                      "2026-03-04", "INT16", "STRING"};
    return Texts;
}

bool IsSpin(TEditorType K)
{
    return K == edSpinEdit || K == edFloatSpinEdit || K == edTimeSpinEdit || K == edDateSpinEdit;
}

bool IsCombo(TEditorType K)
{
    return K == edComboEdit || K == edComboList;
}

// What a user does: a key with its modifiers, or a click.
struct TStep {
    enum TWhat { Key, ClickSame, ClickOther, ClickItem, ClickOutside, ProgramMove } What = Key;
    Qt::Key K = Qt::Key_unknown;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
    Integer Col = 0, Row = 0; // ClickOther's and ProgramMove's cell
    double Where = 0;        // ClickItem: where in the list, 0 to 1
    enum TCall { MoveToCell, SetCol, SetRow, FocusCell } Call = MoveToCell;
};

String StepName(const TStep& S)
{
    switch (S.What) {
    case TStep::ClickSame: return QStringLiteral("click on the current cell");
    case TStep::ClickOther: return QStringLiteral("click on cell %1,%2").arg(S.Col).arg(S.Row);
    case TStep::ClickItem:
        return S.Where < 0 ? QStringLiteral("click on a cell under the open pop-up")
                           : QStringLiteral("click in the open list at %1").arg(S.Where, 0, 'f', 2);
    case TStep::ClickOutside: return QStringLiteral("click outside the grid");
    case TStep::ProgramMove:
        switch (S.Call) {
        case TStep::MoveToCell: return QStringLiteral("MoveToCell(%1, %2)").arg(S.Col).arg(S.Row);
        case TStep::SetCol: return QStringLiteral("SetCol(%1)").arg(S.Col);
        case TStep::SetRow: return QStringLiteral("SetRow(%1)").arg(S.Row);
        case TStep::FocusCell: return QStringLiteral("FocusCell(%1, %2)").arg(S.Col).arg(S.Row);
        }
        break;
    case TStep::Key: break;
    }
    QKeySequence Seq(QKeyCombination(S.Mods, S.K));
    return Seq.toString();
}

// The steps a sequence draws from, some more often than others; with
// ProgramMoves one in ten is a move made from code.
TStep RandomStep(std::mt19937& Random, Integer Rows, bool ProgramMoves)
{
    if (ProgramMoves && std::uniform_int_distribution<int>(0, 9)(Random) == 0) {
        TStep S{TStep::ProgramMove};
        S.Call = TStep::TCall(std::uniform_int_distribution<int>(TStep::MoveToCell, TStep::FocusCell)(Random));
        S.Col = std::uniform_int_distribution<Integer>(1, DataCols)(Random);
        S.Row = std::uniform_int_distribution<Integer>(1, Rows - 1)(Random);
        return S;
    }
    static const std::pair<Qt::Key, Qt::KeyboardModifiers> Keys[] = {
        {Qt::Key_Left, {}},  {Qt::Key_Right, {}},  {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},  {Qt::Key_Home, {}},   {Qt::Key_End, {}},
        {Qt::Key_Home, Qt::ControlModifier},       {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_PageUp, {}}, {Qt::Key_PageDown, {}}, {Qt::Key_F2, {}},
        {Qt::Key_Down, Qt::AltModifier},           {Qt::Key_Return, {}},
        {Qt::Key_Tab, {}},   {Qt::Key_Escape, {}},
    };
    static const Qt::Key Typed[] = {Qt::Key_0, Qt::Key_1, Qt::Key_3, Qt::Key_5, Qt::Key_9,
                                    Qt::Key_A, Qt::Key_B, Qt::Key_E, Qt::Key_I, Qt::Key_X};
    TStep S;
    const int Pick = std::uniform_int_distribution<int>(0, 99)(Random);
    if (Pick < 30) {
        S.K = Typed[std::uniform_int_distribution<std::size_t>(0, std::size(Typed) - 1)(Random)];
    } else if (Pick < 80) {
        const auto& [K, M] = Keys[std::uniform_int_distribution<std::size_t>(0, std::size(Keys) - 1)(Random)];
        S.K = K;
        S.Mods = M;
    } else if (Pick < 87) {
        S.What = TStep::ClickSame;
    } else if (Pick < 94) {
        S.What = TStep::ClickOther;
        S.Col = std::uniform_int_distribution<Integer>(1, DataCols)(Random);
        S.Row = std::uniform_int_distribution<Integer>(1, Rows - 1)(Random);
    } else if (Pick < 98) {
        S.What = TStep::ClickItem;
        S.Where = std::uniform_real_distribution<double>(0, 1)(Random);
    } else {
        S.What = TStep::ClickOutside;
    }
    return S;
}

enum class TTouched { No, Maybe, Yes };

// What a random sequence is made of besides the user's keys and clicks:
// Lists, every cell a list that opens its drop-down with its editor, over
// the texts of ListTexts; ProgramMoves, moves made from code among the
// steps.
struct TMix {
    bool Lists = false;
    bool ProgramMoves = false;
};

// A sequence written out: the cells from (1, 1) on of the kinds and texts
// given (the others as the seed fills them), no list opening with its
// editor, goTabs off; then the steps.
struct TWrittenSequence {
    const char* Name;
    std::vector<std::pair<TEditorType, const char*>> Cells;
    std::vector<TStep> Steps;
};

TStep KeyStep(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    return TStep{TStep::Key, K, M};
}

TStep ClickOn(Integer ACol, Integer ARow)
{
    return TStep{TStep::ClickOther, Qt::Key_unknown, {}, ACol, ARow};
}

TStep MoveFromCodeStep(TStep::TCall Call, Integer ACol, Integer ARow)
{
    TStep S{TStep::ProgramMove, Qt::Key_unknown, {}, ACol, ARow};
    S.Call = Call;
    return S;
}

// The edit the user sees open: its cell, the text the cell had, what the
// editor shows, whether the user changed its value, and whether the user
// opened its list (a list the editor opened by itself is no choice yet).
struct TOpenEdit {
    bool Open = false;
    Integer Col = 0, Row = 0;
    TEditorType Kind = edNormal;
    String Before, Shown;
    TTouched Touched = TTouched::No;
    // What the editor showed as it opened, and whether a key or a pick set
    // its value since.
    String FirstShown;
    bool Set = false;
    bool ListByUser = false;
    // Digits typed into a date or time editor (ReadsTypedDate).
    bool TypedDate = false;
};

class ExGridEditorKeys : public ::testing::Test {
public:
    ExGridEditorKeys()
    {
        Kinds = GridEditorKinds();
        Rows = Integer(Kinds.size() + DataCols - 1) / DataCols + 1;
        Application->OnException = [this](TObject*, Exception* E) { Raised << E->Message(); };
        // A click in a pop-up may open a menu or a dialog of its own (a
        // calendar's months, a colour dialog): the user closes it again.
        QObject::connect(&Closer, &QTimer::timeout, [] {
            if (QWidget* Modal = QApplication::activeModalWidget())
                Modal->close();
            if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                Menu->close();
        });
        Closer.start(20);
    }
    ~ExGridEditorKeys() override { Application->OnException = nullptr; }

    // A grid of its own for each sequence, so that one replays alone: every
    // kind in a cell of its own, a text box beside it.
    void MakeGrid()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(DataCols * 70 + 60);
        Form->SetClientHeight(260);
        Grid = new TEditTestGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, DataCols * 70 + 40, 220);
        Grid->SetColCount(DataCols + 1);
        Grid->SetRowCount(Rows);
        Grid->SetDefaultColWidth(70);
        Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
        Outside = new TEdit(Form.get());
        Outside->SetParent(Form.get());
        Outside->SetBounds(0, 230, 120, 20);
        Grid->OnGetEditorType = [this](TObject*, Integer ACol, Integer ARow, TEditorType& AEditor) {
            AEditor = KindAt(ACol, ARow);
        };
        Grid->OnGetEditorProp = [this](TObject*, Integer ACol, Integer ARow, TEditLink*) {
            Filled.push_back(TPoint(ACol, ARow));
            const TEditorType K = KindAt(ACol, ARow);
            if (IsCombo(K)) {
                Grid->ClearComboString();
                for (const char* Item : {"BOOL", "INT16", "INT32", "REAL", "STRING"})
                    Grid->AddComboString(QString::fromLatin1(Item));
            } else if (K == edSpinEdit) {
                Grid->SpinEdit()->SetMinValue(1);
                Grid->SpinEdit()->SetMaxValue(255);
            }
        };
        Grid->OnEditingDone = [this](TObject*) { Closed << ShownNow(Edit.Kind); };
        ShowWithFocus(Form.get(), Grid);
    }

    TEditorType KindAt(Integer ACol, Integer ARow) const
    {
        const std::size_t I = std::size_t((ARow - 1) * DataCols + ACol - 1);
        if (ACol < 1 || ARow < 1 || I >= Order.size())
            return edNone;
        return I < Written.size() ? Written[I] : Kinds[Order[I]];
    }

    // The value the open editor of Kind shows, in the form its cell would
    // get it; editors that write nothing show their cell's text.
    String ShownNow(TEditorType Kind)
    {
        if (IsGridTextEditor(Kind))
            return Grid->InplaceEditor() ? Grid->InplaceEditor()->Text() : String();
        if (IsSpin(Kind))
            return Grid->SpinEdit()->Text();
        if (IsCombo(Kind))
            return Grid->Combobox()->Text();
        switch (Kind) {
        case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edMaskEditBtn:
            return Grid->BtnEdit()->Text();
        case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
            return Grid->BtnUnitEdit()->Text() + Grid->BtnUnitEdit()->UnitID();
        case edDateEdit: case edDateEditUpDown: case edTimeEdit:
            return Grid->DateTimePicker()->Text();
        case edDateTimeEdit:
            return FormatDateTime(FormatSettings.ShortDateFormat + u' ' + FormatSettings.ShortTimeFormat,
                                  Grid->DateAndTimePicker()->DateTime());
        case edRichEdit: return Grid->RichToString(Grid->InplaceRichEdit());
        case edMemoDropDown: {
            // The open pop-up's memo shows the lines typed; MemoText takes
            // them only as the pop-up closes.
            auto* Memo = Grid->MemoDropDown();
            TStrings* Shown = Memo->DroppedDown() && Memo->Memo() ? Memo->Memo()->Lines() : Memo->MemoText();
            QStringList Lines;
            for (Integer I = 0; I < Shown->Count(); ++I)
                Lines << Shown->Strings(I);
            return Lines.join(u'\n');
        }
        case edColorPickerDropDown: return Grid->ColorPickerDropDown()->SelectedColorText();
        case edTrackbarDropDown: case edCalculatorDropDown: case edTimePickerDropDown: case edDetailDropDown:
        case edGridDropDown: case edExGridDropDown:
            return ShownDropDown(Kind);
        default: return Edit.Before; // check box, button, image picker: nothing written
        }
    }
    String ShownDropDown(TEditorType Kind)
    {
        switch (Kind) {
        case edTrackbarDropDown: return Grid->TrackbarDropDown()->GetText();
        case edCalculatorDropDown: return Grid->CalculatorDropDown()->GetText();
        case edTimePickerDropDown: return Grid->TimePickerDropDown()->CellText();
        case edDetailDropDown: return Grid->DetailPickerDropDown()->GetText();
        case edGridDropDown: return Grid->GridDropDown()->GetText();
        default: return Grid->ExGridDropDown()->GetText();
        }
    }

    bool EditorOpen() const { return Grid->EditorMode() || Grid->FSpecialEditor; }
    // The keys reach the open editor or its pop-up. (A drop-down's or the
    // date and time picker's edit may stay open when the focus leaves the
    // grid, as long as it takes no key.)
    bool EditorHasFocus() const
    {
        const QWidget* Focus = QApplication::focusWidget();
        const TWinControl* Open = Grid->EditorMode() ? Grid->InplaceEditor() : Grid->EditCtrl;
        const QWidget* Editor = Open ? Open->Handle() : nullptr;
        return Focus && Editor && (Focus == Editor || Editor->isAncestorOf(Focus) || Focus->window() != Form->Handle());
    }

    // The pop-up window open over the grid: a list, a calendar, a drop-down.
    static QWidget* OpenPopup(QWidget* Main)
    {
        if (QWidget* P = QApplication::activePopupWidget())
            return P;
        for (QWidget* W : QApplication::topLevelWidgets())
            if (W != Main && W->isVisible() && W->windowType() != Qt::ToolTip)
                return W;
        return nullptr;
    }

    QWindow* Window() const { return Form->Handle()->windowHandle(); }
    QPoint InWindow(QWidget* From, QPoint P) const { return Form->Handle()->mapFromGlobal(From->mapToGlobal(P)); }
    void ClickAt(QWidget* From, QPoint P) const
    {
        QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(From, P));
        QApplication::processEvents();
    }
    void ClickCellAt(Integer ACol, Integer ARow) const
    {
        QTest::mouseClick(Window(), Qt::LeftButton, {}, Form->Handle()->mapFromGlobal(CellPoint(ACol, ARow)));
        QApplication::processEvents();
    }
    // The window system gives a click on a point a pop-up covers to it.
    static void ClickInPopupAt(QWidget* Popup, QPoint Global)
    {
        QTest::mouseClick(Popup->windowHandle(), Qt::LeftButton, {}, Popup->mapFromGlobal(Global));
        QApplication::processEvents();
    }
    void ClickInPopup(QWidget* Popup, double Where) const
    {
        QPoint P(Popup->width() / 2, int(Where * (Popup->height() - 4)) + 2);
        QWidget* To = Popup;
        if (auto* View = Popup->findChild<QAbstractItemView*>(); View && View->model() && View->model()->rowCount()) {
            const int Row = std::min(int(Where * View->model()->rowCount()), View->model()->rowCount() - 1);
            const QRect Item = View->visualRect(View->model()->index(Row, 0));
            if (Item.isValid()) {
                To = View->viewport();
                P = Item.center();
            }
        }
        ClickInPopupAt(Popup, To->mapToGlobal(P));
    }

    QPoint CellPoint(Integer ACol, Integer ARow) const
    {
        const TRect R = Grid->CellRect(ACol, ARow);
        return Grid->ClientWidget()->mapToGlobal(QPoint(R.Left + 10, R.Top + 5));
    }
    bool UnderPopup(const TStep& S) const
    {
        const QWidget* Popup = OpenPopup(Form->Handle());
        const QPoint At = S.What == TStep::ClickSame ? CellPoint(Grid->Col(), Grid->Row()) : CellPoint(S.Col, S.Row);
        return Popup && Popup->rect().contains(Popup->mapFromGlobal(At));
    }

    void Do(const TStep& S)
    {
        QWidget* Popup = OpenPopup(Form->Handle());
        // A window system activates the window clicked (a drop-down's
        // window then closes; a pop-up list takes the click itself), and
        // keys go to the active window; the offscreen platform leaves none
        // active after a pop-up closed.
        const bool OnTheForm = S.What != TStep::ClickItem || !Popup;
        const bool Activates = S.What == TStep::Key ? !Popup : OnTheForm && !QApplication::activePopupWidget();
        if (Activates && QApplication::activeWindow() != Form->Handle()) {
            QApplication::setActiveWindow(Form->Handle());
            QApplication::processEvents();
        }
        switch (S.What) {
        case TStep::Key: {
            // The offscreen platform leaves the focus on a closed pop-up's
            // window.
            QWindow* To = QGuiApplication::focusWindow();
            if (!To || !To->isVisible())
                To = Window();
            QTest::keyClick(To, S.K, S.Mods);
            QApplication::processEvents();
            break;
        }
        case TStep::ClickSame: ClickCellAt(Grid->Col(), Grid->Row()); break;
        case TStep::ClickOther: ClickCellAt(S.Col, S.Row); break;
        case TStep::ClickItem:
            if (Popup && S.Where < 0)
                ClickInPopupAt(Popup, CellPoint(S.Col, S.Row));
            else if (Popup)
                ClickInPopup(Popup, S.Where);
            else
                ClickCellAt(Grid->Col(), Grid->Row());
            break;
        case TStep::ClickOutside: ClickAt(Outside->Handle(), QPoint(5, 5)); break;
        case TStep::ProgramMove: MoveFromCode(S); break;
        }
    }

    void MoveFromCode(const TStep& S)
    {
        switch (S.Call) {
        case TStep::MoveToCell: Grid->MoveToCell(S.Col, S.Row); break;
        case TStep::SetCol: Grid->SetCol(S.Col); break;
        case TStep::SetRow: Grid->SetRow(S.Row); break;
        case TStep::FocusCell: Grid->FocusCell(S.Col, S.Row, true); break;
        }
        QApplication::processEvents();
    }

    // A key the editor takes as setting its value, whatever it shows then.
    bool SetsValue(const TStep& S, bool ListWasOpen) const
    {
        if (S.What == TStep::ClickItem && ListWasOpen)
            return IsCombo(Edit.Kind);
        if (S.What != TStep::Key || (S.Mods & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (IsSpin(Edit.Kind)) {
            const bool Limit = (S.K == Qt::Key_Home || S.K == Qt::Key_End) &&
                               (Edit.Kind == edSpinEdit || Edit.Kind == edFloatSpinEdit);
            return Limit || S.K == Qt::Key_Up || S.K == Qt::Key_Down || S.K == Qt::Key_PageUp ||
                   S.K == Qt::Key_PageDown;
        }
        return IsCombo(Edit.Kind) && ListWasOpen && Edit.ListByUser && S.K == Qt::Key_Return;
    }

    String EditorName() const
    {
        return QStringLiteral("the %1 of %2,%3").arg(GetEnumName(Edit.Kind)).arg(Edit.Col).arg(Edit.Row);
    }

    QStringList Texts() const { return CellTexts(Grid); }
    String At(const QStringList& T, Integer ACol, Integer ARow) const { return T[ARow * Grid->ColCount() + ACol]; }

    // One sequence: the cells filled, the steps made; empty when every rule
    // held, else what broke.
    String Run(std::uint32_t Seed, Integer Steps, QStringList& Log, const TWrittenSequence* Script = nullptr,
               TMix Mix = {});
    // The grid of a sequence goes, pop-ups first.
    void EndSequence()
    {
        for (int I = 0; I < 3 && QApplication::activePopupWidget(); ++I)
            QApplication::activePopupWidget()->close();
        QApplication::processEvents();
        Form.reset();
        Grid = nullptr;
    }

    std::unique_ptr<TForm> Form;
    TEditTestGrid* Grid = nullptr;
    std::vector<TEditorType> Kinds;
    std::vector<std::size_t> Order;
    // The kinds a written sequence gives its first cells.
    std::vector<TEditorType> Written;
    Integer Rows = 0;
    TEdit* Outside = nullptr;
    TOpenEdit Edit;
    QStringList Closed, Raised;
    // The cells whose editor the window was asked to fill during a step.
    std::vector<TPoint> Filled;
    QTimer Closer;
};

// The kinds whose typed digits are read as a date or a time field by field
// (the date reader's, apart from this test): a close after typing may keep
// the cell or take what shows.
bool ReadsTypedDate(TEditorType K)
{
    return K == edDateEdit || K == edDateEditUpDown || K == edTimeEdit || K == edDateTimeEdit || K == edDateSpinEdit;
}

bool IsTyping(const TStep& S)
{
    return S.What == TStep::Key && S.Mods == Qt::NoModifier &&
           ((S.K >= Qt::Key_0 && S.K <= Qt::Key_9) || (S.K >= Qt::Key_A && S.K <= Qt::Key_Z));
}

// A digit typed into the track bar's edit is an entry even where the
// range takes the value back to the one shown ("0" after "0" shows "0"):
// the cell may take what it shows.
bool TypesIntoTrackBar(const TStep& S, TEditorType Kind)
{
    return Kind == edTrackbarDropDown && IsTyping(S) && S.K <= Qt::Key_9;
}

String ExGridEditorKeys::Run(std::uint32_t Seed, Integer Steps, QStringList& Log, const TWrittenSequence* Script,
                             TMix Mix)
{
    const bool Lists = Mix.Lists;
    std::mt19937 Random(Seed);
    MakeGrid();
    // A written sequence opens its lists itself.
    const bool ListsOpenWithTheEditor = (Random() % 2 && !Script) || Lists;
    const bool Tabs = Random() % 2 && !Script;
    Grid->ControlLook()->SetDropDownAlwaysVisible(ListsOpenWithTheEditor);
    Grid->SetOptions(Tabs ? Grid->Options() + TGridOptions{goTabs} : Grid->Options() - TGridOptions{goTabs});
    Order.resize(Kinds.size());
    std::iota(Order.begin(), Order.end(), std::size_t(0));
    std::shuffle(Order.begin(), Order.end(), Random);
    for (Integer R = 1; R < Rows; ++R)
        for (Integer C = 1; C <= DataCols; ++C)
            Grid->SetCells(C, R, OddTexts()[std::uniform_int_distribution<qsizetype>(0, OddTexts().size() - 1)(Random)]);
    Written.clear();
    for (std::size_t I = 0; Lists && I < Order.size(); ++I) {
        Written.push_back(Random() % 2 ? edComboList : edComboEdit);
        Grid->SetCells(Integer(I % DataCols) + 1, Integer(I / DataCols) + 1,
                       ListTexts()[std::uniform_int_distribution<qsizetype>(0, ListTexts().size() - 1)(Random)]);
    }
    if (Script) {
        for (std::size_t I = 0; I < Script->Cells.size(); ++I) {
            Written.push_back(Script->Cells[I].first);
            Grid->SetCells(Integer(I % DataCols) + 1, Integer(I / DataCols) + 1,
                           QString::fromUtf8(Script->Cells[I].second));
        }
        Steps = Integer(Script->Steps.size());
    }
    Grid->MoveToCell(1, 1);
    Grid->SetFocus();
    QApplication::setActiveWindow(Form->Handle());
    QApplication::processEvents();
    Edit = {};
    Log << QStringLiteral("seed %1: lists open with the editor %2, goTabs %3")
               .arg(Seed)
               .arg(ListsOpenWithTheEditor)
               .arg(Tabs);
    QStringList KindsLine;
    for (Integer R = 1; R < Rows; ++R)
        for (Integer C = 1; C <= DataCols; ++C)
            if (KindAt(C, R) != edNone)
                KindsLine << QStringLiteral("%1,%2 %3 \"%4\"").arg(C).arg(R).arg(GetEnumName(KindAt(C, R)),
                                                                             Grid->Cells(C, R).left(12));
    Log << KindsLine.join(QStringLiteral("; "));
    if (qEnvironmentVariableIsSet("CFG_EDITOR_KEYS_TRACE"))
        std::cerr << Log.join(u'\n').toStdString() << std::endl;
    for (Integer I = 0; I < Steps; ++I) {
        TStep S = Script ? Script->Steps[std::size_t(I)] : RandomStep(Random, Rows, Mix.ProgramMoves);
        if (S.What == TStep::ClickOther && S.Col == Grid->Col() && S.Row == Grid->Row())
            S.What = TStep::ClickSame;
        // A cell an open pop-up covers takes no click: the pop-up does.
        if ((S.What == TStep::ClickOther || S.What == TStep::ClickSame) && UnderPopup(S)) {
            const bool Same = S.What == TStep::ClickSame;
            S = TStep{TStep::ClickItem, Qt::Key_unknown, {}, Same ? Grid->Col() : S.Col, Same ? Grid->Row() : S.Row, -1};
        }
        const QStringList Before = Texts();
        const bool ListWasOpen = Edit.Open && IsCombo(Edit.Kind) && Grid->Combobox()->DroppedDown();
        Closed.clear();
        Filled.clear();
        Raised.clear();
        if (qEnvironmentVariableIsSet("CFG_EDITOR_KEYS_TRACE"))
            std::cerr << "step " << I + 1 << ": " << StepName(S).toStdString() << std::endl;
        Do(S);
        const QStringList After = Texts();
        const bool OpenNow = EditorOpen();
        String Line = QStringLiteral("%1. %2, at %3,%4").arg(I + 1).arg(StepName(S)).arg(Grid->Col()).arg(Grid->Row());
        if (qEnvironmentVariableIsSet("CFG_EDITOR_KEYS_TRACE"))
            Line += QStringLiteral(" [focus %1, pop-up %4, edit mode %2 %3]")
                        .arg(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
                        .arg(Grid->EditMode())
                        .arg(Grid->FCellCache.left(12))
                        .arg(OpenPopup(Form->Handle()) ? OpenPopup(Form->Handle())->metaObject()->className() : "none");
        if (OpenNow)
            Line += QStringLiteral(" -> %1 open on %2,%3").arg(GetEnumName(KindAt(Grid->Col(), Grid->Row())))
                        .arg(Grid->Col())
                        .arg(Grid->Row());
        if (OpenNow)
            Line += QStringLiteral(", shows \"%1\"").arg(ShownNow(KindAt(Grid->Col(), Grid->Row())).left(40));
        Log << Line;
        if (!Raised.isEmpty())
            return QStringLiteral("an error was raised: ") + Raised.join(u'/');
        for (qsizetype X = 0; X < After.size(); ++X) {
            const Integer C = Integer(X % Grid->ColCount()), R = Integer(X / Grid->ColCount());
            // The cell under an open editor may hold what is typed: it is
            // judged when the editor closes.
            const bool Edited = (Edit.Open && C == Edit.Col && R == Edit.Row) ||
                                (OpenNow && C == Grid->Col() && R == Grid->Row());
            if (After[X] != Before[X] && !Edited)
                return QStringLiteral("(a, b) cell %1,%2 changed from \"%3\" to \"%4\" with no editor of it open")
                    .arg(C)
                    .arg(R)
                    .arg(Before[X], After[X]);
        }
        bool EditClosed = false;
        if (Edit.Open) {
            const bool Same = OpenNow && Grid->Col() == Edit.Col && Grid->Row() == Edit.Row;
            const String Now = At(After, Edit.Col, Edit.Row);
            EditClosed = !Closed.isEmpty() || !Same;
            const bool Left = Grid->Col() != Edit.Col || Grid->Row() != Edit.Row;
            if (S.What == TStep::ProgramMove && EditClosed && Left && std::find(Filled.begin(), Filled.end(), TPoint(Edit.Col, Edit.Row)) != Filled.end())
                return QStringLiteral("(e) leaving %1 opened it again").arg(EditorName());
            if (EditClosed) {
                // The text editor reports no end where it never had the focus:
                // it showed then what it showed after the step before.
                const String AtClose = Closed.isEmpty() ? Edit.Shown : Closed.first();
                const bool Escape = S.What == TStep::Key && S.K == Qt::Key_Escape;
                // A value set stays; one changed and changed back to what
                // the editor showed as it opened (a pop-up closed without a
                // pick) may be stored or not.
                const bool Set = Edit.Set || SetsValue(S, ListWasOpen);
                // So may one that shows its cell's text again (a refused
                // text put back; tags are not shown).
                const bool Back = AtClose == Edit.FirstShown || AtClose == StripHTMLTags(Edit.Before);
                const TTouched T = Edit.TypedDate                             ? TTouched::Maybe
                                   : Set                                       ? TTouched::Yes
                                   : Edit.Touched == TTouched::Yes && Back ? TTouched::Maybe
                                                                               : Edit.Touched;
                const bool Kept = Now == Edit.Before;
                const bool Took = Now == AtClose;
                if (Escape && !Kept)
                    return QStringLiteral("(c) Escape in %1 left \"%2\", not \"%3\" as it was")
                        .arg(EditorName(), Now, Edit.Before);
                if (!Escape && T == TTouched::No && !Kept)
                    return QStringLiteral("(a) %1, its value unchanged, wrote \"%2\" over \"%3\"").arg(EditorName(), Now, Edit.Before);
                if (!Escape && T == TTouched::Yes && !Took)
                    return QStringLiteral("(a) %1 showed \"%2\" as it closed; the cell holds \"%3\"").arg(EditorName(), AtClose, Now);
                if (!Escape && T == TTouched::Maybe && !Kept && !Took)
                    return QStringLiteral("(a) %1 showed \"%2\" as it closed; the cell holds \"%3\"").arg(EditorName(), AtClose, Now);
                if (!Escape && IsCombo(Edit.Kind) && Kept && !Took && AtClose != StripHTMLTags(Edit.Before))
                    return QStringLiteral("(d) %1 showed \"%2\" as it closed; the cell kept \"%3\"").arg(EditorName(), AtClose, Now);
                Edit.Open = false;
            } else if (S.What == TStep::ClickOther) {
                return QStringLiteral("(b) ") + EditorName() +
                       QStringLiteral(" stayed open after a click on another cell: the keys after it act on it");
            } else if (S.What == TStep::ClickOutside && EditorHasFocus()) {
                return QStringLiteral("(b) ") + EditorName() +
                       QStringLiteral(" kept the focus after a click outside the grid: the keys after it act on it");
            } else {
                const String Shown = ShownNow(Edit.Kind);
                Edit.TypedDate = Edit.TypedDate || (IsTyping(S) && ReadsTypedDate(Edit.Kind));
                Edit.Set = Edit.Set || SetsValue(S, ListWasOpen);
                if (Shown != Edit.Shown || Edit.Set)
                    Edit.Touched = TTouched::Yes;
                else if (TypesIntoTrackBar(S, Edit.Kind) && Edit.Touched == TTouched::No)
                    Edit.Touched = TTouched::Maybe;
                Edit.Shown = Shown;
                if (IsCombo(Edit.Kind) && Grid->Combobox()->DroppedDown() && !ListWasOpen)
                    Edit.ListByUser = true;
            }
        }
        if (OpenNow && !Edit.Open) {
            Edit.Open = true;
            // The text the cell had when the editor opened: before this step
            // (a typed character opening a text editor is in the cell now),
            // or what the edit this step closed on it left.
            const bool Reopened = EditClosed && Edit.Col == Grid->Col() && Edit.Row == Grid->Row();
            Edit.Before = At(Reopened ? After : Before, Grid->Col(), Grid->Row());
            Edit.Col = Grid->Col();
            Edit.Row = Grid->Row();
            Edit.Kind = KindAt(Edit.Col, Edit.Row);
            Edit.Shown = ShownNow(Edit.Kind);
            Edit.FirstShown = Edit.Shown;
            // A list that took an item for its cell's text holds that value.
            Edit.Set = Edit.Kind == edComboList && Edit.Shown != Edit.Before;
            Edit.Touched = IsTyping(S) ? TTouched::Maybe : TTouched::No;
            Edit.TypedDate = IsTyping(S) && ReadsTypedDate(Edit.Kind);
            Edit.ListByUser = false;
        }
    }
    return String();
}

// Runs Count sequences from seed First on: the rules held in each, or the
// first that broke one is printed with its steps. With CFG_EDITOR_KEYS_ALL
// set, every sequence runs and each one that broke a rule gives a line.
void RunSequences(ExGridEditorKeys& T, std::uint32_t First, Integer Count, Integer Steps, TMix Mix = {})
{
    const bool All = qEnvironmentVariableIsSet("CFG_EDITOR_KEYS_ALL");
    Integer Broke = 0;
    for (Integer I = 0; I < Count; ++I) {
        const std::uint32_t Seed = First + std::uint32_t(I);
        if (All)
            std::cerr << "sequence " << Seed << std::endl;
        QStringList Log;
        const String Broken = T.Run(Seed, Steps, Log, nullptr, Mix);
        T.EndSequence();
        if (Broken.isEmpty())
            continue;
        if (++Broke == 1)
            ADD_FAILURE() << "sequence " << Seed << ": " << Broken.toStdString() << "\n"
                          << Log.join(u'\n').toStdString();
        if (!All)
            return;
        std::cout << "broken " << Seed << " after " << Log.size() - 2 << " steps: " << Broken.toStdString() << std::endl;
    }
    std::cout << "editor keys: " << Count << " sequences of " << Steps << " steps, " << Broke << " broke a rule\n";
}

std::uint32_t SeedFromEnvironment(std::uint32_t Default)
{
    bool Ok = false;
    const std::uint32_t Seed = qEnvironmentVariable("CFG_EDITOR_KEYS_SEED").toUInt(&Ok);
    return Ok ? Seed : Default;
}

// The suite's slice of sequences of Mix from seed Default: 30, or as many
// as CFG_EDITOR_KEYS_SEQUENCES says from CFG_EDITOR_KEYS_SEED.
void RunSlice(ExGridEditorKeys& T, const char* Name, std::uint32_t Default, TMix Mix = {})
{
    bool Ok = false;
    const Integer Count = qEnvironmentVariable("CFG_EDITOR_KEYS_SEQUENCES").toInt(&Ok);
    const std::uint32_t First = SeedFromEnvironment(Default);
    std::cout << Name << ": sequences from seed " << First << "\n";
    RunSequences(T, First, Ok ? Count : 30, 24, Mix);
}

} // namespace

// The faults of the grid-editing demo's trial, each a sequence that broke a
// rule before its mend.
TEST_F(ExGridEditorKeys, TheSequencesOfTheFaultsMetByHandKeepTheRules)
{
    const TWrittenSequence Sequences[] = {
        {"a click away from an open list, then Down, Down",
         {{edComboList, "BOOL"}},
         {KeyStep(Qt::Key_F2), KeyStep(Qt::Key_Down, Qt::AltModifier), ClickOn(5, 3), KeyStep(Qt::Key_Down),
          KeyStep(Qt::Key_Down), ClickOn(6, 3)}},
        {"Escape in a spin after a text editor was opened",
         {{edNormal, "name"}, {edSpinEdit, "4"}},
         {KeyStep(Qt::Key_F2), KeyStep(Qt::Key_Escape), KeyStep(Qt::Key_Right), KeyStep(Qt::Key_F2),
          KeyStep(Qt::Key_7), KeyStep(Qt::Key_7), KeyStep(Qt::Key_Escape)}},
        {"Ctrl+Home in a spin",
         {{edNormal, "name"}, {edSpinEdit, "4"}},
         {KeyStep(Qt::Key_Right), KeyStep(Qt::Key_F2), KeyStep(Qt::Key_Home, Qt::ControlModifier)}},
        {"Ctrl+End in a spin", {{edSpinEdit, "4"}}, {KeyStep(Qt::Key_F2), KeyStep(Qt::Key_End, Qt::ControlModifier)}},
        {"Home in a spin over a number past its range, then Enter",
         {{edSpinEdit, "300"}},
         {KeyStep(Qt::Key_F2), KeyStep(Qt::Key_Home), KeyStep(Qt::Key_Return)}},
        {"a click on the highlighted first item over a text of no item",
         {{edComboList, "NOSUCHTYPE"}},
         {KeyStep(Qt::Key_F2), KeyStep(Qt::Key_Down, Qt::AltModifier), TStep{TStep::ClickItem, Qt::Key_unknown, {}, 0, 0, 0.0}, KeyStep(Qt::Key_Return)}},
        {"a click on a cell that closed an open list, keys, then a click on another cell",
         {{edNormal, "a"}, {edComboList, "BOOL"}, {edNormal, "c"}, {edNormal, "d"}, {edNormal, "e"}, {edNormal, "f"},
          {edNormal, "g"}, {edNormal, "h"}, {edMixedCase, "x"}},
         {KeyStep(Qt::Key_Right), KeyStep(Qt::Key_F2), KeyStep(Qt::Key_Down, Qt::AltModifier), ClickOn(1, 2),
          KeyStep(Qt::Key_B), KeyStep(Qt::Key_Up), KeyStep(Qt::Key_3), ClickOn(1, 2)}},
        {"Alt+Down and Enter over a text of no item",
         {{edComboList, "NOSUCHTYPE"}},
         {KeyStep(Qt::Key_F2), KeyStep(Qt::Key_Down, Qt::AltModifier), KeyStep(Qt::Key_Return), KeyStep(Qt::Key_Return)}},
        {"a move from code away from a list over a text of no item",
         {{edComboList, "NOSUCHTYPE"}},
         {KeyStep(Qt::Key_F2), MoveFromCodeStep(TStep::MoveToCell, 3, 2), ClickOn(1, 1), KeyStep(Qt::Key_F2),
          MoveFromCodeStep(TStep::SetCol, 4, 0)}},
    };
    for (const TWrittenSequence& W : Sequences) {
        QStringList Log;
        const String Broken = Run(1340000, 0, Log, &W);
        EndSequence();
        EXPECT_TRUE(Broken.isEmpty()) << W.Name << ": " << Broken.toStdString() << "\n"
                                      << Log.join(u'\n').toStdString();
    }
}

// Random sequences that broke a rule while the mends were made: a list
// closed by a press on another cell, a drop-down left open, a character
// typed on the grid that went into a later editor, a refused text written
// while typed, the date and time picker left by a click; Alt+Down that
// stepped a spin, Home in the check box editor that moved the grid behind
// it, Ctrl+Home and Ctrl+End in a button editor, a date picker or a
// drop-down that moved the grid under the open editor, a grid drop-down
// whose cancelled
// list wrote its cell's text without tags; a list opened with its editor on
// a cell Tab had left out of view (a list of no width), the memo pop-up's
// typed lines (read here from MemoText, which takes them only as it closes);
// the time picker over a text of no time given back by Tab or Enter, which
// was judged as typed; a time typed into the time picker past the clock
// (an hour of 99, or of 31 from a date's text), which raised an error; a
// character typed in the track bar's pop-up that reached its edit twice;
// a list that showed, as Enter closed it, its text from before its pop-up
// opened; a click on another cell that the calendar's year, being typed,
// took for itself.
TEST_F(ExGridEditorKeys, TheRandomSequencesThatBrokeARuleKeepThem)
{
    for (const std::uint32_t Seed : {1340001u, 1340059u, 1340113u, 1340260u, 1340474u, 1340492u, 1340516u, 1340603u,
                                     1341287u, 1341451u, 2000227u, 2000421u, 2000625u, 2000742u, 2000814u, 2000873u,
                                     3000140u, 3000235u, 3002537u, 3003406u, 3003819u, 1340129u, 3003928u,
                                     1339888u, 1341768u, 3004104u}) {
        QStringList Log;
        const String Broken = Run(Seed, 24, Log);
        EndSequence();
        EXPECT_TRUE(Broken.isEmpty()) << Seed << ": " << Broken.toStdString() << "\n" << Log.join(u'\n').toStdString();
    }
}

// The suite's slice: a few dozen sequences from a fixed seed; more by hand.
TEST_F(ExGridEditorKeys, RandomKeysAndClicksKeepTheEditorRules)
{
    RunSlice(*this, "editor keys", 1340000);
}

// Lists only, each opening its drop-down with its editor, over texts none
// of their items, items in another case or with blanks or tags, and items:
// every Enter (every close but Escape) stores what the list showed, or
// leaves the cell as it was where the list showed the cell's text.
TEST_F(ExGridEditorKeys, ListsOpeningWithTheEditorStoreWhatTheyShow)
{
    RunSlice(*this, "editor keys, lists", 1420000, TMix{.Lists = true});
}

// Keys and clicks with moves made from code among them (a window's "next
// field" button, a validation that jumps to another cell): a move ends an
// edit as a click on another cell does.
TEST_F(ExGridEditorKeys, MovesFromCodeAmongKeysAndClicksKeepTheEditorRules)
{
    RunSlice(*this, "editor keys, moves from code", 1640000, TMix{.ProgramMoves = true});
    RunSlice(*this, "editor keys, lists with moves from code", 1640000, TMix{.Lists = true, .ProgramMoves = true});
}

} // namespace editor_keys_test
