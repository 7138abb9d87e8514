// An edit makes its Qt widget at its first need: until then it keeps what
// the widget would hold, reads as an edit made with its widget, and runs its
// Change as often; once shown its widget is the same as that edit's.
#include "rtl/Forms.h"
#include "rtl/Graphics.h"
#include "rtl/Mask.h"
#include "rtl/StdCtrls.h"
#include "rtl/Windows.h"

#include "common/FormFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace edit_realize_test {

namespace {

// The protected multi-line switch of the grid's editor, open for the test.
class TTestEdit : public TMaskEdit {
public:
    // Only the owner is passed on and no parent is set, so MakeMade and MakeUnmade each decide
    // whether the widget exists before the edit joins the form.
    explicit TTestEdit(TComponent* AOwner) : TMaskEdit(AOwner) {}
    using TCustomEdit::SetLineWrap;
    using TCustomEdit::SetMultiLine;

    // Counts every Change call on this edit, so the tests can compare how often a made and an
    // unmade edit ran Change after the same steps.
    int Changes = 0;

protected:
    // Counts first and then calls TMaskEdit::Change, so the inherited behaviour, OnChange
    // included, still runs and only the count is added.
    void Change() override
    {
        ++Changes;
        TMaskEdit::Change();
    }
};

// Each table test calls SetUp again for every case and resets Form at its end, so each case starts
// with a new form holding its own focus-taking edit.
class EditRealizeTest : public TFormFixture {
protected:
    // Set in the constructor so the sizes are in place before the fixture's SetUp runs; 420 by 300
    // holds the two 60-high test edits at tops 10 and 150 and the focus edit at 260.
    EditRealizeTest()
    {
        FormWidth = 420;
        FormHeight = 300;
    }

    void SetUp() override
    {
        // The base SetUp runs first so that Form exists before Make places the extra TEdit on it.
        TFormFixture::SetUp();
        // Takes the focus at the show, so that neither edit compared
        // selects its text on entering.
        Make<TEdit>(10, 260);
    }

    // An edit that makes its widget at once, as every edit did when created.
    TTestEdit* MakeMade(Integer Left, Integer Top)
    {
        // Owned by the form but not yet parented, so the Handle call on the next line makes the
        // widget while the edit stands alone; only then is it parented and placed.
        auto* E = new TTestEdit(Form.get());
        E->Handle();
        E->SetParent(Form.get());
        E->SetBounds(Left, Top, 160, 60);
        return E;
    }
    // Make puts the edit on the form without asking for its Handle, so the widget stays unmade
    // until a call needs it; the bounds match MakeMade's 160 by 60.
    TTestEdit* MakeUnmade(Integer Left, Integer Top)
    {
        auto* E = Make<TTestEdit>(Left, Top);
        E->SetBounds(Left, Top, 160, 60);
        return E;
    }
};

// Everything a caller reads of the edit, and how often Change ran.
std::string Reading(TTestEdit* E)
{
    // The formatting rectangle is read through EM_GETRECT, the same message path for both edits,
    // so an unmade edit must answer it from what it kept.
    TRect R;
    E->Perform(EM_GETRECT, 0, LPARAM(&R));
    // The fields are joined with " | " so a failing EXPECT_EQ shows which one differs; the text is
    // cut to 40 characters to keep the 40000-character case readable.
    return QStringList{E->Text().left(40),
            QString::number(E->SelStart()),
            QString::number(E->SelLength()),
            E->SelText(),
            QString::number(E->Modified()),
            QString::number(E->ReadOnly()),
            QString::number(E->BorderStyle()),
            QString::number(E->MaxLength()),
            QString(E->PasswordChar()),
            QString::number(E->Alignment()),
            QString::number(E->MultiLine()),
            QStringLiteral("%1,%2,%3,%4").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom),
            QStringLiteral("changes %1").arg(E->Changes)}
        .join(QStringLiteral(" | "))
        .toStdString();
}

using TStep = std::function<void(TTestEdit*)>;

// The name feeds SCOPED_TRACE; the steps are run in order, each on the made edit and then on the
// unmade one.
struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
};

// Only the pointer is captured, so the string must outlive the step; the literals in the table do.
TStep Text(const char* S)
{
    return [S](TTestEdit* E) { E->SetText(QString::fromUtf8(S)); };
}

TStep Sel(Integer Start, Integer Length)
{
    return [=](TTestEdit* E) {
        E->SetSelStart(Start);
        E->SetSelLength(Length);
    };
}

