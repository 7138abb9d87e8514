// The grid's settings objects and the drop-down header and footer bars:
// their defaults, notices and Assign lists.
// Suites: Navigation, MouseActions, SearchFooter, Bands,
// SyncGridAndFocusHelper, DropDownAppearance.
#include "grid/base/ExDropDown_Appearance.h"
#include "grid/base/ExObj.h"

#include "grid/SettingsTestSupport.h"

// Built with false, every caption and hint comes back empty and the footer is hidden. The footer
// built with true further down gets the texts filled in instead.
TEST(SearchFooter, DefaultsAndTheTextsOfADesignedGrid)
{
    TSearchFooter F(nullptr, false);
    // ExpectDefaults checks each DEFAULT_OF entry's property against the value a freshly built
    // footer must report. SearchColumn starting at -1 and SearchDirection at sdTopBottom are the
    // only non-boolean search defaults.
    ExpectDefaults<TSearchFooter>(
        F, {DEFAULT_OF(TSearchFooter, ShowFindPrev, true), DEFAULT_OF(TSearchFooter, ShowFindNext, true),
            DEFAULT_OF(TSearchFooter, FindNextCaption, ""), DEFAULT_OF(TSearchFooter, FindPrevCaption, ""),
            DEFAULT_OF(TSearchFooter, ColorTo, clBtnFace), DEFAULT_OF(TSearchFooter, Color, clWhite),
            DEFAULT_OF(TSearchFooter, Visible, false), DEFAULT_OF(TSearchFooter, AutoThemeAdapt, false),
            DEFAULT_OF(TSearchFooter, ShowClose, true), DEFAULT_OF(TSearchFooter, ShowHighLight, true),
            DEFAULT_OF(TSearchFooter, ShowMatchCase, true), DEFAULT_OF(TSearchFooter, MatchCaseCaption, ""),
            DEFAULT_OF(TSearchFooter, HintClose, ""), DEFAULT_OF(TSearchFooter, HintFindPrev, ""),
            DEFAULT_OF(TSearchFooter, HintHighlight, ""), DEFAULT_OF(TSearchFooter, HintFindNext, ""),
            DEFAULT_OF(TSearchFooter, AutoSearch, true), DEFAULT_OF(TSearchFooter, LastSearch, ""),
            DEFAULT_OF(TSearchFooter, SearchColumn, -1), DEFAULT_OF(TSearchFooter, SearchActiveColumnOnly, false),
            DEFAULT_OF(TSearchFooter, SearchMatchStart, false), DEFAULT_OF(TSearchFooter, SearchFixedCells, false),
            DEFAULT_OF(TSearchFooter, SearchHiddenRows, false), DEFAULT_OF(TSearchFooter, HighLightCaption, ""),
            DEFAULT_OF(TSearchFooter, AlwaysHighLight, false),
            DEFAULT_OF(TSearchFooter, SearchDirection, sdTopBottom)});

    // The font a grid's form would stream.
    EXPECT_EQ(F.Font()->Name(), "Tahoma");
    EXPECT_EQ(F.Font()->Height(), -11);
    EXPECT_EQ(F.Font()->Color(), clWindowText);

    // Only the constructor flag differs from F. The same type now carries ready-made captions and
    // hints, and the caption texts keep their & markers.
    TSearchFooter Designed(nullptr, true);
    EXPECT_EQ(Designed.FindPrevCaption(), "Find &previous");
    EXPECT_EQ(Designed.FindNextCaption(), "Find &next");
    EXPECT_EQ(Designed.MatchCaseCaption(), "Match case");
    EXPECT_EQ(Designed.HighLightCaption(), "Highlight");
    EXPECT_EQ(Designed.HintClose(), "Close");
    EXPECT_EQ(Designed.HintFindNext(), "Find next occurrence");
    EXPECT_EQ(Designed.HintFindPrev(), "Find previous occurrence");
    EXPECT_EQ(Designed.HintHighlight(), "Highlight occurrences");
}

