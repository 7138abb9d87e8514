// Components: ownership, names, free notifications, state; persistent
// objects' Assign. Suites: Component, Persistent.

#include "rtl/Classes.h"
#include "RtlTestPrint.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Records what happens to components in one shared log.
struct TLog {
    // Lines are shared by every TLogged that points at this log, so the order across objects can
    // be checked.
    std::vector<String> Lines;
    void Add(const String& S) { Lines.push_back(S); }
};

// Logs its own destruction, any insert it hears of, and the removal of components it is watching.
class TLogged : public TComponent {
public:
    TLogged(TComponent* AOwner, const String& AName, TLog* ALog) : TComponent(AOwner), Log(ALog)
    {
        SetName(AName);
    }
    // The text ends with " destroying" when the base class has marked this component csDestroying
    // while it is freed.
    ~TLogged() override
    {
        Log->Add(QStringLiteral("free %1%2").arg(Name(),
            ComponentState().Contains(csDestroying) ? QStringLiteral(" destroying") : QString()));
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        // Removed components are compared by address only: the names are
        // the ones kept by Watch, the dying object is never read.
        if (Operation == opInsert)
            Log->Add(QStringLiteral("%1 hears insert").arg(Name()));
        for (auto& [C, N] : Known)
            if (C == AComponent && Operation == opRemove)
                Log->Add(QStringLiteral("%1 hears remove %2").arg(Name(), N));
        // Calling the base class keeps its own handling of the notification.
        TComponent::Notification(AComponent, Operation);
    }
    // The name is copied now because an opRemove arrives while that component is being freed, and
    // it is never read then.
    void Watch(TComponent* C) { Known.emplace_back(C, C->Name()); }
    using TComponent::Loading;
    using TComponent::SetDesigning;

    TLog* Log;
    std::vector<std::pair<TComponent*, String>> Known;
};

// An owner whose destructor body still uses what it owns.
class TForm1 : public TLogged {
public:
    using TLogged::TLogged;
    // This works because, as the first test shows, owned components are freed only after this body
    // has run.
    ~TForm1() override { Log->Add(QStringLiteral("form sees %1").arg(Components(0)->Name())); }
};

class TPoint3 : public TPersistent {
public:
    int X = 0;
    // Copies X only from another TPoint3; any other source, null included, goes to
    // TPersistent::Assign, which raises EConvertError.
    void Assign(TPersistent* Source) override
    {
        if (auto* P = dynamic_cast<TPoint3*>(Source)) {
            X = P->X;
            return;
        }
        TPersistent::Assign(Source);
    }
};
// Has no Assign of its own, so it refuses every source.
class TOther : public TPersistent {};

} // namespace

TEST(Component, OwnerFreesOwnedComponentsLastInsertedFirstAfterItsOwnDestructor)
{
    TLog Log;
    auto* Form = new TForm1(nullptr, "Form", &Log);
    auto* A = new TLogged(Form, "A", &Log);
    new TLogged(Form, "B", &Log);
    // A1 is owned by A, not by Form, so Form owns two components.
    new TLogged(A, "A1", &Log);
    ASSERT_EQ(Form->ComponentCount(), 2);
    EXPECT_EQ(Form->Components(1)->Name(), "B");
    EXPECT_EQ(A->Owner(), Form);
    Log.Lines.clear();

    delete Form;
    // Form's body runs first, then its TLogged body; then B goes before A (last inserted first),
    // and A's own body logs before its A1 is freed.
    const std::vector<String> Expected{"form sees A", "free Form destroying", "free B destroying",
                                       "free A destroying", "free A1 destroying"};
    EXPECT_EQ(Log.Lines, Expected);
}

TEST(Component, FreeingOwnedComponentRemovesItAndTellsOwnerAndSiblings)
{
    TLog Log;
    TLogged Owner(nullptr, "Owner", &Log);
    auto* A = new TLogged(&Owner, "A", &Log);
    auto* B = new TLogged(&Owner, "B", &Log);
    // The owner passes what it hears on to what it owns: A hears of B.
    EXPECT_EQ(Log.Lines, (std::vector<String>{"Owner hears insert", "Owner hears insert", "A hears insert"}));
    B->Watch(A);
    Owner.Watch(A);
    Log.Lines.clear();

    delete A;
    // A logs its own free first; then Owner and B, both watching A, hear of its removal.
    EXPECT_EQ(Log.Lines, (std::vector<String>{"free A destroying", "Owner hears remove A", "B hears remove A"}));
    ASSERT_EQ(Owner.ComponentCount(), 1);
    EXPECT_EQ(Owner.Components(0), B);
    // The removal did not mark the sibling B as being destroyed.
    EXPECT_FALSE(B->ComponentState().Contains(csDestroying));
    // Owner's destructor frees B once; the address sanitizer reports a second free.
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwnersBothWays)
{
    TLog Log;
    TLogged Form1(nullptr, "Form1", &Log), Form2(nullptr, "Form2", &Log);
    auto* Label = new TLogged(&Form1, "Label", &Log);
    auto* Edit = new TLogged(&Form2, "Edit", &Log);
    auto* Other = new TLogged(&Form2, "Other", &Log);
    // Label is to be told when Edit is freed, even though the two have different owners.
    Label->FreeNotification(Edit);
    Label->Watch(Edit);
    Edit->Watch(Label);
    Other->FreeNotification(Label);
    // Withdrawn again, so freeing Label later sends nothing to Other.
    Other->RemoveFreeNotification(Label);
    Log.Lines.clear();

    delete Edit;
    // Only Label logs a removal: Form2 owns Edit but watches nothing, so it logs nothing.
    EXPECT_EQ(Log.Lines, (std::vector<String>{"Label hears remove Edit", "free Edit destroying"}));
    Log.Lines.clear();
    // Label no longer points at Edit, and Other withdrew: freeing both touches nothing freed.
    delete Label;
    delete Other;
    EXPECT_EQ(Log.Lines, (std::vector<String>{"free Label destroying", "free Other destroying"}));
}

