// The look file: keys in their order, value forms, the round trip to another
// grid, partial loads, lenient reading, messages and the atomic replace.
#include "GridTextTestSupport.h"

#include "platform/TextCodec.h"
#include "rtl/Graphics.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <csignal>
#include <sys/resource.h>

namespace {

// The keys of the file in the order they are written.
const QStringList KeyOrder{
    "Color", "HintColor", "SelectionColor", "SelectionColorTo", "SelectionMirrorColor", "SelectionMirrorColorTo",
    "SelectionTextColor", "URLColor", "URLShow", "URLShowInText", "ScrollColor", "ActiveRowColor", "ActiveRowShow",
    "ActiveCellShow", "Font.Color", "Font.Style", "Font.Size", "Font.Name", "ActiveCellColor", "ActiveCellColorTo",
    "ActiveCellFont.Color", "ActiveCellFont.Style", "ActiveCellFont.Size", "ActiveCellFont.Name",
    "FixedFont.Color", "FixedFont.Style", "FixedFont.Size", "FixedFont.Name", "Balloon.BackgroundColor",
    "Balloon.TextColor", "Balloon.Transparency", "Bands.PrimaryColor", "Bands.SecondaryColor", "Bands.Active",
    "SortSettings.IndexColor", "FloatingFooter.Color", "ControlLook.CheckSize", "ControlLook.Color",
    "ControlLook.CommentColor", "ControlLook.ControlStyle", "ControlLook.FixedGradientFrom",
    "ControlLook.FixedGradientTo", "ControlLook.RadioSize", "ControlLook.FlatButton",
    "ControlLook.ProgressBorderColor", "ControlLook.ProgressXP", "Look", "SearchFooter.Color",
    "SearchFooter.ColorTo", "Grouping.HeaderColor", "Grouping.HeaderColorTo", "Grouping.HeaderTextColor",
    "Grouping.HeaderUnderline", "Grouping.HeaderLineColor", "Grouping.HeaderLineWidth", "Grouping.SummaryColor",
    "Grouping.SummaryColorTo", "Grouping.SummaryTextColor", "Grouping.SummaryLine", "Grouping.SummaryLineColor",
    "Grouping.SummaryLineWidth", "GridLineColor", "GridFixedLineColor", "BackGround.Top", "BackGround.Left",
    "BackGround.Display", "BackGround.Cells", "BackGround.Color", "BackGround.ColorTo"};

// Fixture for the look file: Customise gives G a distinct look, Edited turns G's saved file into a
// changed copy, and Other is a second grid, on its own form, to load into.
class ExGridVisualPropsTest : public GridTextTest {
protected:
    // A look that differs from a new grid's in every kind of value.
    void Customise(TExStringGrid& S)
    {
        // The look is set first; the explicit values after it are the ones the tests expect to
        // read back.
        S.SetLook(glOffice2007);
        S.SetColor(0x00123456);
        S.SetHintColor(clRed);
        S.SetSelectionColor(0x00010203);
        S.SetSelectionMirrorColorTo(0x00040506);
        S.SetURLShow(false);
        S.SetActiveRowShow(true);
        S.SetActiveRowColor(0x00A0B0C0);
        S.Font()->SetColor(clBlue);
        S.Font()->SetStyle(TFontStyles{fsBold, fsItalic});
        S.Font()->SetSize(13);
        S.Font()->SetName(String::fromUtf8("Gr\u00e9 Sans"));
        S.ActiveCellFont()->SetStyle(TFontStyles{fsUnderline, fsStrikeOut});
        // An empty style set is written as an empty value.
        S.FixedFont()->SetStyle(TFontStyles{});
        S.FixedFont()->SetSize(7);
        S.FixedFont()->SetName("Courier");
        S.Balloon()->SetTransparency(77);
        S.Bands()->SetActive(true);
        S.Bands()->SetPrimaryColor(0x00111111);
        S.SortSettings()->SetIndexColor(clLime);
        S.FloatingFooter()->SetColor(0x00222222);
        S.ControlLook()->SetCheckSize(21);
        S.ControlLook()->SetControlStyle(csFlat);
        S.ControlLook()->SetFixedGradientFrom(0x00333333);
        S.ControlLook()->SetFixedGradientTo(0x00444444);
        S.ControlLook()->SetProgressXP(true);
        S.SearchFooter()->SetColorTo(0x00555555);
        S.Grouping()->SetHeaderColor(0x00666666);
        S.Grouping()->SetSummaryLineWidth(5);
        S.SetGridLineColor(0x00777777);
        // A negative offset, kept as written.
        S.BackGround()->SetTop(-4);
        S.BackGround()->SetDisplay(bdGradientVert);
        S.BackGround()->SetCells(bcAll);
    }
    // Reads through textcodec, which honours a byte order mark, as the UTF-8 test shows.
    QStringList Lines(const String& File) const { return textcodec::ReadTextLines(File); }
    // The match includes the '=', so "Color" does not hit "ColorTo"; "<missing>" tells an absent
    // key from an empty value.
    String Value(const QStringList& L, const String& Key) const
    {
        for (const String& Line : L)
            if (Line.startsWith(Key + u'='))
                return Line.mid(Key.size() + 1);
        return QStringLiteral("<missing>");
    }
    // A file of the saved look with the lines of Edits replaced (empty
    // value "<drop>" removes the line).
    String Edited(const std::vector<std::pair<String, String>>& Edits)
    {
        // The copy starts from G's current look, so each test calls Customise first when it needs
        // non-default values.
        const String File = Path("look.txt");
        G.SaveVisualProps(File);
        QStringList L = Lines(File);
        // For each edit, only the first line with that key changes; the break also stops the scan
        // after removeAt has shifted the later lines.
        for (const auto& [Key, NewValue] : Edits)
            for (qsizetype I = 0; I < L.size(); ++I)
                if (L[I].startsWith(Key + u'=')) {
                    if (NewValue == QLatin1String("<drop>"))
                        L.removeAt(I);
                    else
                        L[I] = Key + u'=' + NewValue;
                    break;
                }
        const String Out = Path("edited.txt");
        // Written as ANSI without a byte order mark, the form that SaveVisualProps itself writes.
        textcodec::WriteTextLines(Out, L, textcodec::TTextEncoding::teAnsi, false);
        return Out;
    }