TEST(SearchFooter, NotifiesOnChangeOrAlwaysAndAssignsItsList)
{
    // Setters fall into three groups. Visible, ShowFindNext and ShowMatchCase notify only on a
    // real change. Color, ColorTo, FindNextCaption, ShowClose and the font notify on every call.
    // The search settings never notify.
    TSearchFooter F(nullptr, true);
    TNoticeCounter N;
    F.OnChange = N.Event();
    // All three values equal the current ones, so none of these calls raises OnChange.
    F.SetVisible(false);
    F.SetShowFindNext(true);
    F.SetShowMatchCase(true);
    EXPECT_EQ(N.Count, 0);
    // Count goes 0 to 6: one notice for Visible going from false to true. Then one each for Color
    // and ColorTo (both still at their defaults), for the caption set to itself, for ShowClose set
    // to its default, and for the font.
    F.SetVisible(true);
    F.SetColor(clWhite);
    F.SetColorTo(clBtnFace);
    F.SetFindNextCaption(F.FindNextCaption());
    F.SetShowClose(true);
    TFont Font;
    F.SetFont(&Font);
    EXPECT_EQ(N.Count, 6);
    // Both values really change here, yet the count stays at 6: neither search setter notifies.
    F.SetAutoSearch(false);
    F.SetSearchColumn(4);
    EXPECT_EQ(N.Count, 6);

    TSearchFooter Source(nullptr, false);
    Source.SetVisible(true);
    Source.SetColor(clRed);
    Source.SetSearchColumn(2);
    Source.SetSearchDirection(sdLeftRight);
    Source.SetAlwaysHighLight(true);
    Source.SetAutoSearch(false);
    Source.SetSearchFixedCells(true);
    Source.SetLastSearch(QStringLiteral("abc"));
    Source.Font()->SetName(QStringLiteral("Verdana"));
    TSearchFooter Dest(nullptr, true);
    TNoticeCounter DestNotices;
    Dest.OnChange = DestNotices.Event();
    // Assign copies the look: Visible, Color, the font and the captions (Dest's designed "Find
    // &next" becomes Source's empty one). It also copies SearchColumn, SearchDirection and
    // AlwaysHighLight. AutoSearch, SearchFixedCells and LastSearch stay as Dest had them, and no
    // OnChange fires during the copy.
    Dest.Assign(&Source);
    EXPECT_EQ(DestNotices.Count, 0);
    EXPECT_TRUE(Dest.Visible());
    EXPECT_EQ(Dest.Color(), clRed);
    EXPECT_EQ(Dest.SearchColumn(), 2);
    EXPECT_EQ(Dest.SearchDirection(), sdLeftRight);
    EXPECT_TRUE(Dest.AlwaysHighLight());
    EXPECT_EQ(Dest.FindNextCaption(), "");
    EXPECT_EQ(Dest.Font()->Name(), "Verdana");
    EXPECT_TRUE(Dest.AutoSearch());
    EXPECT_FALSE(Dest.SearchFixedCells());
    EXPECT_EQ(Dest.LastSearch(), "");
    // Assigning from an unrelated settings type neither throws nor changes anything: Visible keeps
    // the value it got from Source.
    TBands Other;
    Dest.Assign(&Other);
    EXPECT_TRUE(Dest.Visible());
}

