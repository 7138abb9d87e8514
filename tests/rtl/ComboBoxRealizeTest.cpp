// A combo box makes its widget, and Qt's edit field, completer and list,
// only when it shows: until then a caller reads of it what it read of a box
// that made them when it was created, and once shown it is the same as that
// box, whatever was set on it before.
#include "rtl/Forms.h"
#include "rtl/Graphics.h"
#include "rtl/StdCtrls.h"
#include "rtl/Windows.h"

#include "common/FormFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace combo_realize_test {

namespace {

class ComboBoxRealizeTest : public TFormFixture {
protected:
    ComboBoxRealizeTest()
    {
        FormWidth = 420;
        FormHeight = 300;
    }

    // A box that makes Qt's parts at once, as every box did when created.
    TComboBox* MakeRealized(Integer Left, Integer Top)
    {
        auto* C = new TComboBox(Form.get());
        C->ComboBox();
        C->SetParent(Form.get());
        C->SetBounds(Left, Top, 150, 24);
        return C;
    }
    TComboBox* MakeDeferred(Integer Left, Integer Top)
    {
        auto* C = Make<TComboBox>(Left, Top);
        C->SetBounds(Left, Top, 150, 24);
        return C;
    }
};

// A box that draws a red bar over its right end, as the grid's boxes draw
// their buttons over Qt's.
class TOverdrawnCombo : public TComboBox {
public:
    explicit TOverdrawnCombo(TComponent* AOwner) : TComboBox(AOwner) { SetPaintOver(true); }

protected:
    void PaintOver(TCanvas* Canvas) override
    {
        Canvas->Brush()->SetColor(clRed);
        Canvas->FillRect(TRect(Width() - 10, 0, Width(), Height()));
    }
};

void AddItems(TComboBox* C)
{
    for (const char* S : {"One", "Two", "Three", "Four"})
        C->Items()->Add(QString::fromLatin1(S));
}

QString ColourName(const QWidget* W, QPalette::ColorRole Role)
{
    return W ? W->palette().color(Role).name() : QString();
}

QString FontName(const QWidget* W)
{
    return W ? W->font().toString() : QString();
}

// What a caller reads of the box, shown or not.
void ExpectSameReads(TComboBox* Expected, TComboBox* Actual)
{
    EXPECT_EQ(Actual->Text(), Expected->Text());
    EXPECT_EQ(Actual->ItemIndex(), Expected->ItemIndex());
    EXPECT_EQ(Actual->Style(), Expected->Style());
    EXPECT_EQ(Actual->DropDownCount(), Expected->DropDownCount());
    EXPECT_EQ(Actual->MaxLength(), Expected->MaxLength());
    EXPECT_EQ(Actual->Sorted(), Expected->Sorted());
    EXPECT_EQ(Actual->DroppedDown(), Expected->DroppedDown());
    EXPECT_EQ(Actual->Perform(CB_GETDROPPEDWIDTH), Expected->Perform(CB_GETDROPPEDWIDTH));
    EXPECT_EQ(Actual->Perform(CB_GETCURSEL), Expected->Perform(CB_GETCURSEL));
    ASSERT_EQ(Actual->Items()->Count(), Expected->Items()->Count());
    for (int I = 0; I < Expected->Items()->Count(); ++I) {
        EXPECT_EQ(Actual->Items()->Strings(I), Expected->Items()->Strings(I)) << "item " << I;
        EXPECT_EQ(Actual->Items()->Objects(I), Expected->Items()->Objects(I)) << "item " << I;
    }
}

// What Qt's box shows and does, read from its parts.
void ExpectSameBox(TComboBox* Expected, TComboBox* Actual)
{
    QComboBox* E = Expected->ComboBox();
    QComboBox* A = Actual->ComboBox();
    EXPECT_EQ(A->isEditable(), E->isEditable());
    EXPECT_EQ(A->currentIndex(), E->currentIndex());
    EXPECT_EQ(A->currentText(), E->currentText());
    EXPECT_EQ(Actual->Text(), Expected->Text());
    EXPECT_EQ(A->count(), E->count());
    EXPECT_EQ(A->sizeHint(), E->sizeHint());
    EXPECT_EQ(A->minimumSizeHint(), E->minimumSizeHint());
    EXPECT_EQ(A->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, A),
              E->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, E));
    EXPECT_EQ(A->style()->metaObject()->className(), E->style()->metaObject()->className());
    EXPECT_EQ(A->maxVisibleItems(), E->maxVisibleItems());

    const QLineEdit* EE = E->lineEdit();
    const QLineEdit* AE = A->lineEdit();
    ASSERT_EQ(AE != nullptr, EE != nullptr);
    if (EE) {
        EXPECT_EQ(AE->text(), EE->text());
        EXPECT_EQ(AE->maxLength(), EE->maxLength());
        EXPECT_EQ(AE->cursorPosition(), EE->cursorPosition());
        EXPECT_EQ(AE->isVisible(), EE->isVisible());
        EXPECT_EQ(AE->geometry(), EE->geometry());
        EXPECT_EQ(FontName(AE), FontName(EE));
        for (QPalette::ColorRole Role : {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText})
            EXPECT_EQ(ColourName(AE, Role), ColourName(EE, Role)) << "colour role " << Role;
        const QCompleter* EC = EE->completer();
        const QCompleter* AC = AE->completer();
        ASSERT_EQ(AC != nullptr, EC != nullptr);
        if (EC) {
            EXPECT_EQ(AC->caseSensitivity(), EC->caseSensitivity());
            EXPECT_EQ(AC->completionMode(), EC->completionMode());
            EXPECT_EQ(AC->completionColumn(), EC->completionColumn());
            EXPECT_EQ(AC->model(), A->model());
            EXPECT_EQ(AC->widget() == A, EC->widget() == E);
        }
    }

    const QAbstractItemView* EV = E->view();
    const QAbstractItemView* AV = A->view();
    EXPECT_EQ(FontName(AV), FontName(EV));
    for (QPalette::ColorRole Role : {QPalette::Base, QPalette::Text, QPalette::Highlight})
        EXPECT_EQ(ColourName(AV, Role), ColourName(EV, Role)) << "list colour role " << Role;
    EXPECT_EQ(AV->verticalScrollBarPolicy(), EV->verticalScrollBarPolicy());
    EXPECT_EQ(AV->hasMouseTracking(), EV->hasMouseTracking());
    EXPECT_EQ(AV->minimumWidth(), EV->minimumWidth());
    EXPECT_EQ(A->itemDelegate()->metaObject()->className(), E->itemDelegate()->metaObject()->className());
    const auto* EF = qobject_cast<const QFrame*>(EV->window());
    const auto* AF = qobject_cast<const QFrame*>(AV->window());
    ASSERT_TRUE(EF && AF);
    EXPECT_EQ(AF->frameStyle(), EF->frameStyle());
    EXPECT_EQ(AF->contentsMargins(), EF->contentsMargins());
}

