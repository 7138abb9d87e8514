// String lists: sorting, finding, names and values, texts and files.
// Suite: StringList.

#include "rtl/Classes.h"
#include "RtlTestPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace classes_string_list_test {

namespace {

// Copies the entries' strings, in index order, into a vector so that a whole list can be checked
// in one EXPECT_EQ; the attached objects are left out.
std::vector<String> Lines(const TStrings& S)
{
    std::vector<String> R;
    for (int I = 0; I < S.Count(); ++I)
        R.push_back(S.Strings(I));
    return R;
}

// Clears the list first, so each call replaces what the list holds. It adds through Add, so on a
// sorted list the items land in sort order, the duplicates mode applies, and change events fire
// once per item.
void Fill(TStrings& S, const std::vector<String>& Items)
{
    S.Clear();
    for (const String& Item : Items)
        S.Add(Item);
}

// Counts live instances through a shared int: the constructor raises it and the destructor lowers
// it. The tests use it to see when an owning list frees an object. The int must outlive every
// instance.
class TCounted : public TObject {
public:
    explicit TCounted(int* ALive) : Live(ALive) { ++*Live; }
    ~TCounted() override { --*Live; }
    int* Live;
};

} // namespace

// Ordering ignores case and follows the locale, so "é" falls between "e" and "f". Digits compare
// as text, not as numbers, so "10" sorts before "9".
TEST(StringList, SortFollowsTheLocaleWithCaseIgnoredUnlessAsked)
{
    TStringList L;
    Fill(L, {"b", "A", "f", "a", "é", "C", "B", "e", "Z", "10", "9"});
    L.Sort();
    // Equal without case: the earlier added comes first.
    EXPECT_EQ(Lines(L), (std::vector<String>{"10", "9", "A", "a", "b", "B", "C", "e", "é", "f", "Z"}));

    // With case observed, a lowercase letter sorts before its uppercase form: "a" before "A", but
    // "b" still before "B".
    L.SetCaseSensitive(true);
    L.Sort();
    EXPECT_EQ(Lines(L), (std::vector<String>{"10", "9", "a", "A", "b", "B", "C", "e", "é", "f", "Z"}));

    // Changing CaseSensitive re-sorts a sorted list.
    TStringList S;
    // CaseSensitive is set before Sorted, so each Add inserts at its case-sensitive place.
    S.SetCaseSensitive(true);
    S.SetSorted(true);
    for (const char* T : {"B", "a", "A", "b"})
        S.Add(T);
    EXPECT_EQ(Lines(S), (std::vector<String>{"a", "A", "b", "B"}));
    S.SetDuplicates(dupAccept);
    S.SetCaseSensitive(false);
    EXPECT_EQ(Lines(S), (std::vector<String>{"a", "A", "b", "B"}));
    // IndexOf now ignores case and returns the first match: "b" at 2, not "B" at 3.
    EXPECT_EQ(S.IndexOf("B"), 2);
}

// Each mode starts on a fresh sorted list holding "apple" and "pear". Adding "APPLE" then counts
// as a duplicate, because the comparison ignores case.
TEST(StringList, DuplicatesOnSortedListsFollowTheMode)
{
    struct Case {
        TDuplicates Mode;
        std::vector<String> Expected;
        bool Raises;
    };
    // dupIgnore leaves the list as it was, dupAccept inserts "APPLE" ahead of "apple", and
    // dupError raises and also leaves the list unchanged.
    const std::vector<Case> Cases{
        {dupIgnore, {"apple", "pear"}, false},
        {dupAccept, {"APPLE", "apple", "pear"}, false},
        {dupError, {"apple", "pear"}, true},
    };
    for (const Case& C : Cases) {
        TStringList L;
        L.SetSorted(true);
        L.SetDuplicates(C.Mode);
        L.Add("pear");
        L.Add("apple");
        int Index = -1;
        try {
            Index = L.Add("APPLE");
            EXPECT_FALSE(C.Raises) << C.Mode;
        } catch (const EStringListError& E) {
            EXPECT_TRUE(C.Raises) << C.Mode;
            EXPECT_EQ(E.Message(), "String list does not allow duplicates");
        }
        EXPECT_EQ(Lines(L), C.Expected) << C.Mode;
        if (!C.Raises) {
            // In both modes that do not raise, Add returns 0: with dupIgnore it is the index of
            // the existing "apple", with dupAccept the index where "APPLE" went.
            EXPECT_EQ(Index, 0) << C.Mode;
        }
    }
    // Duplicates are only looked for in sorted lists.
    TStringList Plain;
    // On an unsorted list dupError has no effect.
    Plain.SetDuplicates(dupError);
    Plain.Add("x");
    EXPECT_NO_THROW(Plain.Add("x"));
}

