// The calculator's button panel and the calculator drop-down, driven by
// clicks on the panel and keys as a user gives them.
// Suites: ButtonPanelTest, CalculatorTest.
#include "grid/dropdown/ExCalculatorDropDown.h"

#include "DropDownFixture.h"
#include "common/ScopedThemes.h"

#include <cmath>

namespace {

constexpr TColor Black = 0x000000;

// Finds the centre by integer halving. For example TRect(46, 8, 100, 34) gives (46 + 27, 8 + 13) =
// (73, 21).
QPoint CentreOf(const TRect& R)
{
    return QPoint(R.Left + R.Width() / 2, R.Top + R.Height() / 2);
}

// Fixture with a standalone calculator button panel of 230 by 150. Every OnButtonClick index is
// appended to Clicks in order, so a test can check both the count and the button.
class ButtonPanelTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        P = Make<TCustomButtonPanel>(10, 10);
        P->SetBounds(10, 10, 230, 150);
        P->CreateButtons();
        P->OnButtonClick = [this](TObject*, Integer Index) { Clicks.push_back(Index); };
    }
    // Linear search by caption: the first match wins, and -1 means no button has that caption.
    Integer IndexOf(const QString& Caption) const
    {
        for (Integer I = 0; I < P->Buttons()->Count(); ++I)
            if (P->Buttons()->GetItem(I)->Caption() == Caption)
                return I;
        return -1;
    }
    TRect RectOf(const QString& Caption) const { return P->Buttons()->GetItem(IndexOf(Caption))->BoundsRect(); }
    TCustomButtonPanel* P = nullptr;
    std::vector<Integer> Clicks;
};

// Fixture with a shown form and a focused calculator drop-down, so F4 and typed keys reach it.
class CalculatorTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        ShowForm();
        C = MakeDropDown<TExCalculatorDropdown>();
        C->SetFocus();
    }
    // Presses F4 only when needed. In gtest a failed ASSERT inside a void helper ends only the
    // helper, so the calling test goes on after a failure.
    void Open()
    {
        if (!C->DroppedDown())
            Press(C, Qt::Key_F4);
        ASSERT_TRUE(C->DroppedDown());
    }
    void Close()
    {
        if (C->DroppedDown())
            Press(C, Qt::Key_F4);
        ASSERT_FALSE(C->DroppedDown());
    }
    // Clicks on the panel's buttons by caption ("" is the blank one).
    void Click(std::initializer_list<const char*> Captions)
    {
        // Open runs for each caption, so every click lands on an open panel whatever the previous
        // button did. The buttons are items with a BoundsRect, so the click goes to the panel at
        // the item's centre.
        for (const char* Caption : Captions) {
            Open();
            TCustomButtonPanel* P = C->ButtonPanel();
            Integer Index = -1;
            for (Integer I = 0; I < P->Buttons()->Count() && Index < 0; ++I)
                if (P->Buttons()->GetItem(I)->Caption() == QString::fromLatin1(Caption))
                    Index = I;
            ASSERT_GE(Index, 0) << Caption;
            QTest::mouseClick(P->Handle(), Qt::LeftButton, {}, CentreOf(P->Buttons()->GetItem(Index)->BoundsRect()));
        }
    }
    // Keys typed in the open pop-up.
    void TypeInPopup(const QString& Text)
    {
        Open();
        // Each character is sent as its Latin-1 key code to the pop-up form, so "+", "=" and "C"
        // act as keys typed into the calculator.
        for (const QChar Ch : Text)
            QTest::keyClick(C->DropDownForm()->Handle(), Ch.toLatin1());
    }
    void PressInPopup(Qt::Key K)
    {
        Open();
        QTest::keyClick(C->DropDownForm()->Handle(), K);
    }
    QString Text() const { return C->Text(); }
    TExCalculatorDropdown* C = nullptr;
};

} // namespace

// ---------------------------------------------------------------- the panel