    // Members initialise in declaration order, so F2 exists before Other binds to its grid.
    TExGridForm F2;
    TTestExGrid& Other = *F2.Grid;
};

} // namespace

TEST_F(ExGridVisualPropsTest, SaveWritesEveryKeyInOrderAsAnsiWithCrLf)
{
    Customise(G);
    // These overrides make the file show a named colour (clInfoBk) and a false Boolean alongside
    // the other value forms.
    G.SetHintColor(clInfoBk);
    G.Bands()->SetActive(false);
    const String File = Path("look.txt");
    G.SaveVisualProps(File);

    const QStringList L = Lines(File);
    QStringList Keys;
    for (const String& Line : L)
        Keys << Line.section(u'=', 0, 0);
    // Every key appears exactly once, in KeyOrder's order, with nothing else.
    EXPECT_EQ(Keys, KeyOrder);
    // Colours with no name are written as $ and eight hex digits, named ones by name; enumerations
    // by name, Booleans as lower-case true or false, styles as a comma list.
    EXPECT_EQ(Value(L, "Color"), "$00123456");
    EXPECT_EQ(Value(L, "HintColor"), "clInfoBk");
    EXPECT_EQ(Value(L, "Bands.Active"), "false");
    EXPECT_EQ(Value(L, "ActiveRowShow"), "true");
    EXPECT_EQ(Value(L, "Font.Style"), "fsBold,fsItalic");
    EXPECT_EQ(Value(L, "Font.Size"), "13");
    EXPECT_EQ(Value(L, "ActiveCellFont.Style"), "fsUnderline,fsStrikeOut");
    EXPECT_EQ(Value(L, "FixedFont.Style"), "");
    EXPECT_EQ(Value(L, "Balloon.Transparency"), "77");
    EXPECT_EQ(Value(L, "ControlLook.ControlStyle"), "csFlat");
    EXPECT_EQ(Value(L, "ControlLook.FixedGradientFrom"), "$00333333");
    EXPECT_EQ(Value(L, "ControlLook.FixedGradientTo"), "$00444444");
    EXPECT_EQ(Value(L, "Look"), "glOffice2007");
    EXPECT_EQ(Value(L, "BackGround.Top"), "-4");
    EXPECT_EQ(Value(L, "BackGround.Display"), "bdGradientVert");
    EXPECT_EQ(Value(L, "BackGround.Cells"), "bcAll");
    EXPECT_EQ(Value(L, "SortSettings.IndexColor"), "clLime");

    QFile Raw(File);
    ASSERT_TRUE(Raw.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Raw.readAll();
    EXPECT_TRUE(Bytes.contains("Font.Name=Gr\xE9 Sans\r\n"));
    EXPECT_TRUE(Bytes.endsWith("BackGround.ColorTo=" + ColorToString(G.BackGround()->ColorTo()).toLatin1() + "\r\n"));
    // Equal counts of CRLF and of '\n' mean that every line, the last included, ends in CRLF and
    // that no bare LF occurs.
    EXPECT_EQ(Bytes.count("\r\n"), KeyOrder.size());
    EXPECT_EQ(Bytes.count('\n'), KeyOrder.size());
}

TEST_F(ExGridVisualPropsTest, LoadingOnAnotherGridReproducesItsLook)
{
    Customise(G);
    const String File = Path("look.txt");
    G.SaveVisualProps(File);
    // Precondition: Other starts at glXP, so glOffice2007 afterwards can only come from the file.
    ASSERT_EQ(Other.Look(), glXP);

    Other.LoadVisualProps(File);
    EXPECT_EQ(Other.Look(), glOffice2007);
    EXPECT_EQ(Other.Color(), 0x00123456);
    EXPECT_EQ(Other.ActiveRowColor(), 0x00A0B0C0);
    EXPECT_EQ(Other.Font()->Name(), String::fromUtf8("Gr\u00e9 Sans"));
    EXPECT_EQ(Other.Font()->Size(), 13);
    EXPECT_EQ(Other.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(Other.Font()->Color(), clBlue);
    EXPECT_EQ(Other.FixedFont()->Name(), "Courier");
    // The look's preset must not overwrite the colours read from the file.
    EXPECT_EQ(Other.ControlLook()->FixedGradientFrom(), 0x00333333);
    EXPECT_EQ(Other.ControlLook()->FixedGradientTo(), 0x00444444);
    EXPECT_EQ(Other.SelectionColor(), 0x00010203);
    EXPECT_EQ(Other.Grouping()->HeaderColor(), 0x00666666);
    EXPECT_TRUE(Other.Bands()->Active());
    // Every value: the other grid's own file is the same file.
    const String Again = Path("again.txt");
    Other.SaveVisualProps(Again);
    // Saving Other must give back G's file line for line, so every value made the round trip.
    EXPECT_EQ(Lines(Again).join(u'\n').toStdString(), Lines(File).join(u'\n').toStdString());
}

// Without Font.Size the load throws EConvertError. Keys written before it (Color, ActiveRowColor,
// Font.Color, Font.Style) are already applied; Font.Name and everything after it keep Other's own
// values.
TEST_F(ExGridVisualPropsTest, AFileWithoutFontSizeFailsAfterTheEarlierKeysWereApplied)
{
    Customise(G);
    const String File = Edited({{"Font.Size", "<drop>"}});

    EXPECT_THROW(Other.LoadVisualProps(File), EConvertError);
    EXPECT_EQ(Other.Color(), 0x00123456);
    EXPECT_EQ(Other.ActiveRowColor(), 0x00A0B0C0);
    EXPECT_EQ(Other.Font()->Color(), clBlue);
    EXPECT_EQ(Other.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_NE(Other.Font()->Name(), String::fromUtf8("Gr\u00e9 Sans"));
    EXPECT_EQ(Other.Balloon()->Transparency(), 0);
    EXPECT_EQ(Other.BackGround()->Display(), bdTile);
}

TEST_F(ExGridVisualPropsTest, BadNumbersAndColoursRaiseConversionErrors)
{
    // A word, trailing junk, a value beyond 32 bits and an empty number, each in a copy that is
    // otherwise valid.
    const std::vector<std::pair<const char*, const char*>> Bad{{"Color", "notacolour"},
                                                               {"Bands.PrimaryColor", "12abc"},
                                                               {"ControlLook.CheckSize", "ten"},
                                                               {"Grouping.HeaderLineWidth", "99999999999"},
                                                               {"BackGround.Left", ""}};
    for (const auto& [Key, BadValue] : Bad)
        EXPECT_THROW(Other.LoadVisualProps(Edited({{Key, BadValue}})), EConvertError) << Key;
}

TEST_F(ExGridVisualPropsTest, ValuesAreReadLeniently)
{
    // Keys without case and in any order, colour names without case,
    // numbers in decimal, Booleans true only for "true" in any case.
    const String File = Path("hand.txt");
    // Traced: decimal 16711680 is 0x00FF0000. Of the two Color lines, the first one wins (clRed).
    // "yes" is not true, the line without '=' is skipped, and the numeric keys are all present,
    // since a missing one, such as Font.Size, raises EConvertError.
    textcodec::WriteTextLines(File,
                              {"background.colorto=16711680", "CONTROLLOOK.CHECKSIZE=9", "font.size=11",
                               "Font.Style=xfsBoldx fsitalic", "Color=clred", "URLShow=yes", "ActiveRowShow=TrUe",
                               "Balloon.BackGroundColor=$00ABCDEF", "ControlLook.ControlStyle=CSGLYPH",
                               "BackGround.Display=nonsense", "Look=GLSOFT", "no equals sign here", "Color=clBlue",
                               "FixedFont.Size=8", "ActiveCellFont.Size=8", "ControlLook.RadioSize=10",
                               "Balloon.Transparency=0", "Grouping.HeaderLineWidth=1",
                               "Grouping.SummaryLineWidth=1", "BackGround.Top=0", "BackGround.Left=0"},
                              textcodec::TTextEncoding::teAnsi, false);
    // Values set beforehand tell kept from reset: an unknown Display keeps bdFixed, the missing
    // HeaderColor becomes clNone, and the face is kept when no name is given.
    Other.BackGround()->SetDisplay(bdFixed);
    Other.Grouping()->SetHeaderColor(clRed);
    Other.Font()->SetName("Courier");

    Other.LoadVisualProps(File);
    EXPECT_EQ(Other.Color(), clRed);
    EXPECT_EQ(Other.BackGround()->ColorTo(), 0x00FF0000);
    EXPECT_EQ(Other.ControlLook()->CheckSize(), 9);
    EXPECT_EQ(Other.Font()->Size(), 11);
    EXPECT_EQ(Other.Font()->Style(), TFontStyles{fsBold});
    EXPECT_FALSE(Other.URLShow());
    EXPECT_TRUE(Other.ActiveRowShow());
    EXPECT_EQ(Other.Balloon()->BackgroundColor(), 0x00ABCDEF);
    EXPECT_EQ(Other.ControlLook()->ControlStyle(), csGlyph);
    EXPECT_EQ(Other.BackGround()->Display(), bdFixed);
    EXPECT_EQ(Other.Look(), glSoft);
    // Missing colours are clNone; a font keeps its face for a missing name.
    EXPECT_EQ(Other.Grouping()->HeaderColor(), clNone);
    EXPECT_EQ(Other.SelectionColor(), clNone);
    EXPECT_EQ(Other.Font()->Name(), "Courier");
}

TEST_F(ExGridVisualPropsTest, AnEmptyOrUnknownLookLeavesTheLookAndAMissingHeaderColourIsNone)
{
    Customise(G);
    for (const char* Look : {"", "glCustom", "glNoSuchLook"}) {
        // Reset on each round, so every look name is tested against the same starting state.
        Other.SetLook(glVista);
        Other.Grouping()->SetHeaderColor(clRed);
        Other.LoadVisualProps(Edited({{"Look", Look}, {"Grouping.HeaderColor", "<drop>"}}));
        EXPECT_EQ(Other.Look(), glVista) << Look;
        EXPECT_EQ(Other.Grouping()->HeaderColor(), clNone) << Look;
        // The colours in the file still apply when the look is left unchanged.
        EXPECT_EQ(Other.ControlLook()->FixedGradientTo(), 0x00444444) << Look;
    }
}

TEST_F(ExGridVisualPropsTest, AByteOrderMarkIsHonoured)
{
    Customise(G);
    const String File = Path("look.txt");
    G.SaveVisualProps(File);
    const String Utf8 = Path("utf8.txt");
    // The same lines in UTF-8 with a byte order mark, so é becomes two bytes; the name must still
    // read as it was.
    textcodec::WriteTextLines(Utf8, Lines(File), textcodec::TTextEncoding::teUtf8, true);
    Other.LoadVisualProps(Utf8);
    EXPECT_EQ(Other.Font()->Name(), String::fromUtf8("Gr\u00e9 Sans"));
}

TEST_F(ExGridVisualPropsTest, OutlandishSizesLoadAndPaint)
{
    const String File = Edited({{"Font.Size", "2000000000"},
                                {"FixedFont.Size", "-30"},
                                {"ControlLook.CheckSize", "-5"},
                                {"ControlLook.RadioSize", "100000"},
                                {"Grouping.HeaderLineWidth", "-7"},
                                {"Balloon.Transparency", "1000"},
                                {"BackGround.Top", "-2147483648"}});
    Other.LoadVisualProps(File);
    // Transparency is clamped to the range 0 to 255 (1000 gives 255, -3 gives 0), while the
    // negative CheckSize is kept.
    EXPECT_EQ(Other.Balloon()->Transparency(), 255);
    EXPECT_EQ(Other.ControlLook()->CheckSize(), -5);
    Other.LoadVisualProps(Edited({{"Balloon.Transparency", "-3"}}));
    EXPECT_EQ(Other.Balloon()->Transparency(), 0);

    // The extreme sizes are loaded again before painting; grabbing the form must give a non-null
    // image.
    Other.LoadVisualProps(File);
    Other.SetColCount(3);
    Other.SetRowCount(3);
    Other.AddCheckBox(1, 1, true, false);
    Other.AddRadioButton(2, 1, true);
    Other.SetCells(1, 2, "text");
    const QImage Picture = F2.Form->Handle()->grab().toImage();
    EXPECT_FALSE(Picture.isNull());
}

TEST_F(ExGridVisualPropsTest, FilesThatCannotBeWrittenOrReadGiveTheirMessages)
{
    const String NoFolder = Path("missing/look.txt");
    EXPECT_EQ(RaisedMessage([&] { G.SaveVisualProps(NoFolder); }),
              "Cannot Create " + NoFolder + ". No such file or directory");
    EXPECT_EQ(RaisedMessage([&] { G.LoadVisualProps(NoFolder); }), "Cannot open file " + NoFolder);
    // Loading a folder instead of a file raises EExGridError.
    EXPECT_THROW(G.LoadVisualProps(Dir.path()), EExGridError);
}

TEST_F(ExGridVisualPropsTest, AFailedSaveKeepsTheOldFile)
{
    const QByteArray Old = "Color=clRed\r\n";
    const String File = WriteFile("look.txt", Old);
    // A file size limit makes the write fail for any user, root included.
    rlimit Saved{};
    getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit Small = Saved;
    // 64 bytes is more than the 13-byte old file but less than a full look file, so the save fails
    // partway through.
    Small.rlim_cur = 64;
    // With SIGXFSZ ignored, going past the limit makes the write fail with an error instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &Small);
    const String Message = RaisedMessage([&] { G.SaveVisualProps(File); });
    // The limit and the signal are restored before any assertion, so later writes are not cut
    // short.
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, SIG_DFL);

    // The grid's words, the writer's reason and what became of the file.
    EXPECT_EQ(Message, "Cannot Create " + File + ". File too large. The file is as it was; save again once the cause is mended.");
    QFile Raw(File);
    ASSERT_TRUE(Raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(Raw.readAll(), Old);
    // No other file is left in the folder after the failed save.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"look.txt"});
}