TEST(Navigation, DefaultsKeepEditingKeysOff)
{
    // Almost everything starts off. The clipboard grow flags, AdvanceAutoEdit, the skip flags,
    // EditSelectAll and a few others start on.
    TNavigation N;
    using T = TNavigation;
    ExpectDefaults<T>(
        N, {DEFAULT_OF(T, AllowInsertRow, false), DEFAULT_OF(T, AllowDeleteRow, false),
            DEFAULT_OF(T, AdvanceOnEnter, false), DEFAULT_OF(T, AdvanceInsert, false),
            DEFAULT_OF(T, AutoGotoWhenSorted, false), DEFAULT_OF(T, AutoGotoIncremental, false),
            DEFAULT_OF(T, AutoComboDropSize, false), DEFAULT_OF(T, AllowClipboardShortCuts, false),
            DEFAULT_OF(T, AllowRTFClipboard, false), DEFAULT_OF(T, AllowSmartClipboard, false),
            DEFAULT_OF(T, AllowClipboardAlways, false), DEFAULT_OF(T, AllowClipboardColGrow, true),
            DEFAULT_OF(T, AllowClipboardRowGrow, true), DEFAULT_OF(T, ClipboardPasteAction, paReplace),
            DEFAULT_OF(T, CopyHTMLTagsToClipboard, true), DEFAULT_OF(T, AdvanceDirection, adLeftRight),
            DEFAULT_OF(T, AdvanceAuto, false), DEFAULT_OF(T, AdvanceAutoEdit, true),
            DEFAULT_OF(T, CursorWalkEditor, false), DEFAULT_OF(T, CursorWalkAlwaysEdit, true),
            DEFAULT_OF(T, MoveRowOnSort, false), DEFAULT_OF(T, KeepScrollOnSort, false),
            DEFAULT_OF(T, ImproveMaskSel, false), DEFAULT_OF(T, AlwaysEdit, false),
            DEFAULT_OF(T, InsertPosition, pInsertBefore), DEFAULT_OF(T, LineFeedOnEnter, false),
            DEFAULT_OF(T, HomeEndKey, heFirstLastColumn), DEFAULT_OF(T, KeepHorizScroll, false),
            DEFAULT_OF(T, AllowFmtClipboard, false), DEFAULT_OF(T, TabToNextAtEnd, false),
            DEFAULT_OF(T, EditSelectAll, true), DEFAULT_OF(T, TabAdvanceDirection, adLeftRight),
            DEFAULT_OF(T, SkipFixedCells, true), DEFAULT_OF(T, SkipDisabledRows, true),
            DEFAULT_OF(T, AllowCtrlEnter, true), DEFAULT_OF(T, AppendOnArrowDown, false),
            DEFAULT_OF(T, LeftRightRowSelect, true), DEFAULT_OF(T, MoveScrollOnly, false),
            DEFAULT_OF(T, ComboGetUpDown, true), DEFAULT_OF(T, AdvanceOnEnterLoop, true),
            DEFAULT_OF(T, CursorAdvance, caDefault), DEFAULT_OF(T, AdvanceSkipReadOnlyCells, true),
            DEFAULT_OF(T, CursorMoveRows, false)});
}

TEST(Navigation, SettersAndAssign)
{
    TNavigation N;
    TNoticeCounter Notices;
    N.OnChange = Notices.Event();
    // Both calls repeat the defaults, so no notice is raised; the next two change values and raise
    // one notice each.
    N.SetAdvanceInsert(false);
    N.SetAdvanceDirection(adLeftRight);
    EXPECT_EQ(Notices.Count, 0);
    N.SetAdvanceInsert(true);
    N.SetAdvanceDirection(adTopBottom);
    EXPECT_EQ(Notices.Count, 2);

    // AdvanceAuto turns AdvanceOnEnter on, silently, and leaves it on.
    N.SetAdvanceAuto(true);
    EXPECT_TRUE(N.AdvanceOnEnter());
    N.SetAdvanceAuto(false);
    EXPECT_TRUE(N.AdvanceOnEnter());
    EXPECT_EQ(Notices.Count, 2);

    TNavigation Source;
    Source.SetTabAdvanceDirection(adTopBottomInCol);
    Source.SetAllowInsertRow(true);
    Source.SetKeepScrollOnSort(true);
    Source.SetCursorMoveRows(true);
    Source.SetAdvanceDirection(adLeftRightInRow);
    TNavigation Dest;
    TNoticeCounter DestNotices;
    Dest.OnChange = DestNotices.Event();
    // Assign copies TabAdvanceDirection, AllowInsertRow, CursorMoveRows and AdvanceDirection. It
    // leaves KeepScrollOnSort at Dest's false and raises no notice.
    Dest.Assign(&Source);
    EXPECT_EQ(Dest.TabAdvanceDirection(), adTopBottomInCol);
    EXPECT_TRUE(Dest.AllowInsertRow());
    EXPECT_TRUE(Dest.CursorMoveRows());
    EXPECT_EQ(Dest.AdvanceDirection(), adLeftRightInRow);
    EXPECT_FALSE(Dest.KeepScrollOnSort());
    EXPECT_EQ(DestNotices.Count, 0);
    // Dest keeps its own OnChange handler through Assign, so the next real change still reaches
    // DestNotices.
    ASSERT_TRUE(Dest.OnChange);
    Dest.SetAdvanceInsert(true);
    EXPECT_EQ(DestNotices.Count, 1);
}