// Unlike Sel this passes a start and an end through EM_SETSEL, so SetSel(2, 1) gives a reversed
// range and SetSel(0, -1) an end of minus one, both left to the edit to handle.
TStep SetSel(Integer Start, Integer End)
{
    return [=](TTestEdit* E) { E->Perform(EM_SETSEL, WPARAM(Start), LPARAM(End)); };
}

TStep MultiLine(bool Value)
{
    return [=](TTestEdit* E) { E->SetMultiLine(Value); };
}

// R is captured by value, so the pointer sent with EM_SETRECT still points at live data when the
// step runs later.
TStep FormattingRect(TRect R)
{
    return [=](TTestEdit* E) { E->Perform(EM_SETRECT, 0, LPARAM(&R)); };
}

// The cases reach the edges: selections past the end of the text, negative starts, maximum lengths
// of 3, 0 and -4, texts of 40000 and 40001 characters, and a mask cleared before any was set.
const TCase Cases[] = {
    {"a text, the caret and a selection",
     {Text("Hello world"), Sel(3, 4), Sel(0, 0), Sel(6, 100), Text("Hello world"), Text("Hi")}},
    {"carets and selections outside the text",
     {Text("abc"), Sel(10, 2), Sel(-2, 1), SetSel(1, 100), SetSel(5, 7), SetSel(2, 1), SetSel(-1, 2), SetSel(3, 3),
      [](TTestEdit* E) { E->SelectAll(); }, SetSel(0, -1)}},
    {"modified by the program and reset by a text",
     {Text("abc"), [](TTestEdit* E) { E->SetModified(true); }, Sel(1, 1), Text("abc"), Text("abcd"),
      [](TTestEdit* E) { E->SetModified(true); }, [](TTestEdit* E) { E->SetModified(false); }}},
    {"a character case",
     {Text("Mixed Case"), [](TTestEdit* E) { E->SetCharCase(ecUpperCase); }, Text("lower"), Text("LOWER"),
      [](TTestEdit* E) { E->SetCharCase(ecLowerCase); }, [](TTestEdit* E) { E->SetCharCase(ecNormal); },
      Text("Again")}},
    {"a maximum length and a longer text set by the program",
     {[](TTestEdit* E) { E->SetMaxLength(3); }, Text("abcdef"), Sel(1, 9),
      [](TTestEdit* E) { E->SetMaxLength(0); }, [](TTestEdit* E) { E->SetMaxLength(-4); }}},
    {"a text longer than the line edit keeps",
     {[](TTestEdit* E) { E->SetText(QString(40000, QLatin1Char('x'))); },
      [](TTestEdit* E) { E->SetText(QString(40001, QLatin1Char('x'))); }, Sel(32000, 1000)}},
    {"read-only, a password character, the border and the alignment",
     {[](TTestEdit* E) { E->SetReadOnly(true); }, [](TTestEdit* E) { E->SetPasswordChar(QLatin1Char('*')); },
      Text("secret"), [](TTestEdit* E) { E->SetAlignment(taRightJustify); },
      [](TTestEdit* E) { E->SetBorderStyle(bsNone); }, [](TTestEdit* E) { E->SetReadOnly(false); }}},
    {"a multi-line edit",
     {Text("first"), MultiLine(true), Text("one\r\ntwo\rthree\nfour"), Sel(5, 3), Sel(4, 1), SetSel(2, 100),
      [](TTestEdit* E) { E->SetLineWrap(true); }, [](TTestEdit* E) { E->SetAlignment(taCenter); },
      [](TTestEdit* E) { E->SelectAll(); }, [](TTestEdit* E) { E->SetModified(true); }, Text("")}},
    {"a multi-line edit made single-line by a password character",
     {[](TTestEdit* E) { E->SetBorderStyle(bsNone); }, MultiLine(true), Text("a\r\nb"),
      [](TTestEdit* E) { E->SetReadOnly(true); }, [](TTestEdit* E) { E->SetPasswordChar(QLatin1Char('#')); },
      MultiLine(true), MultiLine(false)}},
    {"a formatting rectangle, then other bounds",
     {FormattingRect(TRect(4, 2, 150, 40)), [](TTestEdit* E) { E->SetBounds(E->Left(), E->Top(), 200, 50); },
      Text("framed"), MultiLine(true), FormattingRect(TRect(-3, 5, 300, 30)), MultiLine(false)}},
    {"fonts, colours, disabled and enabled again",
     {[](TTestEdit* E) {
          // The three font changes form one step, so the readings are compared only after all of
          // them.
          E->Font()->SetSize(14);
          E->Font()->SetStyle(TFontStyles{fsBold});
          E->Font()->SetColor(clRed);
      },
      [](TTestEdit* E) { E->SetColor(clYellow); }, Text("looks"), [](TTestEdit* E) { E->SetEnabled(false); },
      [](TTestEdit* E) { E->SetEnabled(true); }, [](TTestEdit* E) { E->SetTabStop(false); }}},
    {"cleared, and a mask taken away before it was set",
     {Text("x"), [](TTestEdit* E) { E->Clear(); }, [](TTestEdit* E) { E->Clear(); },
      [](TTestEdit* E) { E->SetEditMask(String()); }, Text("y")}},
};