// Drops the list and returns where it shows against its box, and its size.
QRect DroppedList(TComboBox* C)
{
    C->SetDroppedDown(true);
    QWidget* List = C->ComboBox()->view()->window();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(List));
    const QRect R(List->geometry().topLeft() - C->Handle()->mapToGlobal(QPoint(0, 0)), List->size());
    C->SetDroppedDown(false);
    return R;
}

struct TSetUpCase {
    const char* Name;
    std::function<void(TComboBox*)> SetUp;
    // A set-up that needs the box's widget (the removal of an item) makes
    // it before the show; one that asks Qt's parts of the box makes them.
    bool MadeBeforeShow = false;
    bool RealizedBeforeShow = false;
};

TObject* const Tag1 = reinterpret_cast<TObject*>(quintptr(0x10));
TObject* const Tag2 = reinterpret_cast<TObject*>(quintptr(0x20));

const TSetUpCase SetUpCases[] = {
    {"a typed box with a chosen item", [](TComboBox* C) {
         AddItems(C);
         C->SetItemIndex(1);
     }},
    {"a list", [](TComboBox* C) {
         C->SetStyle(csDropDownList);
         AddItems(C);
         C->SetItemIndex(2);
     }},
    {"a typed box with its font, colours, length and list width", [](TComboBox* C) {
         C->Font()->SetSize(14);
         C->Font()->SetStyle(TFontStyles{fsBold});
         C->Font()->SetColor(clRed);
         C->SetColor(clYellow);
         C->SetMaxLength(4);
         C->SetDropDownCount(3);
         AddItems(C);
         C->SetItemIndex(0);
     }},
    {"a list of a set width", [](TComboBox* C) {
         C->SetStyle(csDropDownList);
         AddItems(C);
         C->Perform(CB_SETDROPPEDWIDTH, 240, 0);
     }},
    {"a box made a list and typed again", [](TComboBox* C) {
         C->SetStyle(csDropDownList);
         AddItems(C);
         C->SetStyle(csDropDown);
         C->SetItemIndex(3);
     }},
    {"an owner-drawn box", [](TComboBox* C) {
         AddItems(C);
         C->SetStyle(csOwnerDrawFixed);
         C->SetItemHeight(20);
         C->SetItemIndex(1);
     }},
    {"items cleared and added again, nothing chosen", [](TComboBox* C) {
         AddItems(C);
         C->Items()->Clear();
         AddItems(C);
     }},
    {"a typed box with its own text", [](TComboBox* C) {
         AddItems(C);
         C->SetText(QStringLiteral("Fiv"));
     }},
    {"a typed box with its own text, font and colours", [](TComboBox* C) {
         C->Font()->SetSize(13);
         C->Font()->SetColor(clBlue);
         C->SetColor(clYellow);
         AddItems(C);
         C->SetItemIndex(1);
         C->SetText(QStringLiteral("Six"));
     }},
    {"a typed box whose chosen item's text changed", [](TComboBox* C) {
         AddItems(C);
         C->SetItemIndex(1);
         C->Items()->SetStrings(1, QStringLiteral("Deux"));
         C->Items()->SetStrings(2, QStringLiteral("Trois"));
     }},
    {"a typed box cleared with its item chosen", [](TComboBox* C) {
         AddItems(C);
         C->SetItemIndex(1);
         C->Items()->Clear();
         C->Items()->Add(QStringLiteral("Seven"));
     }},
    {"items inserted before and after the chosen one", [](TComboBox* C) {
         AddItems(C);
         C->SetItemIndex(1);
         C->Items()->Insert(0, QStringLiteral("Zero"));
         C->Items()->Insert(1, QStringLiteral("Half"));
         C->Items()->Insert(5, QStringLiteral("Four and a half"));
     }},
    {"items with objects, nothing chosen by a text outside them", [](TComboBox* C) {
         C->SetStyle(csDropDownList);
         C->Items()->AddObject(QStringLiteral("Tagged"), Tag1);
         C->Items()->AddObject(QStringLiteral("Other"), Tag2);
         C->Items()->Add(QStringLiteral("Plain"));
         C->Items()->SetObjects(2, Tag1);
         C->SetItemIndex(1);
         C->SetText(QStringLiteral("Nothing"));
     }},
    {"a list given the text of an item in another case", [](TComboBox* C) {
         C->SetStyle(csDropDownList);
         AddItems(C);
         C->SetText(QStringLiteral("tHREE"));
     }},
    {"a sorted box", [](TComboBox* C) {
         C->Items()->Add(QStringLiteral("Pear"));
         C->Items()->Add(QStringLiteral("Apple"));
         C->SetItemIndex(0);
         C->SetSorted(true);
         C->Items()->Add(QStringLiteral("Fig"));
         C->SetItemIndex(2);
     }},
    {"a list with its item chosen made typed", [](TComboBox* C) {
         C->SetStyle(csDropDownList);
         AddItems(C);
         C->SetItemIndex(3);
         C->SetStyle(csSimple);
     }},
    {"items deleted around the chosen one", [](TComboBox* C) {
         AddItems(C);
         C->SetItemIndex(2);
         C->Items()->Delete(0);
         C->Items()->Delete(1);
     }, true},
    {"a typed box asked for its selection", [](TComboBox* C) {
         AddItems(C);
         C->SetItemIndex(2);
         C->SelLength();
     }, true, true},
    {"an item chosen out of range", [](TComboBox* C) {
         AddItems(C);
         C->SetItemIndex(1);
         C->SetItemIndex(9);
     }},
    {"a disabled box, enabled again", [](TComboBox* C) {
         AddItems(C);
         C->SetEnabled(false);
         C->SetItemIndex(2);
         C->SetEnabled(true);
     }},
};

} // namespace