TEST_F(ButtonPanelTest, CalculatorLayoutAt230By150)
{
    ASSERT_EQ(P->Buttons()->Count(), 28);
    // The columns are 34 wide. Between 46 and 112 they step by 33, so each button shares its last
    // pixel column with the next one (46 + 34 = 80 > 79). Before 46 and after 112 there is a
    // 4-pixel gap (8 + 34 = 42, 112 + 34 = 146).
    const Integer Columns[] = {8, 46, 79, 112, 150, 183};
    const char* TopRowOfColumn[] = {"MC", "7", "8", "9", "/", "sqrt"};
    for (int Col = 0; Col < 6; ++Col) {
        EXPECT_EQ(RectOf(QString::fromLatin1(TopRowOfColumn[Col])).Left, Columns[Col]) << Col;
        EXPECT_EQ(RectOf(QString::fromLatin1(TopRowOfColumn[Col])).Width(), 34);
    }
    EXPECT_EQ(RectOf(QStringLiteral("sqrt")).Right, 217);
    // The rows are 26 high. After the 4-pixel gap below the top row (8 + 26 = 34) they step by 25,
    // so neighbouring rows also share one pixel row.
    const Integer Rows[] = {8, 38, 63, 88, 113};
    const char* FirstOfRow[] = {"", "MC", "MR", "MS", "M+"};
    for (int Row = 0; Row < 5; ++Row) {
        EXPECT_EQ(RectOf(QString::fromLatin1(FirstOfRow[Row])).Top, Rows[Row]) << Row;
        EXPECT_EQ(RectOf(QString::fromLatin1(FirstOfRow[Row])).Height(), 26);
    }
    // Back, CE and C span the top row with widths 54, 54 and 55. C ends at 217, the same as the
    // sqrt column.
    EXPECT_EQ(RectOf(QStringLiteral("Back")), TRect(46, 8, 100, 34));
    EXPECT_EQ(RectOf(QStringLiteral("CE")), TRect(104, 8, 158, 34));
    EXPECT_EQ(RectOf(QStringLiteral("C")), TRect(162, 8, 217, 34));
    EXPECT_EQ(RectOf(QStringLiteral("=")), TRect(183, 113, 217, 139));
    EXPECT_EQ(P->Buttons()->GetItem(IndexOf(QStringLiteral("Back")))->Tag(), 31);
    EXPECT_TRUE(P->Buttons()->GetItem(IndexOf(QStringLiteral("Back")))->Special());
    EXPECT_FALSE(P->Buttons()->GetItem(IndexOf(QStringLiteral("%")))->Special());
}

TEST_F(ButtonPanelTest, TheSharedPixelColumnHitsTheEarlierButton)
{
    ShowForm();
    // x = 79 lies in both "7" (46 to 80) and "8" (79 to 113). ButtonAtPos gives "7", the earlier
    // item, while x = 80 lies only in "8". (5, 5) is in the margin.
    EXPECT_EQ(P->ButtonAtPos(79, 40), IndexOf(QStringLiteral("7")));
    EXPECT_EQ(P->ButtonAtPos(80, 40), IndexOf(QStringLiteral("8")));
    EXPECT_EQ(P->ButtonAtPos(5, 5), -1);
    QTest::mouseClick(P->Handle(), Qt::LeftButton, {}, QPoint(79, 40));
    EXPECT_EQ(Clicks, std::vector<Integer>{IndexOf(QStringLiteral("7"))});
}