TEST(MouseActions, DefaultsAndTheDisjunctSelections)
{
    TMouseActions M(nullptr);
    using T = TMouseActions;
    ExpectDefaults<T>(
        M, {DEFAULT_OF(T, ColSelect, false), DEFAULT_OF(T, RowSelect, false), DEFAULT_OF(T, AllSelect, false),
            DEFAULT_OF(T, DirectEdit, false), DEFAULT_OF(T, DirectComboDrop, false),
            DEFAULT_OF(T, DirectComboClose, false), DEFAULT_OF(T, DirectDateClose, false),
            DEFAULT_OF(T, DirectDateDrop, false), DEFAULT_OF(T, DisjunctRowSelect, false),
            DEFAULT_OF(T, DisjunctColSelect, false), DEFAULT_OF(T, AllColumnSize, false),
            DEFAULT_OF(T, AllRowSize, false), DEFAULT_OF(T, CaretPositioning, false),
            DEFAULT_OF(T, SizeFixedCol, false), DEFAULT_OF(T, SizeFixedRow, false),
            DEFAULT_OF(T, DisjunctCellSelect, false), DEFAULT_OF(T, FixedRowsEdit, fceNone),
            DEFAULT_OF(T, FixedColsEdit, fceNone), DEFAULT_OF(T, FixedRowsEditor, fceEdit),
            DEFAULT_OF(T, FixedColsEditor, fceEdit), DEFAULT_OF(T, HotmailRowSelect, false),
            DEFAULT_OF(T, RangeSelectAndEdit, false), DEFAULT_OF(T, NoAutoRangeScroll, false),
            DEFAULT_OF(T, PreciseCheckBoxCheck, false), DEFAULT_OF(T, PreciseNodeClick, true),
            DEFAULT_OF(T, CheckAllCheck, false), DEFAULT_OF(T, NodeAllExpandContract, false),
            DEFAULT_OF(T, MoveRowOnNodeClick, false), DEFAULT_OF(T, RowSelectPersistent, false),
            DEFAULT_OF(T, SelectOnRightClick, false), DEFAULT_OF(T, NoScrollOnPartialRow, false),
            DEFAULT_OF(T, WheelIncrement, 0), DEFAULT_OF(T, WheelAction, waMoveSelection),
            DEFAULT_OF(T, AutoSizeColOnDblClick, true), DEFAULT_OF(T, EditOnDblClickOnly, false),
            DEFAULT_OF(T, DisjunctRowSelectNoCtrl, false)});
    // The combo value list exists from the start and is empty rather than absent.
    EXPECT_EQ(M.FixedComboValues()->Count(), 0);

    // At run time the three combine.
    M.SetDisjunctRowSelect(true);
    M.SetDisjunctColSelect(true);
    EXPECT_TRUE(M.DisjunctRowSelect());
    // While designing one excludes the others.
    M.OnIsDesigning = [](TObject*, bool& Designing) { Designing = true; };
    // With OnIsDesigning reporting true, turning cell selection on clears both row and column
    // disjunct selection.
    M.SetDisjunctCellSelect(true);
    EXPECT_FALSE(M.DisjunctRowSelect());
    EXPECT_FALSE(M.DisjunctColSelect());
    M.SetDisjunctCellSelect(false);
    // With cell selection off again, the direct setter turns row selection back on even while
    // designing.
    M.SetDisjunctRowSelectDirect(true);
    EXPECT_TRUE(M.DisjunctRowSelect());
}