TEST_F(ComboBoxRealizeTest, ABoxShownLaterEqualsOneThatMadeItsPartsAtOnce)
{
    for (const TSetUpCase& Case : SetUpCases) {
        SCOPED_TRACE(Case.Name);
        SetUp();
        TComboBox* Expected = MakeRealized(10, 10);
        TComboBox* Actual = MakeDeferred(10, 150);
        Case.SetUp(Expected);
        Case.SetUp(Actual);
        // Otherwise this compares two boxes made alike.
        EXPECT_EQ(Actual->HandleAllocated(), Case.MadeBeforeShow);
        ExpectSameReads(Expected, Actual);
        EXPECT_EQ(Actual->HandleAllocated(), Case.MadeBeforeShow);
        const bool Realized = Actual->HandleAllocated() && !Actual->Handle()->findChildren<QWidget*>().isEmpty();
        EXPECT_EQ(Realized, Case.RealizedBeforeShow);
        ShowForm();
        ExpectSameReads(Expected, Actual);
        ExpectSameBox(Expected, Actual);
        EXPECT_EQ(DroppedList(Actual), DroppedList(Expected));

        // Changes after the show reach the same parts.
        for (TComboBox* C : {Expected, Actual}) {
            C->Font()->SetSize(11);
            C->SetColor(clAqua);
        }
        ExpectSameBox(Expected, Actual);
        Form.reset();
    }
}