// What Qt's widget shows and does.
std::string WidgetState(TTestEdit* Edit)
{
    // Widget-wide properties come first: font, enabled state, focus policy, four palette roles in
    // each of three colour groups, and both size hints.
    QStringList R;
    const QWidget* W = Edit->Handle();
    R << W->font().toString() << QString::number(W->isEnabled()) << QString::number(W->focusPolicy());
    for (QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole Role : {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText})
            R << W->palette().color(Group, Role).name();
    R << QStringLiteral("%1x%2").arg(W->sizeHint().width()).arg(W->sizeHint().height())
      << QStringLiteral("%1x%2").arg(W->minimumSizeHint().width()).arg(W->minimumSizeHint().height());
    // For a multi-line edit the conditional yields the QPlainTextEdit; for a single-line one it
    // yields nullptr and the line-edit branch below runs.
    if (const QPlainTextEdit* P = Edit->MultiLine() ? Edit->TextEdit() : nullptr) {
        // The viewport's place shows the margins.
        const QRect V = P->viewport()->geometry();
        R << QStringLiteral("plain") << P->toPlainText().left(40) << QString::number(P->textCursor().anchor())
          << QString::number(P->textCursor().position()) << QString::number(P->isReadOnly())
          << QString::number(P->frameStyle()) << QString::number(P->lineWrapMode())
          << QString::number(P->document()->isModified())
          << QString::number(int(P->document()->defaultTextOption().alignment()))
          << QStringLiteral("%1,%2,%3,%4").arg(V.left()).arg(V.top()).arg(V.width()).arg(V.height())
          << QString::number(P->verticalScrollBarPolicy()) << QString::number(P->horizontalScrollBarPolicy());
        // Returning here means the line-edit fields are compared only for single-line edits.
        return R.join(QStringLiteral(" | ")).toStdString();
    }
    // Both text and displayText are taken so a password character's echo shows, and the text
    // margins show where a formatting rectangle ended up.
    const QLineEdit* L = Edit->LineEdit();
    const QMargins M = L->textMargins();
    R << QStringLiteral("line") << L->text().left(40) << L->displayText().left(40) << QString::number(L->cursorPosition())
      << QString::number(L->selectionStart()) << L->selectedText() << QString::number(L->echoMode())
      << QString::number(int(L->alignment())) << QString::number(L->maxLength())
      << QString::number(L->isReadOnly()) << QString::number(L->hasFrame()) << QString::number(L->isModified())
      << QString::number(L->validator() != nullptr) << L->inputMask()
      << QStringLiteral("%1,%2,%3,%4").arg(M.left()).arg(M.top()).arg(M.right()).arg(M.bottom());
    return R.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

// The table: after each call an unmade edit reads as the made one, and runs
// Change as often, without making its widget.
TEST_F(EditRealizeTest, AnUnmadeEditReadsAsAMadeOneAfterTheSameCalls)
{
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SetUp();
        TTestEdit* Made = MakeMade(10, 10);
        TTestEdit* Unmade = MakeUnmade(10, 150);
        for (std::size_t I = 0; I < Case.Steps.size(); ++I) {
            // The step runs on the made edit first, then the unmade one, and the readings are
            // compared after every step, so a failure names the first call at which they part.
            Case.Steps[I](Made);
            Case.Steps[I](Unmade);
            EXPECT_EQ(Reading(Unmade), Reading(Made)) << "after call " << I;
        }
        // Every reading above, EM_GETRECT included, must have been answered without making the
        // unmade edit's widget.
        EXPECT_FALSE(Unmade->HandleAllocated());
        EXPECT_TRUE(Made->HandleAllocated());
        Form.reset();
    }
}