TEST(MouseActions, NotifyingSettersAndAssign)
{
    TMouseActions M(nullptr);
    // Three separate events are counted: OnChange for WheelAction, OnInvalidate for
    // HotmailRowSelect and OnDisableEdit for EditOnDblClickOnly.
    TNoticeCounter Changes, Invalidates, Disables;
    M.OnChange = Changes.Event();
    M.OnInvalidate = Invalidates.Event();
    M.OnDisableEdit = Disables.Event();
    // Setting the default false still invalidates once, so every call to this setter invalidates.
    M.SetHotmailRowSelect(false);
    EXPECT_EQ(Invalidates.Count, 1);
    EXPECT_FALSE(M.DisjunctRowSelect());
    // Turning HotmailRowSelect on also turns on DisjunctRowSelect and CheckAllCheck, and
    // invalidates a second time.
    M.SetHotmailRowSelect(true);
    EXPECT_TRUE(M.DisjunctRowSelect());
    EXPECT_TRUE(M.CheckAllCheck());
    EXPECT_EQ(Invalidates.Count, 2);
    // The first call repeats the default and is silent; only the change to waScroll raises
    // OnChange.
    M.SetWheelAction(waMoveSelection);
    M.SetWheelAction(waScroll);
    EXPECT_EQ(Changes.Count, 1);
    // Only the call that turns the flag on fires OnDisableEdit; setting false over false does
    // nothing.
    M.SetEditOnDblClickOnly(false);
    M.SetEditOnDblClickOnly(true);
    EXPECT_EQ(Disables.Count, 1);
    TStringList Values;
    Values.Add(QStringLiteral("a"));
    M.SetFixedComboValues(&Values);
    EXPECT_EQ(M.FixedComboValues()->Strings(0), "a");

    TMouseActions Dest(nullptr);
    // Assign takes DisjunctRowSelect and WheelAction from M. It does not take HotmailRowSelect,
    // EditOnDblClickOnly or the combo values: Dest's list stays empty.
    Dest.Assign(&M);
    EXPECT_TRUE(Dest.DisjunctRowSelect());
    EXPECT_EQ(Dest.WheelAction(), waScroll);
    EXPECT_FALSE(Dest.HotmailRowSelect());
    EXPECT_FALSE(Dest.EditOnDblClickOnly());
    EXPECT_EQ(Dest.FixedComboValues()->Count(), 0);
    TMouseActions Sizes(nullptr);
    Sizes.SetSizeFixedCol(true);
    Sizes.SetSizeFixedRow(true);
    Sizes.SetWheelIncrement(1);
    // A second Assign shows the fixed row and column sizing flags and WheelIncrement are copied as
    // well.
    Dest.Assign(&Sizes);
    EXPECT_TRUE(Dest.SizeFixedCol());
    EXPECT_TRUE(Dest.SizeFixedRow());
    EXPECT_EQ(Dest.WheelIncrement(), 1);
}

TEST(Bands, DefaultsNoticesWhileActiveAndAssign)
{
    TBands B;
    ExpectDefaults<TBands>(B, {DEFAULT_OF(TBands, Print, false), DEFAULT_OF(TBands, Active, false),
                               DEFAULT_OF(TBands, TotalLength, 2), DEFAULT_OF(TBands, SecondaryLength, 1),
                               DEFAULT_OF(TBands, PrimaryLength, 1), DEFAULT_OF(TBands, SecondaryColor, clWindow),
                               DEFAULT_OF(TBands, PrimaryColor, clInfoBk)});
    TNoticeCounter N;
    B.OnChange = N.Event();
    // While the bands are inactive, setters raise no notice. TotalLength follows the two lengths:
    // PrimaryLength 3 plus SecondaryLength 1 gives 4.
    B.SetPrimaryColor(clRed);
    B.SetPrimaryLength(3);
    EXPECT_EQ(N.Count, 0);
    EXPECT_EQ(B.TotalLength(), 4);
    // Activation notifies once; setting Active to true again is silent.
    B.SetActive(true);
    B.SetActive(true);
    EXPECT_EQ(N.Count, 1);
    // Once active, the colour change notifies, the length change from 1 to 2 notifies, and the
    // repeated 2 is silent: 1 + 2 = 3 notices.
    B.SetSecondaryColor(clBlue);
    B.SetSecondaryLength(2);
    B.SetSecondaryLength(2);
    EXPECT_EQ(N.Count, 3);

    B.SetPrint(true);
    TBands Dest;
    // Assign copies Active, Print, both colours and both lengths. The total becomes 3 + 2 = 5.
    Dest.Assign(&B);
    EXPECT_TRUE(Dest.Active());
    EXPECT_TRUE(Dest.Print());
    EXPECT_EQ(Dest.PrimaryColor(), clRed);
    EXPECT_EQ(Dest.SecondaryColor(), clBlue);
    EXPECT_EQ(Dest.TotalLength(), 5);
}