// Typing into a box shown for the first time completes from its items, and
// drops and closes its list, as in a box that made its parts at once.
TEST_F(ComboBoxRealizeTest, TypingIntoABoxShownLaterCompletesFromItsItems)
{
    TComboBox* Expected = MakeRealized(10, 10);
    TComboBox* Actual = MakeDeferred(10, 150);
    int DropDowns = 0;
    int CloseUps = 0;
    for (TComboBox* C : {Expected, Actual}) {
        AddItems(C);
        C->OnDropDown = [&](TObject*) { ++DropDowns; };
        C->OnCloseUp = [&](TObject*) { ++CloseUps; };
    }
    ShowForm();
    for (TComboBox* C : {Expected, Actual}) {
        C->SetFocus();
        QTest::keyClicks(C->Handle(), QStringLiteral("th"));
        QTest::keyClick(C->Handle(), Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(C->ComboBox()->view(), Qt::Key_Escape);
    }
    EXPECT_EQ(Actual->Text(), QStringLiteral("Three"));
    EXPECT_EQ(Actual->Text(), Expected->Text());
    EXPECT_EQ(Actual->SelLength(), Expected->SelLength());
    EXPECT_EQ(DropDowns, 2);
    EXPECT_EQ(CloseUps, 2);
}

// Choosing items of a list shown for the first time, with the keys and from
// its dropped list with the mouse, raises the events a box that made its
// widget at once raises, and nothing before that.
TEST_F(ComboBoxRealizeTest, ChoosingInABoxShownLaterRaisesTheSameEvents)
{
    TComboBox* Expected = MakeRealized(10, 10);
    TComboBox* Actual = MakeDeferred(10, 150);
    std::map<TComboBox*, QStringList> Events;
    for (TComboBox* C : {Expected, Actual}) {
        auto Log = [&Events, C](const char* What) {
            return [&Events, C, What](TObject*) { Events[C] << QString::fromLatin1(What) + C->Text(); };
        };
        C->OnClick = Log("click ");
        C->OnChange = Log("change ");
        C->OnDropDown = Log("drop ");
        C->OnCloseUp = Log("close ");
        C->SetStyle(csDropDownList);
        AddItems(C);
        C->SetItemIndex(0);
        C->SetText(QStringLiteral("Two"));
    }
    EXPECT_TRUE(Events.empty());
    EXPECT_FALSE(Actual->HandleAllocated());
    ShowForm();
    for (TComboBox* C : {Expected, Actual}) {
        C->SetFocus();
        QTest::keyClick(C->Handle(), Qt::Key_Down);
        QTest::mouseClick(C->Handle(), Qt::LeftButton, {}, QPoint(20, 12));
        QAbstractItemView* View = C->ComboBox()->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View->window()));
        const QRect First = View->visualRect(View->model()->index(0, 0));
        // A release this soon after the list dropped is taken for the end of
        // the click that dropped it. The list's timer that ends this may
        // fall due in the wait's last sleep, on a busy machine: delivered
        // before the click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QCoreApplication::processEvents();
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, First.center());
        EXPECT_FALSE(C->DroppedDown());
    }
    EXPECT_EQ(Actual->Text(), QStringLiteral("One"));
    EXPECT_EQ(Events[Actual].join(u'|').toStdString(), "click Three|change Three|drop Three|click Three|close Three|click One|change One");
    EXPECT_EQ(Events[Actual], Events[Expected]);
}

// A box drawn over waits for its widget too; once shown the drawing lies
// over Qt's box as on one made at once, and the mouse still finds the box.
TEST_F(ComboBoxRealizeTest, ABoxDrawnOverGetsItsOverlayWithItsWidget)
{
    auto* Expected = new TOverdrawnCombo(Form.get());
    Expected->HandleNeeded();
    Expected->SetParent(Form.get());
    Expected->SetBounds(10, 10, 150, 24);
    auto* Actual = Make<TOverdrawnCombo>(10, 150);
    Actual->SetBounds(10, 150, 150, 24);
    for (TComboBox* C : {static_cast<TComboBox*>(Expected), static_cast<TComboBox*>(Actual)})
        AddItems(C);
    EXPECT_FALSE(Actual->HandleAllocated());
    ShowForm();
    for (TComboBox* C : {static_cast<TComboBox*>(Expected), static_cast<TComboBox*>(Actual)}) {
        const QImage Image = C->Handle()->grab().toImage();
        EXPECT_EQ(Image.pixelColor(145, 12), QColor(Qt::red));
        EXPECT_NE(Image.pixelColor(60, 12), QColor(Qt::red));
        // The overlay lets the mouse through to the box.
        EXPECT_EQ(C->Handle()->childAt(QPoint(145, 12)), nullptr);
        EXPECT_EQ(C->Handle()->findChildren<QWidget*>().size(),
                  Expected->Handle()->findChildren<QWidget*>().size());
    }
}

} // namespace combo_realize_test