// Shown, the edit made late has the same widget as the one made at once,
// and later changes reach both alike.
TEST_F(EditRealizeTest, AnEditShownLaterHasTheWidgetOfOneMadeAtOnce)
{
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SetUp();
        TTestEdit* Made = MakeMade(10, 10);
        TTestEdit* Unmade = MakeUnmade(10, 150);
        for (const TStep& Step : Case.Steps) {
            Step(Made);
            Step(Unmade);
        }
        // Showing the form must make the unmade edit's widget; the ASSERT stops the case
        // otherwise, since WidgetState's own Handle call would make it and hide the failure.
        ShowForm();
        ASSERT_TRUE(Unmade->HandleAllocated());
        EXPECT_EQ(WidgetState(Unmade), WidgetState(Made));
        EXPECT_EQ(Reading(Unmade), Reading(Made));
        // The same later calls go to both widgets, checking that a widget made late keeps
        // following the edit's setters.
        for (TTestEdit* E : {Made, Unmade}) {
            E->Font()->SetSize(11);
            E->SetColor(clAqua);
            E->SetText(QStringLiteral("after"));
            E->SetSelStart(2);
        }
        EXPECT_EQ(WidgetState(Unmade), WidgetState(Made));
        EXPECT_EQ(Reading(Unmade), Reading(Made));
        Form.reset();
    }
}

// Typed into once shown: the same texts and as many changes, with the
// maximum length, the character case, a password and line breaks.
TEST_F(EditRealizeTest, TypingIntoAnEditShownLaterGivesTheSameTextAndChanges)
{
    // Each list runs on both edits before the show; the typing then meets a maximum length of 4
    // after "ab", upper case, a password character, a caret at 5 just after "top\r\n", and a whole
    // selection to type over.
    const std::vector<TStep> SetUps[] = {
        {Text("ab"), [](TTestEdit* E) { E->SetMaxLength(4); }},
        {[](TTestEdit* E) { E->SetCharCase(ecUpperCase); }, Text("x")},
        {[](TTestEdit* E) { E->SetPasswordChar(QLatin1Char('*')); }, Sel(0, 0)},
        {MultiLine(true), Text("top\r\n"), [](TTestEdit* E) { E->SetSelStart(5); }},
        {Text("whole"), [](TTestEdit* E) { E->SelectAll(); }},
    };
    for (const auto& SetUpSteps : SetUps) {
        SetUp();
        TTestEdit* Made = MakeMade(10, 10);
        TTestEdit* Unmade = MakeUnmade(10, 150);
        for (const TStep& Step : SetUpSteps) {
            Step(Made);
            Step(Unmade);
        }
        ShowForm();
        // Focus is set first so the key clicks reach this edit; both get the same "cdef", Return,
        // "g" and Backspace.
        for (TTestEdit* E : {Made, Unmade}) {
            E->SetFocus();
            QTest::keyClicks(E->Handle(), QStringLiteral("cdef"));
            QTest::keyClick(E->Handle(), Qt::Key_Return);
            QTest::keyClicks(E->Handle(), QStringLiteral("g"));
            QTest::keyClick(E->Handle(), Qt::Key_Backspace);
        }
        EXPECT_EQ(Unmade->Text(), Made->Text());
        EXPECT_EQ(Unmade->Changes, Made->Changes);
        // A count above zero shows the keys reached the edits, so equal counts are not both zero.
        EXPECT_GT(Unmade->Changes, 0);
        EXPECT_EQ(Unmade->Modified(), Made->Modified());
        EXPECT_EQ(WidgetState(Unmade), WidgetState(Made));
        Form.reset();
    }
}

// Asked for its widget, an unmade edit gives it what it kept, and
// operations on the widget's own (a typed-over selection) make it.
TEST_F(EditRealizeTest, AnUnmadeEditMakesItsWidgetWhenAskedForIt)
{
    TTestEdit* Unmade = MakeUnmade(10, 150);
    Unmade->SetText(QStringLiteral("keep this"));
    Unmade->SetSelStart(5);
    Unmade->SetSelLength(4);
    ASSERT_FALSE(Unmade->HandleAllocated());
    // Replacing the selection needs the widget, so the edit makes it; the kept selection from 5,
    // four long, covers "this", giving "keep that".
    Unmade->SetSelText(QStringLiteral("that"));
    EXPECT_TRUE(Unmade->HandleAllocated());
    EXPECT_EQ(Unmade->Text(), QStringLiteral("keep that"));
    EXPECT_EQ(Unmade->LineEdit()->text(), QStringLiteral("keep that"));
    // The test expects one Change from SetText and one from the replaced selection.
    EXPECT_EQ(Unmade->Changes, 2);
    // Making one edit's widget leaves its form's own widget unmade.
    EXPECT_FALSE(Form->HandleAllocated());
    // A mask needs Qt's at once.
    TTestEdit* Masked = MakeUnmade(10, 10);
    // With this mask the literal "/" is kept and "_" marks each blank, so the edit text reads
    // "__/__".
    Masked->SetEditMask(QStringLiteral("00/00;1;_"));
    EXPECT_TRUE(Masked->HandleAllocated());
    EXPECT_EQ(Masked->EditText(), QStringLiteral("__/__"));
}

} // namespace edit_realize_test