// Find returns true with the index of the match, or false with the index where the string would be
// inserted. For example, "coffee" falls between "charlie" (2) and "delta" (3), so it gets 3.
// "zulu" gets 5, which equals Count.
TEST(StringList, FindAndIndexOfOnSortedLists)
{
    TStringList L;
    L.SetSorted(true);
    for (const char* T : {"delta", "alpha", "charlie", "echo", "bravo"})
        L.Add(T);
    EXPECT_EQ(Lines(L), (std::vector<String>{"alpha", "bravo", "charlie", "delta", "echo"}));
    const std::vector<std::tuple<String, bool, int>> Cases{
        {"alpha", true, 0}, {"CHARLIE", true, 2}, {"echo", true, 4},
        {"aardvark", false, 0}, {"coffee", false, 3}, {"zulu", false, 5},
    };
    for (const auto& [S, Found, Index] : Cases) {
        int I = -1;
        EXPECT_EQ(L.Find(S, I), Found) << S.toStdString();
        EXPECT_EQ(I, Index) << S.toStdString();
        EXPECT_EQ(L.IndexOf(S), Found ? Index : -1) << S.toStdString();
    }
    // Once case counts, "CHARLIE" no longer matches "charlie".
    L.SetCaseSensitive(true);
    EXPECT_EQ(L.IndexOf("CHARLIE"), -1);

    // Positions are the list's business on a sorted list.
    const std::vector<std::function<void()>> Refused{
        [&] { L.Insert(0, "x"); }, [&] { L.InsertObject(0, "x", nullptr); },
        [&] { L.SetStrings(0, "x"); }, [&] { L.Move(0, 1); }};
    // Each operation that would place an entry by position raises the same error, and the list is
    // left untouched, as checked below.
    for (const auto& Op : Refused) {
        try {
            Op();
            ADD_FAILURE();
        } catch (const EStringListError& E) {
            EXPECT_EQ(E.Message(), "Operation not allowed on sorted list");
        }
    }
    EXPECT_EQ(L.Count(), 5);
    EXPECT_EQ(L.Strings(0), "alpha");
}

// The message carries the offending index. For Exchange(0, 2) that is the second argument.
// Insert(3) is refused on a list of two entries.
TEST(StringList, IndexesOutOfBoundsRaiseWithTheIndex)
{
    TStringList L;
    Fill(L, {"a", "b"});
    const std::vector<std::pair<std::function<void()>, int>> Cases{
        {[&] { L.Strings(2); }, 2}, {[&] { L.Objects(-1); }, -1}, {[&] { L.SetStrings(5, "x"); }, 5},
        {[&] { L.SetObjects(2, nullptr); }, 2}, {[&] { L.Delete(2); }, 2}, {[&] { L.Insert(3, "x"); }, 3},
        {[&] { L.Exchange(0, 2); }, 2}, {[&] { L.Move(-1, 0); }, -1},
    };
    for (const auto& [Op, Index] : Cases) {
        try {
            Op();
            ADD_FAILURE() << Index;
        } catch (const EStringListError& E) {
            EXPECT_EQ(E.Message(), QStringLiteral("List index out of bounds (%1)").arg(Index));
        }
    }
    EXPECT_EQ(Lines(L), (std::vector<String>{"a", "b"}));
}