TEST(SyncGridAndFocusHelper, RefuseTheOwnGridAndAssign)
{
    TStringGrid Own(nullptr);
    TStringGrid Other(nullptr);
    // The sync object belongs to Own. Its grid starts unset, and it will not take its own owner as
    // the grid to follow.
    TSyncGrid S(&Own);
    EXPECT_EQ(S.Grid(), nullptr);
    EXPECT_FALSE(S.ScrollVertical());
    S.SetGrid(&Other);
    // Pointing it at its owner is refused and the earlier grid, Other, stays.
    S.SetGrid(&Own);
    EXPECT_EQ(S.Grid(), &Other);
    S.SetMoveColumn(true);

    TSyncGrid OwnedByOther(&Other);
    // The grid being copied is OwnedByOther's own owner, so it is refused and Grid stays null.
    // MoveColumn is still copied.
    OwnedByOther.Assign(&S);
    EXPECT_EQ(OwnedByOther.Grid(), nullptr);
    EXPECT_TRUE(OwnedByOther.MoveColumn());
    TSyncGrid Third(nullptr);
    // Third has no owner, so it accepts Other as its grid.
    Third.Assign(&S);
    EXPECT_EQ(Third.Grid(), &Other);

    // The focus helper starts disabled, and Assign carries Enabled across.
    TFocusHelper F(nullptr), G(nullptr);
    EXPECT_FALSE(F.Enabled());
    F.SetEnabled(true);
    G.Assign(&F);
    EXPECT_TRUE(G.Enabled());
}

// ---------------------------------------------------------------- drop-down header and footer

TEST(DropDownAppearance, Defaults)
{
    TPersistent Owner;
    THeaderAppearance H(&Owner);
    TFooterAppearance F(&Owner);
    // The header and the footer are checked through their common base, so both must share every
    // listed default and the Tahoma font.
    for (TDropDownBarAppearance* A : {static_cast<TDropDownBarAppearance*>(&H), static_cast<TDropDownBarAppearance*>(&F)}) {
        using T = TDropDownBarAppearance;
        EXPECT_EQ(A->Owner(), &Owner);
        ExpectDefaults<T>(*A, {DEFAULT_OF(T, Visible, true), DEFAULT_OF(T, Height, 22),
                               DEFAULT_OF(T, BorderWidth, 1), DEFAULT_OF(T, ImageIndex, -1),
                               DEFAULT_OF(T, Caption, ""), DEFAULT_OF(T, ColorTo, clWhite),
                               DEFAULT_OF(T, Color, clSilver), DEFAULT_OF(T, BorderColor, clBlack),
                               DEFAULT_OF(T, GradientDirection, gdVertical),
                               DEFAULT_OF(T, ButtonAlignment, baRight)});
        EXPECT_EQ(A->Font()->Name(), "Tahoma");
    }
    EXPECT_TRUE(F.SizeGrip());
    EXPECT_EQ(H.Buttons()->Count(), 0);
    // The header's and the footer's button collections both report the appearance's owner, one
    // through MyOwner and one through Owner.
    EXPECT_EQ(H.Buttons()->MyOwner(), &Owner);
    EXPECT_EQ(F.Buttons()->Owner(), &Owner);
    EXPECT_EQ(GetEnumName(baLeft), "baLeft");

    // A new header button has no caption, ImageIndex -1, is enabled, and has zero width and
    // height.
    THeaderButton* B = H.Buttons()->Add();
    EXPECT_EQ(B->Caption(), "");
    EXPECT_EQ(B->ImageIndex(), -1);
    EXPECT_TRUE(B->Enabled());
    EXPECT_EQ(B->Height(), 0);
    EXPECT_EQ(B->Width(), 0);
    // A new footer button starts with ModalResult 0.
    EXPECT_EQ(F.Buttons()->Add()->ModalResult(), 0);
}