TEST(Component, NamesAreFoundWithoutCaseAndUniqueWithinTheOwner)
{
    TLog Log;
    TLogged Owner(nullptr, "Owner", &Log);
    auto* Edit = new TLogged(&Owner, "EditName", &Log);
    new TLogged(&Owner, "Grid", &Log);
    EXPECT_EQ(Owner.FindComponent("editname"), Edit);
    EXPECT_EQ(Owner.FindComponent("EDITNAME"), Edit);
    // A name is matched whole, so a prefix finds nothing.
    EXPECT_EQ(Owner.FindComponent("Edit"), nullptr);
    EXPECT_EQ(Owner.FindComponent(""), nullptr);

    // A new name that differs from the component's own name only in case does not clash with
    // itself.
    EXPECT_NO_THROW(Edit->SetName("EDITNAME"));
    try {
        // "grid" clashes with the sibling "Grid" regardless of case.
        Edit->SetName("grid");
        FAIL() << "duplicate name accepted";
    } catch (const EComponentError& E) {
        EXPECT_EQ(E.Message(), "A component named grid already exists");
    }
    // A refused name leaves the old name in place.
    EXPECT_EQ(Edit->Name(), "EDITNAME");
    // Refused because one starts with a digit, one has a space, one a hyphen, and one a letter
    // outside ASCII.
    for (const char* Bad : {"1abc", "a b", "a-b", "ä"})
        EXPECT_THROW(Edit->SetName(Bad), EComponentError) << Bad;
    // A named component moved to an owner that has that name already.
    TLogged Other(nullptr, "Other", &Log);
    auto* Twin = new TLogged(&Other, "Grid", &Log);
    // Owner already has a "Grid", so the move is refused and Twin stays with Other.
    EXPECT_THROW(Owner.InsertComponent(Twin), EComponentError);
    EXPECT_EQ(Twin->Owner(), &Other);
}

TEST(Component, InsertMovesOwnershipAndRemoveGivesItUp)
{
    TLog Log;
    TLogged First(nullptr, "First", &Log), Second(nullptr, "Second", &Log);
    auto* C = new TLogged(&First, "C", &Log);
    // The insert takes C from First; a component has only one owner.
    Second.InsertComponent(C);
    EXPECT_EQ(First.ComponentCount(), 0);
    EXPECT_EQ(Second.ComponentCount(), 1);
    EXPECT_EQ(C->Owner(), &Second);

    Second.RemoveComponent(C);
    // C now has no owner, so the test has to delete it itself.
    EXPECT_EQ(C->Owner(), nullptr);
    EXPECT_EQ(Second.ComponentCount(), 0);
    delete C;
    EXPECT_THROW(Second.Components(0), EListError);
    try {
        // The message carries the negative index as it was given.
        First.Components(-1);
    } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), "List index out of bounds (-1)");
    }
}

TEST(Component, StateFollowsLoadingAndDesigning)
{
    TLog Log;
    TLogged Owner(nullptr, "Owner", &Log);
    auto* Early = new TLogged(&Owner, "Early", &Log);
    EXPECT_TRUE(Owner.ComponentState().Empty());

    Owner.Loading();
    EXPECT_TRUE(Owner.ComponentState().Contains(csLoading));
    Owner.Loaded();
    EXPECT_FALSE(Owner.ComponentState().Contains(csLoading));

    Owner.SetDesigning(true);
    // Late is added while Owner is designing and gets csDesigning too, just as Early does.
    auto* Late = new TLogged(&Owner, "Late", &Log);
    EXPECT_EQ(Early->ComponentState(), TComponentState{csDesigning});
    EXPECT_EQ(Late->ComponentState(), TComponentState{csDesigning});
    Owner.SetDesigning(false);
    // Turning designing off clears the flag on owned components as well.
    EXPECT_TRUE(Late->ComponentState().Empty());
}

TEST(Persistent, AssignCopiesKnownClassesAndRefusesOthers)
{
    TPoint3 A, B;
    B.X = 7;
    A.Assign(&B);
    EXPECT_EQ(A.X, 7);

    TOther O;
    const std::vector<std::pair<TPersistent*, String>> Cases{
        {&O, "Cannot assign a TOther to a TPoint3"},
        {nullptr, "Cannot assign a nil to a TPoint3"},
    };
    for (const auto& [Source, Message] : Cases) {
        try {
            A.Assign(Source);
            ADD_FAILURE() << Message.toStdString();
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), Message);
        }
    }
    try {
        // The refusal holds in the other direction too: TOther knows no TPoint3.
        O.Assign(&A);
        ADD_FAILURE();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TPoint3 to a TOther");
    }
}