// An item is quoted when it holds a blank, a comma, a double quote, a leading blank or a control
// character. A single quote alone is not quoted. A lone empty item is written as "", because empty
// text would read back as no items at all. Empty items among others write as nothing between
// commas.
TEST(StringList, CommaTextQuotesWhatWouldNotReadBackAndRoundTrips)
{
    const std::vector<std::pair<std::vector<String>, String>> Cases{
        {{"a", "b c", "d,e", "f\"g", ""}, "a,\"b c\",\"d,e\",\"f\"\"g\","},
        {{"", "x", ""}, ",x,"},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{}, ""},
        {{" lead", "tab\there", "line\r\nbreak"}, "\" lead\",\"tab\there\",\"line\r\nbreak\""},
        {{"'single'", "ä ö"}, "'single',\"ä ö\""},
    };
    for (const auto& [Items, Text] : Cases) {
        TStringList L;
        Fill(L, Items);
        EXPECT_EQ(L.CommaText(), Text);
        TStringList Back;
        Back.SetCommaText(Text);
        EXPECT_EQ(Lines(Back), Items) << Text.toStdString();
    }
    // Blanks separate unless quoted; blanks around delimiters go.
    TStringList L;
    // Traced: blanks split "a b" in two, and the blanks around "c" are dropped. Text after a
    // closing quote ("x") becomes its own item. An unclosed quote takes the rest of the text, with
    // "" read as one quote.
    L.SetCommaText("  a b , c ,\"d e\"x,\"un\"\"closed");
    EXPECT_EQ(Lines(L), (std::vector<String>{"a", "b", "c", "d e", "x", "un\"closed"}));
    // The list's own delimiter settings are not touched.
    L.SetDelimiter(u';');
    // SetCommaText always splits at commas, whatever the list's Delimiter is, so "p;q" stays one
    // item.
    L.SetCommaText("p;q");
    EXPECT_EQ(Lines(L), (std::vector<String>{"p;q"}));
    EXPECT_EQ(L.Delimiter(), u';');
}

TEST(StringList, DelimitedTextWithStrictDelimiterKeepsBlanks)
{
    TStringList L;
    L.SetDelimiter(u';');
    L.SetQuoteChar(u'\'');
    L.SetStrictDelimiter(true);
    // Strict mode splits only at ';', so leading and inner blanks stay. The quoted 'd;e' keeps its
    // ';', and the final ';' yields an empty last item.
    L.SetDelimitedText(" a b; c;'d;e';");
    EXPECT_EQ(Lines(L), (std::vector<String>{" a b", " c", "d;e", ""}));
    Fill(L, {"a b", "c;d", "it's", "x,y"});
    // An item is quoted with ' only when it holds the delimiter or the quote character, and that
    // quote is doubled inside. "x,y" stays bare, since a comma is not the delimiter here.
    EXPECT_EQ(L.DelimitedText(), "a b;'c;d';'it''s';x,y");

    L.SetStrictDelimiter(false);
    // Without strict mode, "a b" must be quoted, because a blank would split it on reading back.
    EXPECT_EQ(L.DelimitedText(), "'a b';'c;d';'it''s';x,y");
    L.SetDelimitedText(" a b; c;'d;e';");
    EXPECT_EQ(Lines(L), (std::vector<String>{"a", "b", "c", "d;e", ""}));
}

// The name is the text before the first '=' and is compared without case. Blanks are not trimmed,
// so "host " finds "host = plc" with the value " plc". "flag" has no '=', so it has no name, and
// "Path=a=b" has the value "a=b".
TEST(StringList, NamesAndValues)
{
    TStringList L;
    Fill(L, {"Port=502", "host = plc", "flag", "=empty", "Path=a=b"});
    EXPECT_EQ(L.Values("port"), "502");
    EXPECT_EQ(L.Values("host "), " plc");
    EXPECT_EQ(L.Values("flag"), "");
    EXPECT_EQ(L.Values("path"), "a=b");
    EXPECT_EQ(L.Names(2), "");
    EXPECT_EQ(L.Names(3), "");
    EXPECT_EQ(L.Names(4), "Path");
    EXPECT_EQ(L.ValueFromIndex(2), "");
    EXPECT_EQ(L.ValueFromIndex(3), "empty");
    // An index of -1 gives an empty value rather than raising.
    EXPECT_EQ(L.ValueFromIndex(-1), "");
    EXPECT_EQ(L.IndexOfName("PATH"), 4);
    // "flag" has no '=', so no entry carries it as a name.
    EXPECT_EQ(L.IndexOfName("flag"), -1);

    // Setting a value rewrites the whole entry with the name as given ("PORT=503"). An unknown
    // name is appended. An empty value deletes the entry: "host " is removed, and "missing" adds
    // nothing.
    L.SetValues("PORT", "503");
    L.SetValues("Timeout", "10");
    L.SetValues("host ", "");
    EXPECT_EQ(Lines(L), (std::vector<String>{"PORT=503", "flag", "=empty", "Path=a=b", "Timeout=10"}));
    L.SetValues("missing", "");
    EXPECT_EQ(L.Count(), 5);

    // With ':' as the separator, "b=2" is no longer a name-value pair.
    L.SetNameValueSeparator(u':');
    Fill(L, {"a:1", "b=2"});
    EXPECT_EQ(L.Values("A"), "1");
    EXPECT_EQ(L.Values("b"), "");
}