TEST_F(ButtonPanelTest, LeavingOrReleasingOverAnotherButtonClicksNothing)
{
    ShowForm();
    const QPoint Seven = CentreOf(RectOf(QStringLiteral("7")));
    const QPoint Nine = CentreOf(RectOf(QStringLiteral("9")));
    // A press makes "7" the down button. Moving off to (2, 2) and releasing there gives no click.
    // A second press on "7" released over "9" also gives none, and ButtonDown goes back to -1.
    QTest::mousePress(P->Handle(), Qt::LeftButton, {}, Seven);
    EXPECT_EQ(P->ButtonDown(), IndexOf(QStringLiteral("7")));
    QTest::mouseMove(P->Handle(), QPoint(2, 2));
    QTest::mouseRelease(P->Handle(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mousePress(P->Handle(), Qt::LeftButton, {}, Seven);
    QTest::mouseRelease(P->Handle(), Qt::LeftButton, {}, Nine);
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(P->ButtonDown(), -1);
}

TEST_F(ButtonPanelTest, TheHotButtonIsDrawnLast)
{
    ShowForm();
    QTest::mouseMove(P->Handle(), CentreOf(RectOf(QStringLiteral("5"))));
    EXPECT_EQ(P->ButtonHot(), IndexOf(QStringLiteral("5")));
    // The hot button is painted last, so its face covers the pixel columns it shares with its
    // neighbours.
    const std::vector<Integer> Order = P->PaintOrder();
    ASSERT_EQ(Order.size(), 28u);
    EXPECT_EQ(Order.back(), IndexOf(QStringLiteral("5")));
    // The hot face lies over the neighbour's shared pixel column.
    TScopedThemesOff Off;
    P->ButtonAppearance()->SetColorHot(0x0000FF);
    P->ButtonAppearance()->SetColorHotTo(clNone);
    P->ButtonAppearance()->SetBorderColorHot(0x0000FF);
    const QImage Image = P->Handle()->grab().toImage();
    const TRect Five = RectOf(QStringLiteral("5"));
    // The hot colour 0x0000FF reads back as qRgb(255, 0, 0). Both edge columns of "5" are shared
    // with a neighbour and must show it.
    EXPECT_EQ(Image.pixel(Five.Left, Five.Top + 5), qRgb(255, 0, 0));
    EXPECT_EQ(Image.pixel(Five.Right - 1, Five.Top + 5), qRgb(255, 0, 0));
    QTest::mouseMove(P->Handle(), QPoint(2, 2));
    EXPECT_EQ(P->ButtonHot(), -1);
}

TEST_F(ButtonPanelTest, CustomPanelsKeepTheirRectanglesAndMakeNoButtons)
{
    auto* Custom = Make<TCustomButtonPanel>(0, 0);
    // A plCustom panel makes no buttons in CreateButtons, and ArrangeButtons keeps the rect each
    // item was given. Worked: 3 + 50 = 53 and 4 + 20 = 24.
    Custom->SetButtonPanelType(plCustom);
    Custom->CreateButtons();
    EXPECT_EQ(Custom->Buttons()->Count(), 0);
    TButtonItem* B = Custom->Buttons()->Add();
    B->SetLeft(3);
    B->SetTop(4);
    B->SetWidth(50);
    B->SetHeight(20);
    Custom->SetBounds(0, 0, 120, 90);
    Custom->ArrangeButtons();
    EXPECT_EQ(B->BoundsRect(), TRect(3, 4, 53, 24));
}

TEST_F(ButtonPanelTest, APanelOnItsOwnFramesItselfAHostedOneDoesNot)
{
    ShowForm();
    P->SetColor(0xFFFFFF);
    const auto FramePixel = [this] { return P->Handle()->grab().toImage().pixel(0, 70); };
    // On its own, the panel draws a black frame at column 0. Once it is given a drop-down, the
    // same pixel shows the white panel colour.
    EXPECT_EQ(FramePixel(), qRgb(0, 0, 0));
    P->SetDropDown(MakeDropDown());
    P->Invalidate();
    EXPECT_EQ(FramePixel(), qRgb(255, 255, 255));
}

TEST_F(ButtonPanelTest, ADisabledButtonIsNeverHotPressedOrClicked)
{
    ShowForm();
    P->Buttons()->GetItem(IndexOf(QStringLiteral("4")))->SetEnabled(false);
    const QPoint Four = CentreOf(RectOf(QStringLiteral("4")));
    QTest::mouseMove(P->Handle(), CentreOf(RectOf(QStringLiteral("5"))));
    // The move to "5" first makes a button hot. Moving onto the disabled "4" must then clear the
    // hot index to -1 instead of leaving it on "5".
    QTest::mouseMove(P->Handle(), Four);
    EXPECT_EQ(P->ButtonHot(), -1);
    QTest::mousePress(P->Handle(), Qt::LeftButton, {}, Four);
    EXPECT_EQ(P->ButtonDown(), -1);
    QTest::mouseRelease(P->Handle(), Qt::LeftButton, {}, Four);
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(ButtonPanelTest, AShortCalculatorCollectionRaisesTheIndexError)
{
    // The calculator layout expects all 28 items, so with 27 ArrangeButtons throws EListError.
    // With no items it arranges nothing, and ResetButtons rebuilds all 28.
    P->Buttons()->Delete(27);
    EXPECT_THROW(P->ArrangeButtons(), EListError);
    P->ClearButtons();
    EXPECT_NO_THROW(P->ArrangeButtons());
    P->ResetButtons();
    EXPECT_EQ(P->Buttons()->Count(), 28);
}

TEST_F(ButtonPanelTest, AppearanceDefaultsAndAssign)
{
    TButtonAppearance A, B;
    EXPECT_EQ(A.Color(), TColor(0x9A915F));
    EXPECT_EQ(A.ColorDisabled(), TColor(0xF2F2F2));
    EXPECT_EQ(A.Font()->Size(), 10);
    EXPECT_EQ(A.SpecialTextColor(), clMaroon);
    int Changes = 0;
    B.OnChange = [&](TObject*) { ++Changes; };
    A.SetColorHot(0x010203);
    A.SetGlowColorDown(0x040506);
    // B's OnChange fires once for the whole Assign, although A had two properties changed.
    B.Assign(&A);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(B.ColorHot(), TColor(0x010203));
    EXPECT_EQ(B.GlowColorDown(), TColor(0x040506));
}

// ---------------------------------------------------------------- the calculator

TEST_F(CalculatorTest, ConstructionAndStyleCopy)
{
    // Defaults: a 230-wide pop-up, float editing with two decimals, no header, and
    // CalculatorClosed until the first opening.
    EXPECT_EQ(C->DropDownWidth(), 230);
    EXPECT_EQ(C->EditType(), etFloat);
    EXPECT_EQ(C->Precision(), 2);
    EXPECT_FALSE(C->DropDownHeader()->Visible());
    EXPECT_TRUE(C->CalculatorClosed());
    ASSERT_NE(C->ButtonPanel(), nullptr);
    EXPECT_EQ(C->ButtonPanel()->Buttons()->Count(), 28);
    // The calculator appearance is filled in from the drop-down's button appearance; for example
    // GlowColorHot takes ColorDownTo. A style change recolours it, and the first Open hands it to
    // the panel.
    TButtonAppearance* A = C->CalcButtonAppearance();
    EXPECT_EQ(A->ColorHot(), C->ButtonAppearance()->ColorHot());
    EXPECT_EQ(A->GlowColorHot(), C->ButtonAppearance()->ColorDownTo());
    EXPECT_EQ(A->GlowColorDown(), TColor(0xD5C244));
    C->SetComponentStyle(tsOffice2010Blue);
    EXPECT_EQ(A->Color(), TColor(0xFDF6EF));
    EXPECT_EQ(A->GlowColorHot(), TColor(0x8AE3FD));
    EXPECT_EQ(A->GlowColorDown(), TColor(0x8AE3FD));
    EXPECT_EQ(A->ColorChecked(), C->ButtonAppearance()->ColorDisabledTo());
    EXPECT_EQ(A->BorderColorChecked(), C->ButtonAppearance()->BorderColorDisabled());
    EXPECT_EQ(A->ColorCheckedTo(), C->ButtonAppearance()->ColorHotTo());
    Open();
    EXPECT_FALSE(C->CalculatorClosed());
    EXPECT_EQ(C->ButtonPanel()->ButtonAppearance()->Color(), TColor(0xFDF6EF));
}

TEST_F(CalculatorTest, ButtonSequencesShowTheirResults)
{
    struct TCase {
        std::vector<const char*> Buttons;
        const char* Shown;
    };
    const TCase Cases[] = {
        {{"7", "8", ".", "5"}, "78.50"},
        {{"1", ".", "5", "CE", "3"}, "3.00"},
        {{"5", "/", "0", "="}, "Error"},
        {{"5", "/", "0", "=", "+"}, "0.00"},
        {{"5", "/", "0", "=", "8"}, "8.00"},
        {{"2", "0", "0", "+", "1", "0", "%"}, "20.00"},
        {{"2", "0", "0", "+", "1", "0", "%", "="}, "220.00"},
        {{"1", "6", "sqrt"}, "4.00"},
        {{"4", "+/-", "sqrt"}, "Error"},
        {{"0", "1/x"}, "Error"},
        {{"4", "1/x"}, "0.25"},
        {{"1", "2", "3", "Back"}, "12.00"},
        {{"1", "2", "+", "3", "Back"}, "3.00"},
        {{"5", "+/-", "3"}, "-47.00"},
        {{"5", "+/-", ".", "3"}, "-4.70"},
        {{"5", "+/-", "+/-"}, "5.00"},
        {{"1", "2", "MS", "C", "MR"}, "12.00"},
        {{"1", "2", "MS", "C", "3", "M+", "MR"}, "15.00"},
        {{"1", "2", "MS", "MC", "MR"}, "0.00"},
        {{"1", "2", "+", "3", "="}, "15.00"},
        {{"9", "", "4"}, "4.00"},
    };
    // Division by zero, sqrt of a negative and 1/x of zero show "Error". After an error, an
    // operator shows 0.00 and a digit starts a new entry.
    for (const TCase& Case : Cases) {
        // Each case clears the text and presses C, so no result, pending operation or error
        // carries into it. Memory is not cleared, as the "MS", "C", "MR" case shows.
        C->SetText(QString());
        Click({"C"});
        for (const char* B : Case.Buttons)
            Click({B});
        EXPECT_EQ(Text(), QString::fromLatin1(Case.Shown)) << Case.Buttons.size() << " " << Case.Shown;
    }
}

TEST_F(CalculatorTest, PercentWithoutAPendingOperationUsesTheLastResult)
{
    // After "=" nothing is pending, so "%" takes 10 percent of the last result, 20, which gives 2.
    Click({"5", "*", "4", "=", "1", "0", "%"});
    EXPECT_EQ(Text(), QStringLiteral("2.00"));
}

TEST_F(CalculatorTest, MemoryKeysKeepThePendingOperationAndReadErrorAsZero)
{
    // MS stores the shown 7 and keeps "+" pending as operation 0. While "Error" is shown, M+
    // leaves memory at 7 and MS stores 0.
    Click({"7", "+", "MS"});
    EXPECT_EQ(C->PendingOperation(), 0);
    EXPECT_EQ(C->Memory(), 7);
    Click({"5", "/", "0", "=", "M+"});
    EXPECT_EQ(Text(), QStringLiteral("Error"));
    EXPECT_EQ(C->Memory(), 7);
    Click({"MS"});
    EXPECT_EQ(C->Memory(), 0);
}

TEST_F(CalculatorTest, UnreadableTextsReadAsZeroWithoutAnError)
{
    // Text that cannot be parsed reads as 0 for Value, for operators and for the memory keys, and
    // shows no "Error".
    C->SetPlainText(QStringLiteral("abc"));
    EXPECT_EQ(C->Value(), 0);
    Open();
    C->SetPlainText(QStringLiteral("abc"));
    Click({"+"});
    EXPECT_EQ(Text(), QStringLiteral("0.00"));
    C->SetPlainText(QStringLiteral("abc"));
    Click({"MS", "M+", "%", "="});
    EXPECT_EQ(C->Memory(), 0);
    EXPECT_EQ(Text(), QStringLiteral("0.00"));
}

TEST_F(CalculatorTest, ANonFiniteResultShowsZero)
{
    // 1e300 * 1e300 overflows the double range. The result shows 0.00 and resets the accumulator
    // to 0. SetValue(infinity) and appending 9 to 1e308 also show 0.00.
    C->SetText(QStringLiteral("1e300"));
    Click({"*"});
    C->SetText(QStringLiteral("1e300"));
    Click({"="});
    EXPECT_EQ(Text(), QStringLiteral("0.00"));
    EXPECT_EQ(C->Accumulator(), 0);
    C->SetValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(Text(), QStringLiteral("0.00"));
    Click({"1"});
    C->SetText(QStringLiteral("1e308"));
    Click({"9"});
    EXPECT_EQ(Text(), QStringLiteral("0.00"));
    // For each of these texts, sqrt must never leave "inf" or "nan" shown in the edit.
    for (const QString& Bad : {QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("-1e999")}) {
        C->SetPlainText(Bad);
        Click({"sqrt"});
        EXPECT_FALSE(Text().contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << Bad.toStdString();
        EXPECT_FALSE(Text().contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << Bad.toStdString();
    }
}

TEST_F(CalculatorTest, ManyDecimalDigitsKeepTheDivisorInRange)
{
    Click({"1", "."});
    for (int I = 0; I < 25; ++I)
        Click({"1"});
    // Twenty-six decimals are typed after "1.", and the shown text still rounds to the two-decimal
    // precision.
    EXPECT_EQ(Text(), QStringLiteral("1.11"));
}

TEST_F(CalculatorTest, MaxLengthStopsDigitsSignAndPointButNotOperators)
{
    // The limit counts the shown "12.00", five characters. So "3", the sign and the point are
    // refused and Modified stays false, while "+" still becomes pending and sets Modified.
    C->SetMaxLength(5);
    Click({"1", "2"});
    ASSERT_EQ(Text(), QStringLiteral("12.00"));
    C->SetModified(false);
    Click({"3", "+/-", "."});
    EXPECT_EQ(Text(), QStringLiteral("12.00"));
    EXPECT_FALSE(C->GetIsModified());
    Click({"+"});
    EXPECT_EQ(C->PendingOperation(), 0);
    EXPECT_TRUE(C->GetIsModified());
}

TEST_F(CalculatorTest, ThousandSeparatorsShowAndReadBack)
{
    Click({"1", "2", "3", "4"});
    // Turning the separator on switches EditType to etMoney. Value parses the commas back, giving
    // 1234000, and turning it off reformats without them.
    C->SetShowThousandSeparator(true);
    EXPECT_EQ(C->EditType(), etMoney);
    EXPECT_EQ(Text(), QStringLiteral("1,234.00"));
    Click({"*", "1", "0", "0", "0", "="});
    EXPECT_EQ(Text(), QStringLiteral("1,234,000.00"));
    EXPECT_EQ(C->Value(), 1234000);
    Click({"MS", "C", "MR"});
    EXPECT_EQ(Text(), QStringLiteral("1,234,000.00"));
    C->SetShowThousandSeparator(false);
    EXPECT_EQ(Text(), QStringLiteral("1234000.00"));
}

TEST_F(CalculatorTest, KeysInThePopupCalculateAndEnterCloses)
{
    // Typed "=" computes 12 + 3 and keeps the pop-up open. Typed "C" clears the accumulator and
    // sets the pending operation to -1, meaning none. Return computes the pending sum and closes.
    TypeInPopup(QStringLiteral("12+3="));
    EXPECT_EQ(Text(), QStringLiteral("15.00"));
    EXPECT_TRUE(C->DroppedDown());
    TypeInPopup(QStringLiteral("C"));
    EXPECT_EQ(Text(), QStringLiteral("0.00"));
    EXPECT_EQ(C->Accumulator(), 0);
    EXPECT_EQ(C->PendingOperation(), -1);
    TypeInPopup(QStringLiteral("12+3"));
    PressInPopup(Qt::Key_Return);
    EXPECT_EQ(Text(), QStringLiteral("15.00"));
    EXPECT_FALSE(C->DroppedDown());
}

TEST_F(CalculatorTest, EscapeCancelsTabAndF4Keep)
{
    TypeInPopup(QStringLiteral("7"));
    // Tab and F4 close the pop-up and keep the typed value. Escape after 4 + 5 closes showing
    // 5.00, with the pending addition not applied.
    PressInPopup(Qt::Key_Tab);
    EXPECT_FALSE(C->DroppedDown());
    EXPECT_EQ(Text(), QStringLiteral("7.00"));
    TypeInPopup(QStringLiteral("8"));
    PressInPopup(Qt::Key_F4);
    EXPECT_FALSE(C->DroppedDown());
    EXPECT_EQ(Text(), QStringLiteral("8.00"));
    Click({"4", "+", "5"});
    PressInPopup(Qt::Key_Escape);
    EXPECT_FALSE(C->DroppedDown());
    EXPECT_EQ(Text(), QStringLiteral("5.00"));
    TypeInPopup(QStringLiteral("12"));
    PressInPopup(Qt::Key_Escape);
    EXPECT_EQ(Text(), QStringLiteral("1.00"));
}

TEST_F(CalculatorTest, TypingInTheClosedEdit)
{
    Click({"6", "="});
    Close();
    // A shown result is replaced by the first digit.
    TypeText(C, QStringLiteral("4"));
    EXPECT_EQ(Text(), QStringLiteral("4.00"));
    EXPECT_EQ(C->SelStart(), 1);
    TypeText(C, QStringLiteral("2"));
    EXPECT_EQ(Text(), QStringLiteral("42.00"));
    // Operators do nothing in the closed edit.
    TypeText(C, QStringLiteral("+*/%=c"));
    EXPECT_EQ(Text(), QStringLiteral("42.00"));
    EXPECT_EQ(C->PendingOperation(), -1);
    C->SetPlainText(QStringLiteral("7"));
    C->SetSelStart(1);
    // Backspace on "7" with the caret after it leaves 0.00.
    Press(C, Qt::Key_Backspace);
    EXPECT_EQ(Text(), QStringLiteral("0.00"));
}