TEST(DropDownAppearance, OnlyVisibleAndButtonCaptionsEnabledAndWidthsNotify)
{
    THeaderAppearance H(nullptr);
    TNoticeCounter Changes, Buttons;
    H.OnChange = Changes.Event();
    H.OnButtonsChanged = Buttons.Event();
    // Visible repeats its default, while Height and Caption really change, yet none of the three
    // raises OnChange. Only the later change of Visible to false does.
    H.SetVisible(true);
    H.SetHeight(30);
    H.SetCaption(QStringLiteral("x"));
    EXPECT_EQ(Changes.Count, 0);
    H.SetVisible(false);
    EXPECT_EQ(Changes.Count, 1);

    THeaderButton* B = H.Buttons()->Add();
    // Button edits go to OnButtonsChanged, not OnChange. A caption change notifies, while Height,
    // ImageIndex and the same caption again do not.
    B->SetCaption(QStringLiteral("OK"));
    EXPECT_EQ(Buttons.Count, 1);
    B->SetHeight(20);
    B->SetImageIndex(3);
    B->SetCaption(QStringLiteral("OK"));
    EXPECT_EQ(Buttons.Count, 1);
    // Enabled and Width both notify, taking the button count from 1 to 3.
    B->SetEnabled(false);
    B->SetWidth(40);
    EXPECT_EQ(Buttons.Count, 3);
}

TEST(DropDownAppearance, AssignAndAssignColors)
{
    THeaderAppearance Source(nullptr);
    Source.SetColor(clRed);
    Source.SetColorTo(clBlue);
    Source.SetBorderColor(clGreen);
    Source.SetGradientDirection(gdHorizontal);
    Source.Font()->SetName(QStringLiteral("Verdana"));
    Source.SetCaption(QStringLiteral("Head"));
    Source.SetHeight(40);
    Source.SetVisible(false);
    Source.SetButtonAlignment(baLeft);
    Source.Buttons()->Add()->SetCaption(QStringLiteral("B1"));

    THeaderAppearance Colours(nullptr);
    // AssignColors takes Color, ColorTo, BorderColor, GradientDirection and the font only.
    // Caption, Height (still the default 22) and the buttons are left alone.
    Colours.AssignColors(&Source);
    EXPECT_EQ(Colours.Color(), clRed);
    EXPECT_EQ(Colours.ColorTo(), clBlue);
    EXPECT_EQ(Colours.BorderColor(), clGreen);
    EXPECT_EQ(Colours.GradientDirection(), gdHorizontal);
    EXPECT_EQ(Colours.Font()->Name(), "Verdana");
    EXPECT_EQ(Colours.Caption(), "");
    EXPECT_EQ(Colours.Height(), 22);
    EXPECT_EQ(Colours.Buttons()->Count(), 0);

    THeaderAppearance Dest(nullptr);
    TNoticeCounter Changes;
    Dest.OnChange = Changes.Event();
    // Full Assign takes caption, height, visibility, alignment and a copy of each button, and
    // raises OnChange exactly once.
    Dest.Assign(&Source);
    EXPECT_EQ(Dest.Caption(), "Head");
    EXPECT_EQ(Dest.Height(), 40);
    EXPECT_FALSE(Dest.Visible());
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(Dest.ButtonAlignment(), baLeft);
    ASSERT_EQ(Dest.Buttons()->Count(), 1);
    EXPECT_EQ(Dest.Buttons()->Items(0)->Caption(), "B1");

    // A footer takes nothing from a header; its own class gives SizeGrip.
    TFooterAppearance Footer(nullptr);
    // Both calls with a header source leave the footer as it was, with no exception.
    Footer.Assign(&Source);
    Footer.AssignColors(&Source);
    EXPECT_EQ(Footer.Caption(), "");
    EXPECT_EQ(Footer.Color(), clSilver);
    TFooterAppearance FooterSource(nullptr);
    FooterSource.SetSizeGrip(false);
    TFooterButton* FB = FooterSource.Buttons()->Add();
    FB->SetModalResult(mrOk);
    FB->SetWidth(50);
    // Footer to footer, Assign carries SizeGrip and the buttons with their ModalResult and Width.
    Footer.Assign(&FooterSource);
    EXPECT_FALSE(Footer.SizeGrip());
    ASSERT_EQ(Footer.Buttons()->Count(), 1);
    EXPECT_EQ(Footer.Buttons()->Items(0)->ModalResult(), mrOk);
    EXPECT_EQ(Footer.Buttons()->Items(0)->Width(), 50);

    // Buttons copy from their own class only.
    THeaderButton* HB = Dest.Buttons()->Items(0);
    // Unlike the appearance classes, which ignore a foreign source, a button given a button of the
    // other class throws EConvertError.
    EXPECT_THROW(HB->Assign(FB), EConvertError);
}