TEST(StringList, TextSplitsAtAnyLineEndAndJoinsWithTheLineBreak)
{
    TStringList L;
    // CRLF, LF and CR each end a line. Text joins the entries with CRLF and puts one after the
    // last entry as well.
    L.SetText("a\r\nb\nc\rd\r\n\r\ne");
    EXPECT_EQ(Lines(L), (std::vector<String>{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(L.Text(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
    // A trailing line end adds no empty entry, but "\n" alone still yields one empty entry.
    L.SetText("x\n");
    EXPECT_EQ(Lines(L), (std::vector<String>{"x"}));
    L.SetText("\n");
    EXPECT_EQ(Lines(L), (std::vector<String>{""}));
    L.SetText("");
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Text(), "");

    // With a custom line break only "|" splits, so CRLF stays inside an entry.
    L.SetLineBreak("|");
    L.SetText("p|q\r\nr|");
    EXPECT_EQ(Lines(L), (std::vector<String>{"p", "q\r\nr"}));
    EXPECT_EQ(L.Text(), "p|q\r\nr|");
}

TEST(StringList, ChangeEventsComeOnceAroundAnUpdate)
{
    TStringList L;
    std::vector<String> Events;
    // OnChanging fires before the change (count 0) and OnChange after it (count 1).
    L.OnChanging = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &L);
        Events.push_back("changing " + QString::number(L.Count()));
    };
    L.OnChange = [&](TObject*) { Events.push_back("change " + QString::number(L.Count())); };
    L.Add("a");
    EXPECT_EQ(Events, (std::vector<String>{"changing 0", "change 1"}));
    Events.clear();

    // Inside nested updates OnChanging is reported once, with count 1. OnChange waits for the
    // outermost EndUpdate. By then the count is 2: "b" makes 2, c,d,e make 5, and Delete makes 4.
    // Wait, traced exactly: "a","b" gives 2, SetCommaText replaces them with 3, and Delete leaves
    // 2.
    L.BeginUpdate();
    L.Add("b");
    L.BeginUpdate();
    L.SetCommaText("c,d,e");
    L.EndUpdate();
    L.Delete(0);
    EXPECT_EQ(Events, (std::vector<String>{"changing 1"}));
    L.EndUpdate();
    EXPECT_EQ(Events, (std::vector<String>{"changing 1", "change 2"}));
}

TEST(StringList, OwnedObjectsAreFreedWithTheirEntries)
{
    int Live = 0;
    {
        // The true argument makes the list own its objects.
        TStringList L(true);
        for (const char* T : {"a", "b", "c", "d"})
            L.AddObject(T, new TCounted(&Live));
        // Delete frees the entry's object. Move and Exchange only reorder, so Live stays 3. Traced
        // from b,c,d: Move(0,2) gives c,d,b, then Exchange(0,1) gives d,c,b.
        L.Delete(0);
        EXPECT_EQ(Live, 3);
        L.Move(0, 2);
        L.Exchange(0, 1);
        EXPECT_EQ(Live, 3);
        EXPECT_EQ(Lines(L), (std::vector<String>{"d", "c", "b"}));
        EXPECT_EQ(L.IndexOfObject(L.Objects(2)), 2);
        // Taking an object out before deleting its entry keeps it alive.
        TObject* Taken = L.Objects(0);
        // Setting nullptr detaches the object without freeing it, so deleting the entry leaves it
        // alive and the test must delete it itself.
        L.SetObjects(0, nullptr);
        L.Delete(0);
        EXPECT_EQ(Live, 3);
        delete Taken;
    }
    // Destroying the list frees the two objects it still owned.
    EXPECT_EQ(Live, 0);
    {
        TStringList L(true);
        L.AddObject("x", new TCounted(&Live));
        // Clear frees owned objects too.
        L.Clear();
        EXPECT_EQ(Live, 0);
    }
}

TEST(StringList, CustomSortComparesByIndex)
{
    TStringList L;
    Fill(L, {"10", "9", "100", "9", "-1"});
    for (int I = 0; I < L.Count(); ++I)
        L.SetObjects(I, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(I + 1)));
    // The comparer gets the list and two indexes and returns an int whose sign gives the order.
    // Here it is the numeric difference.
    L.CustomSort([](TStringList* List, int A, int B) {
        return List->Strings(A).toInt() - List->Strings(B).toInt();
    });
    EXPECT_EQ(Lines(L), (std::vector<String>{"-1", "9", "9", "10", "100"}));
    // Objects travel with their strings; equal entries keep their order.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(L.Objects(1)), 2);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(L.Objects(2)), 4);
}

TEST(StringList, AssignAddStringsAndEquals)
{
    TStringList Source;
    Source.SetSorted(true);
    Source.SetDuplicates(dupError);
    Source.SetCaseSensitive(true);
    Source.SetDelimiter(u';');
    // The source is sorted, so "b","a" are stored as "a","b", and object 0 tags "a".
    Fill(Source, {"b", "a"});
    Source.SetObjects(0, &Source);

    TStringList Copy;
    Copy.Add("old");
    // Assign replaces "old" with the source's strings and objects, and also copies Sorted,
    // Duplicates, CaseSensitive and Delimiter.
    Copy.Assign(&Source);
    EXPECT_EQ(Lines(Copy), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(Copy.Objects(0), &Source);
    EXPECT_TRUE(Copy.Sorted());
    EXPECT_EQ(Copy.Duplicates(), dupError);
    EXPECT_TRUE(Copy.CaseSensitive());
    EXPECT_EQ(Copy.Delimiter(), u';');
    EXPECT_TRUE(Copy.Equals(&Source));
    // Assigning a list to itself leaves its entries in place.
    Copy.Assign(&Copy);
    EXPECT_EQ(Copy.Count(), 2);

    TStringList Other;
    Fill(Other, {"a", "B"});
    // Equals compares the strings with case, so "B" differs from "b". AddStrings appends in the
    // source's order, since Other is not sorted.
    EXPECT_FALSE(Other.Equals(&Source));
    Other.AddStrings(&Source);
    EXPECT_EQ(Lines(Other), (std::vector<String>{"a", "B", "a", "b"}));

    EXPECT_THROW(Other.Assign(nullptr), EConvertError);
}

TEST(StringList, FilesAreUtf8WithCrLfAndReplacedWhole)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const String Name = Dir.filePath("list.txt");

    TStringList L;
    Fill(L, {"Grüße", "", "x"});
    // The file is saved as UTF-8 without a BOM, with CRLF after every line, the last one included.
    L.SaveToFile(Name);
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), QByteArray("Gr\xC3\xBC\xC3\x9F" "e\r\n\r\nx\r\n"));
    F.close();

    // Loading strips a UTF-8 BOM and honours a UTF-16LE BOM. Bytes that are not valid UTF-8 are
    // read as Windows-1252, as the expected strings show (0xE9 gives é, 0x80 gives the euro sign).
    const std::vector<std::pair<QByteArray, std::vector<String>>> Files{
        {"\xEF\xBB\xBFone\ntwo", {"one", "two"}},
        {QByteArray("\xFF\xFEo\0k\0\r\0\n\0", 10), {"ok"}},
        {"caf\xE9\r\n", {"café"}},
        {"\x80 \x93x\x94 \x96\r\n", {QStringLiteral(u"\u20AC \u201Cx\u201D \u2013")}},
        {"", {}},
    };
    for (const auto& [Bytes, Expected] : Files) {
        // The same file is truncated and rewritten on each round.
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Bytes);
        F.close();
        L.LoadFromFile(Name);
        EXPECT_EQ(Lines(L), Expected);
    }

    const String Missing = Dir.filePath("missing.txt");
    try {
        L.LoadFromFile(Missing);
        FAIL();
    } catch (const EFOpenError& E) {
        // The message names the file and then adds a reason after the ". ".
        EXPECT_TRUE(E.Message().startsWith("Cannot open file \"" + Missing + "\". ")) << E.what();
    }
    EXPECT_EQ(Lines(L), std::vector<String>{});
    // A missing folder cannot be created into, so saving raises a create error.
    EXPECT_THROW(L.SaveToFile(Dir.filePath("no/such/folder.txt")), EFCreateError);

    // Replacing keeps the file's permissions and writes through a link to its target.
    const auto Private = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(Name, Private));
    const String Link = Dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(Name, Link));
    Fill(L, {"via link"});
    L.SaveToFile(Link);
    EXPECT_EQ(QFileInfo(Link).symLinkTarget(), Name);
    // The mask keeps the owner, group and other bits and drops Qt's current-user bits, which
    // depend on who runs the test.
    EXPECT_EQ(QFile::permissions(Name) & 0x7077, Private);
    L.Clear();
    L.LoadFromFile(Name);
    EXPECT_EQ(Lines(L), std::vector<String>{"via link"});
    // Only the file and the link remain, so replacing the file left no other file in the folder.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

} // namespace classes_string_list_test
