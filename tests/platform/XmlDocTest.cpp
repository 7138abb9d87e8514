// The document model in memory: round trips, node walks, texts, attributes
// and namespaces, and the changes the model refuses.
#include "platform/XmlDoc.h"

#include <gtest/gtest.h>

#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace xml_doc_test {

using namespace xml;

namespace {

// Node types and names of the children of Node, walked by index.
std::vector<std::pair<TNodeType, String>> ChildrenByIndex(const TXMLNode& Node)
{
    // Built through Child(i) for each index below ChildCount(), so the list checks the walk by
    // index rather than the sibling links; each step asks Child(i) twice, once for the type and
    // once for the name.
    std::vector<std::pair<TNodeType, String>> result;
    for (int i = 0; i < Node.ChildCount(); ++i)
        result.emplace_back(Node.Child(i).NodeType(), Node.Child(i).NodeName());
    return result;
}

// Runs Action and gives the message of the EXMLError it throws, or a marker text when it throws
// nothing; any other exception passes through and fails the test, so a wrong kind of error is
// never counted as a refusal.
String Raised(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EXMLError& e) {
        return e.Message();
    }
    // Callers compare with this exact text to tell that nothing was thrown.
    return QStringLiteral("<nothing raised>");
}

} // namespace

TEST(XmlDoc, LoadAndSaveKeepTheDocumentAsWritten)
{
    // Each text is saved back unchanged: attribute order, escapes, comments
    // before and after the root, non-ASCII texts.
    const char* const cases[] = {
        R"(<r zeta="1" alpha="2" mid="" Alpha="3"/>)",
        R"(<Conf_Settings><lastproj><projectname>Line 4</projectname></lastproj></Conf_Settings><!--SW_VERSION = 1.003-->)",
        R"(<?xml version="1.0"?><!--made by hand--><?app keep?><r/><!--after-->)",
        R"(<r a="&lt;&amp;>&quot;'">x &amp; y &lt; z &gt; w</r>)",
        R"(<r a="two&#10;lines">Grüße € 日本</r>)",
        R"(<r><![CDATA[a<b & c]]></r>)",
        R"(<r> keep  blanks <e/> and here </r>)",
    };
    // Each case gets a fresh document, so nothing left from an earlier case can show up in the
    // saved text.
    for (const char* xmlText : cases) {
        TXMLDocument doc;
        // The literals are UTF-8 bytes, so fromUtf8 is needed for the cases with letters beyond
        // ASCII.
        doc.LoadFromString(String::fromUtf8(xmlText));
        // The default SaveToString writes no declaration of its own and no indentation, so the
        // text matches only if loading kept every node as written; comparing as std::string lets
        // gtest print both texts when they differ.
        EXPECT_EQ(doc.SaveToString().toStdString(), xmlText);
    }
}

TEST(XmlDoc, BuiltDocumentsAreWrittenInTheOrderOfWriting)
{
    TXMLDocument doc;
    TXMLNode root = doc.AppendElement(QStringLiteral("ChannelTable"));
    root.SetAttribute(QStringLiteral("zeta"), QStringLiteral("1"));
    root.SetAttribute(QStringLiteral("alpha"), QStringLiteral("2"));
    root.SetAttribute(QStringLiteral("zeta"), QStringLiteral("3"));   // keeps its place
    TXMLNode row = root.AppendElement(QStringLiteral("row"));
    row.SetAttribute(QStringLiteral("Enable"), QStringLiteral("Y"));
    // An attribute set to a null QString is still written, as Name="".
    row.SetAttribute(QStringLiteral("Name"), QString());
    // An empty text leaves the element with no children, so it is saved self-closed as <empty/>.
    root.AppendElement(QStringLiteral("empty")).SetText(QString());
    root.AppendElement(QStringLiteral("text")).SetText(QStringLiteral("a<b"));
    // Appended to the document, the comment becomes a top-level sibling after the root.
    doc.AppendComment(QStringLiteral("SW_VERSION = 1.003"));

    // Default options: no declaration, no line breaks, and no blank before "/>".
    EXPECT_EQ(doc.SaveToString().toStdString(),
              R"(<ChannelTable zeta="3" alpha="2"><row Enable="Y" Name=""/><empty/><text>a&lt;b</text></ChannelTable>)"
              R"(<!--SW_VERSION = 1.003-->)");
    // With Declaration and Indent, a declaration comes first, each level indents by two blanks, a
    // blank stands before "/>", and each top-level node ends in a line feed, the trailing comment
    // included.
    EXPECT_EQ(doc.SaveToString({.Declaration = true, .Indent = true}).toStdString(),
              "<?xml version=\"1.0\"?>\n"
              "<ChannelTable zeta=\"3\" alpha=\"2\">\n"
              "  <row Enable=\"Y\" Name=\"\" />\n"
              "  <empty />\n"
              "  <text>a&lt;b</text>\n"
              "</ChannelTable>\n"
              "<!--SW_VERSION = 1.003-->\n");
    // SaveToBytes with default options gives the UTF-8 of the default SaveToString.
    EXPECT_EQ(doc.SaveToBytes({}), doc.SaveToString().toUtf8());
}

TEST(XmlDoc, MissingAttributeIsNullAndEmptyAttributeIsEmpty)
{
    TXMLDocument doc;
    doc.LoadFromString(QStringLiteral(R"(<Variable id="V1" defaultValue="" größe="5"/>)"));
    const TXMLNode v = doc.DocumentElement();

    // Attribute returns an optional: a value for a name that is present and nullopt for one that
    // is absent, so an empty value and a missing one stay apart.
    EXPECT_EQ(v.Attribute(QStringLiteral("id")), std::optional<String>(QStringLiteral("V1")));
    ASSERT_TRUE(v.Attribute(QStringLiteral("defaultValue")).has_value());
    EXPECT_TRUE(v.Attribute(QStringLiteral("defaultValue"))->isEmpty());
    EXPECT_FALSE(v.Attribute(QStringLiteral("index")).has_value());
    EXPECT_FALSE(v.Attribute(QStringLiteral("ID")).has_value()) << "names are compared with their case";
    // Names are compared whole: "i" is a prefix of both "id" and "index", and "idx" shares their
    // first letters, yet neither matches.
    EXPECT_FALSE(v.Attribute(QStringLiteral("i")).has_value());
    EXPECT_FALSE(v.Attribute(QStringLiteral("idx")).has_value());
    // A name beyond ASCII is found when both sides are built from UTF-8; "größer", which begins
    // with it, is not.
    EXPECT_EQ(v.Attribute(String::fromUtf8("größe")), std::optional<String>(QStringLiteral("5")));
    EXPECT_FALSE(v.Attribute(String::fromUtf8("größer")).has_value());
    EXPECT_TRUE(v.HasAttribute(QStringLiteral("defaultValue")));
    EXPECT_FALSE(v.HasAttribute(QStringLiteral("index")));

    // The UTF-8 overloads answer the same.
    EXPECT_EQ(v.Attribute("id"), v.Attribute(QStringLiteral("id")));
    // An empty value through the UTF-8 overload is an engaged optional holding an empty string,
    // not nullopt.
    EXPECT_EQ(v.Attribute("defaultValue"), std::optional<String>(QString()));
    EXPECT_FALSE(v.Attribute("index").has_value());
    EXPECT_EQ(v.Attribute("größe"), std::optional<String>(QStringLiteral("5")));
    EXPECT_TRUE(v.HasAttribute("id"));

    // Index access follows the order in the text: index 0 is id and index 2 is größe.
    ASSERT_EQ(v.AttributeCount(), 3);
    EXPECT_EQ(v.AttributeName(2), String::fromUtf8("größe"));
    EXPECT_EQ(v.AttributeValue(0), QStringLiteral("V1"));
    // Index 3 is one past the last attribute and -1 lies below the first; both raise EXMLError
    // with "out of range".
    EXPECT_TRUE(Raised([&] { v.AttributeName(3); }).contains(QLatin1String("out of range")));
    EXPECT_TRUE(Raised([&] { v.AttributeValue(-1); }).contains(QLatin1String("out of range")));

    // A null handle has no attributes.
    EXPECT_FALSE(TXMLNode().Attribute(QStringLiteral("id")).has_value());
    // With a count of 0, a loop by index over a null handle does nothing.
    EXPECT_EQ(TXMLNode().AttributeCount(), 0);
}

TEST(XmlDoc, NamespacedAttributesAreFoundByNamespaceNotByPrefix)
{
    // The root binds xsi and Collection binds a second prefix, s, to the same URI, which the first
    // two cases find under XSI_NAMESPACE; the children below rebind xsi, leave u unbound, or put
    // another xsi attribute first.
    const char* const xmlText =
        R"(<IODevice xmlns="urn:iodd" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
        R"(<Collection xmlns:s="http://www.w3.org/2001/XMLSchema-instance">)"
        R"(<Datatype xsi:type="UIntegerT"/>)"
        R"(<Datatype s:type="RecordT"/>)"
        R"(<Datatype type="NoNamespace"/>)"
        R"(<Datatype xmlns:xsi="urn:other" xsi:type="Rebound"/>)"
        R"(<Datatype u:type="Unbound"/>)"
        R"(<Datatype xsi:kind="OtherName" xsi:type="Second"/>)"
        R"(<Text xml:lang="de" lang="plain"/>)"
        R"(</Collection></IODevice>)";
    TXMLDocument doc;
    doc.LoadFromString(String::fromUtf8(xmlText));
    // Collection is the root's only child; the text has nothing between its tags.
    const TXMLNode collection = doc.DocumentElement().Child(0);
    const String xsi = QString::fromLatin1(XSI_NAMESPACE);
    const String xmlNs = QString::fromLatin1(XML_NAMESPACE);

    // Child is an index under Collection; Expected is nullopt where no attribute matches the
    // namespace and local name.
    struct Case {
        int Child;
        String Uri;
        String Local;
        std::optional<String> Expected;
    };
    // Child 5 has xsi:kind before xsi:type, so the lookup must match the local name and not just
    // take the first attribute in the namespace; the last case asks child 0 for "type" in no
    // namespace, but its only such attribute carries a prefix.
    const Case cases[] = {
        {0, xsi, "type", "UIntegerT"},
        {1, xsi, "type", "RecordT"},        // another prefix, the same namespace
        {2, xsi, "type", std::nullopt},     // no prefix: no namespace
        {2, "", "type", "NoNamespace"},
        {3, xsi, "type", std::nullopt},     // "xsi" bound to another namespace here
        {3, "urn:other", "type", "Rebound"},
        {4, xsi, "type", std::nullopt},     // prefix bound nowhere
        {5, xsi, "type", "Second"},
        {6, xmlNs, "lang", "de"},           // "xml" needs no declaration
        {6, "", "lang", "plain"},
        {0, "", "type", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "child " << c.Child << " {" << c.Uri.toStdString() << "}"
                                        << c.Local.toStdString());
        const TXMLNode node = collection.Child(c.Child);
        // Both overloads are asked and must agree; the toUtf8() temporaries live until the end of
        // the full expression, so the pointers stay valid during the call.
        EXPECT_EQ(node.AttributeNS(c.Uri, c.Local), c.Expected);
        EXPECT_EQ(node.AttributeNS(c.Uri.toUtf8().constData(), c.Local.toUtf8().constData()), c.Expected);
    }
}

TEST(XmlDoc, DocumentElementSkipsWhatStandsBeforeTheRoot)
{
    TXMLDocument doc;
    doc.LoadFromString(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Conf_Settings>\n<!-- by hand -->\n"
        "<?editor keep?>\n<Conf_Settings><x/></Conf_Settings>\n<!--SW_VERSION = 1.003-->\n"));

    // DocumentElement skips the declaration, the doctype, the comment and the processing
    // instruction, and gives the first element at the top.
    EXPECT_EQ(doc.DocumentElement().NodeName(), QStringLiteral("Conf_Settings"));
    // The root's parent is the document node, not a null handle.
    EXPECT_EQ(doc.DocumentElement().Parent(), doc.Node());
    // Names of nodes that are not elements: the declaration gives "xml", the doctype the root name
    // it states, a comment "#comment", and a processing instruction its target.
    const std::vector<std::pair<TNodeType, String>> expected{
        {TNodeType::ntDeclaration, "xml"},         {TNodeType::ntDocType, "Conf_Settings"},
        {TNodeType::ntComment, "#comment"},        {TNodeType::ntProcessingInstr, "editor"},
        {TNodeType::ntElement, "Conf_Settings"},   {TNodeType::ntComment, "#comment"},
    };
    EXPECT_EQ(ChildrenByIndex(doc.Node()), expected);
    EXPECT_EQ(doc.Node().NodeType(), TNodeType::ntDocument);
    // The Text() of a comment is what stands between its marks, with its blanks.
    EXPECT_EQ(doc.Node().Child(2).Text(), QStringLiteral(" by hand "));
    EXPECT_EQ(doc.Node().Child(5).Text(), QStringLiteral("SW_VERSION = 1.003"));

    // A document holding only a comment has no document element; the null handle is false when
    // tested as a bool.
    TXMLDocument none;
    none.AppendComment(QStringLiteral("no root yet"));
    EXPECT_TRUE(none.DocumentElement().IsNull());
    EXPECT_FALSE(none.DocumentElement());
}

TEST(XmlDoc, ChildWalkSeesCommentsAndNoWhiteSpaceText)
{
    TXMLDocument doc;
    // The line breaks and tabs between tags are white space only and leave no text node, while "
    // text  " holds letters and stays, with its blanks, as child 3.
    doc.LoadFromString(QStringLiteral("<VariableCollection>\r\n"
                                      "\t<Variable id=\"V1\"/>\n"
                                      "\t<!-- not a variable -->\n"
                                      "\t<StdVariableRef id=\"V2\"/>  text  <Variable/>\n"
                                      "</VariableCollection>"));
    const TXMLNode collection = doc.DocumentElement();
    const std::vector<std::pair<TNodeType, String>> expected{
        {TNodeType::ntElement, "Variable"}, {TNodeType::ntComment, "#comment"},
        {TNodeType::ntElement, "StdVariableRef"}, {TNodeType::ntText, "#text"},
        {TNodeType::ntElement, "Variable"},
    };
    EXPECT_EQ(ChildrenByIndex(collection), expected);
    EXPECT_EQ(collection.Child(3).Text(), QStringLiteral("  text  "));
    EXPECT_EQ(collection.FindChild(QStringLiteral("StdVariableRef")).Attribute("id"), QStringLiteral("V2"));
    // FindChild gives the first element of that name, index 0, not the later Variable at index 4.
    EXPECT_EQ(collection.FindChild("Variable"), collection.Child(0));
    EXPECT_TRUE(collection.FindChild(QStringLiteral("variable")).IsNull()) << "names are compared with their case";
    EXPECT_TRUE(collection.FindChild("#comment").IsNull()) << "only elements are found by name";
    // Index 5 equals ChildCount(), one past the last child.
    EXPECT_TRUE(Raised([&] { collection.Child(5); }).contains(QLatin1String("out of range")));
    EXPECT_TRUE(Raised([&] { collection.Child(-1); }).contains(QLatin1String("out of range")));
    // A null handle has no children, so even index 0 is out of range.
    EXPECT_TRUE(Raised([] { TXMLNode().Child(0); }).contains(QLatin1String("out of range")));
}

TEST(XmlDoc, ChildByIndexMatchesTheSiblingChainInAnyOrderAndAfterChanges)
{
    TXMLDocument doc;
    TXMLNode root = doc.AppendElement(QStringLiteral("r"));
    std::vector<TXMLNode> rows;
    // 30 rows of 3 cells each; the attribute n of each row holds its first index, which shows
    // below which row sits at a place after a removal.
    for (int i = 0; i < 30; ++i) {
        rows.push_back(root.AppendElement(QStringLiteral("row")));
        rows.back().SetAttribute(QStringLiteral("n"), QString::number(i));
        for (int j = 0; j < 3; ++j)
            rows.back().AppendElement(QStringLiteral("cell"));
    }
    ASSERT_EQ(root.ChildCount(), 30);

    // Jumps forward and back, with walks of other nodes' children between.
    for (int index : {0, 1, 2, 29, 28, 5, 17, 16, 18, 0, 29, 3, 27}) {
        EXPECT_EQ(root.Child(index), rows[index]) << index;
        const TXMLNode row = root.Child(index);
        EXPECT_EQ(row.ChildCount(), 3);
        // Child(2) must be the same node that two NextSibling steps from FirstChild reach.
        EXPECT_EQ(row.Child(2), row.FirstChild().NextSibling().NextSibling());
    }

    // Changes to the list are seen by the next walk.
    root.RemoveChild(rows[10]);
    rows.erase(rows.begin() + 10);
    ASSERT_EQ(root.ChildCount(), 29);
    EXPECT_EQ(root.Child(10).Attribute("n"), QStringLiteral("11"));
    // The appended row lands at index 29, the new last place.
    rows.push_back(root.AppendElement(QStringLiteral("row")));
    ASSERT_EQ(root.ChildCount(), 30);
    EXPECT_EQ(root.Child(29), rows.back());
    // RemoveAllChildren drops the three cells, and SetText below replaces row 5's cells with a
    // single text node.
    rows[4].RemoveAllChildren();
    EXPECT_EQ(root.Child(4).ChildCount(), 0);
    rows[5].SetText(QStringLiteral("replaced"));
    EXPECT_EQ(root.Child(5).ChildCount(), 1);
    EXPECT_EQ(root.Child(5).Child(0).NodeType(), TNodeType::ntText);
    for (int i = 0; i < root.ChildCount(); ++i)
        EXPECT_EQ(root.Child(i), rows[i]) << i;

    // A new document in the place of the old one is walked afresh.
    doc.LoadFromString(QStringLiteral("<r><a/></r>"));
    EXPECT_EQ(doc.DocumentElement().ChildCount(), 1);
    EXPECT_EQ(doc.DocumentElement().Child(0).NodeName(), QStringLiteral("a"));
}

TEST(XmlDoc, AttributeByIndexMatchesTheNamesInAnyOrderAndAfterChanges)
{
    TXMLDocument doc;
    TXMLNode a = doc.AppendElement(QStringLiteral("a"));
    TXMLNode b = a.AppendElement(QStringLiteral("b"));
    // Both elements get 20 attributes, a0 to a19 and b0 to b19; b's values are 100 higher, so a
    // mix-up between the two elements would show.
    for (int i = 0; i < 20; ++i) {
        a.SetAttribute(QStringLiteral("a%1").arg(i), QString::number(i));
        b.SetAttribute(QStringLiteral("b%1").arg(i), QString::number(100 + i));
    }
    // Forward, back and between two elements, as a walk by index goes.
    for (int index : {0, 1, 2, 19, 18, 5, 6, 0, 19}) {
        EXPECT_EQ(a.AttributeName(index), QStringLiteral("a%1").arg(index));
        EXPECT_EQ(b.AttributeValue(index), QString::number(100 + index));
        EXPECT_EQ(a.AttributeValue(index), QString::number(index));
    }
    // A value set again keeps its place; a new attribute goes last.
    a.SetAttribute(QStringLiteral("a3"), QStringLiteral("x"));
    a.SetAttribute(QStringLiteral("z"), QStringLiteral("last"));
    // Index 3 still names a3, now holding "x"; z took index 20, so 21 is past the end.
    EXPECT_EQ(a.AttributeValue(3), QStringLiteral("x"));
    EXPECT_EQ(a.AttributeName(20), QStringLiteral("z"));
    EXPECT_THROW(a.AttributeName(21), EXMLError);
    EXPECT_THROW(a.AttributeName(-1), EXMLError);
    // A new document in the place of the old one is walked afresh.
    doc.LoadFromString(QStringLiteral("<r p=\"1\" q=\"2\"/>"));
    EXPECT_EQ(doc.DocumentElement().AttributeName(1), QStringLiteral("q"));
    EXPECT_EQ(doc.DocumentElement().AttributeValue(0), QStringLiteral("1"));
}

TEST(XmlDoc, ElementTextIsItsTextAndCDataChildren)
{
    TXMLDocument doc;
    // b holds the text "one ", the element i, the text "two" and a CDATA section; d holds entity
    // and numeric character references.
    doc.LoadFromString(QStringLiteral(
        R"(<r><a>plain</a><b>one <i>skipped</i>two<![CDATA[ <three> ]]></b><c/><d>&lt;&#233;&#x20AC;&gt;</d></r>)"));
    const TXMLNode r = doc.DocumentElement();
    EXPECT_EQ(r.FindChild("a").Text(), QStringLiteral("plain"));
    // Text() joins b's own text and CDATA children in order, "one " + "two" + " <three> ", and
    // leaves out the text inside the element i.
    EXPECT_EQ(r.FindChild("b").Text(), QStringLiteral("one two <three> "));
    EXPECT_EQ(r.FindChild("c").Text(), QString());
    // Character references are decoded: &#233; to é and &#x20AC; to €.
    EXPECT_EQ(r.FindChild("d").Text(), String::fromUtf16(u"<\u00E9\u20AC>"));
    EXPECT_EQ(r.Text(), QString()) << "children's texts are not the element's";

    TXMLNode b = r.FindChild("b");
    // SetText replaces all four children of b with one text node holding the raw string; escaping
    // happens only on save.
    b.SetText(QStringLiteral("new & <text>"));
    EXPECT_EQ(b.ChildCount(), 1);
    EXPECT_EQ(b.Text(), QStringLiteral("new & <text>"));
    // An empty text removes the text node as well, so b is saved self-closed.
    b.SetText(QString());
    EXPECT_EQ(b.ChildCount(), 0);
    // On save, é and € are written as characters, and d's text escapes both < and >.
    EXPECT_EQ(doc.SaveToString().toStdString(),
              R"(<r><a>plain</a><b/><c/><d>&lt;é€&gt;</d></r>)");
}

TEST(XmlDoc, AttributesAreWalkedAndAppendedInTheirOrder)
{
    TXMLDocument doc;
    doc.LoadFromString(QStringLiteral("<r b=\"2\" a=\"&lt;1&gt;\" c=\"\"/>"));
    TXMLNode root = doc.DocumentElement();
    using TPairs = std::vector<std::pair<String, String>>;
    // Attributes() lists pairs in document order with references decoded: &lt;1&gt; becomes <1>.
    EXPECT_EQ((TPairs{{"b", "2"}, {"a", "<1>"}, {"c", ""}}), root.Attributes());
    EXPECT_EQ(TPairs(), root.AppendElement(QStringLiteral("e")).Attributes());
    // AppendAttribute puts z last, and its quotes are saved as &quot;.
    root.AppendAttribute(QStringLiteral("z"), QStringLiteral("\"9\""));
    root.SetAttribute(QStringLiteral("b"), QStringLiteral("3"));
    // In an attribute value < is escaped but > is not, as a shows; b keeps first place with its
    // new value.
    EXPECT_EQ(doc.SaveToString().toStdString(), R"(<r b="3" a="&lt;1>" c="" z="&quot;9&quot;"><e/></r>)");
}

TEST(XmlDoc, RefusesChangesThatWouldNotBeXml)
{
    TXMLDocument doc;
    TXMLNode root = doc.AppendElement(QStringLiteral("r"));
    TXMLNode comment = root.AppendComment(QStringLiteral("fine - really"));
    TXMLNode text = root.AppendText(QStringLiteral("t"));
    TXMLDocument other;
    // The node of another document, used to check that RemoveChild refuses a node that is not a
    // child.
    TXMLNode stranger = other.AppendElement(QStringLiteral("s"));

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"second root", [&] { doc.AppendElement(QStringLiteral("r2")); }},
        {"text beside the root", [&] { doc.Node().AppendText(QStringLiteral("t")); }},
        {"empty name", [&] { root.AppendElement(QString()); }},
        {"name with a blank", [&] { root.AppendElement(QStringLiteral("a b")); }},
        {"name starting with a digit", [&] { root.AppendElement(QStringLiteral("1a")); }},
        {"name with a bracket", [&] { root.SetAttribute(QStringLiteral("a<b"), QStringLiteral("1")); }},
        {"attribute name with a quote", [&] { root.SetAttribute(QStringLiteral("a\"b"), QStringLiteral("1")); }},
        {"double hyphen in a comment", [&] { root.AppendComment(QStringLiteral("a--b")); }},
        {"comment ending in a hyphen", [&] { doc.AppendComment(QStringLiteral("a-")); }},
        {"comment text set to a double hyphen", [&] { comment.SetText(QStringLiteral("--")); }},
        {"attribute on a comment", [&] { comment.SetAttribute(QStringLiteral("a"), QStringLiteral("1")); }},
        {"appended attribute name with a blank", [&] { root.AppendAttribute(QStringLiteral("a b"), QString()); }},
        {"attribute appended to a text", [&] { text.AppendAttribute(QStringLiteral("a"), QString()); }},
        {"child of a text", [&] { text.AppendElement(QStringLiteral("x")); }},
        {"removing another document's node", [&] { root.RemoveChild(stranger); }},
        {"removing a grandchild", [&] { doc.Node().RemoveChild(comment); }},
        {"writing through a null handle", [&] { TXMLNode().AppendElement(QStringLiteral("x")); }},
        {"text of a null handle", [&] { TXMLNode().SetText(QStringLiteral("x")); }},
    };
    // The text saved before any refusal; after all the cases it must be unchanged, so no refused
    // change may leave part of itself behind.
    const String before = doc.SaveToString();
    for (const auto& [name, action] : cases)
        EXPECT_NE(Raised(action), QStringLiteral("<nothing raised>")) << name;
    EXPECT_EQ(doc.SaveToString(), before) << "a refused change changed the document";

    // What is allowed.
    root.SetAttribute(String::fromUtf8("größe_1.x-y:z"), QStringLiteral("1"));
    // An empty comment is allowed: with no content it holds no double hyphen and does not end in a
    // hyphen.
    root.AppendComment(QString());
    EXPECT_EQ(doc.SaveToString().toStdString(),
              R"(<r größe_1.x-y:z="1"><!--fine - really-->t<!----></r>)");
}

TEST(XmlDoc, ClearEmptiesTheDocument)
{
    TXMLDocument doc;
    doc.LoadFromString(QStringLiteral("<r><a/></r><!--c-->"));
    // Clear removes every top-level node, the comment after the root too, not only the root.
    doc.Clear();
    EXPECT_TRUE(doc.DocumentElement().IsNull());
    EXPECT_EQ(doc.Node().ChildCount(), 0);
    // An emptied document saves as an empty string.
    EXPECT_EQ(doc.SaveToString(), QString());
    // A new root can be added after Clear, because no element is left that it would be a second
    // root beside.
    doc.AppendElement(QStringLiteral("again"));
    EXPECT_EQ(doc.SaveToString(), QStringLiteral("<again/>"));
}

TEST(XmlDoc, MalformedTextRaisesWithLineAndColumn)
{
    struct Case {
        const char* Text;
        const char* Position;   // as the message gives it
    };
    // Where only the line is given, any column passes; a CR LF pair counts as one line break, and
    // "<a/><b/>" has its second root at column 5.
    const Case cases[] = {
        {"<a><b></a>", "line 1, column "},
        {"<r>\n  <a>\n</r>", "line 3, column "},
        {"<r>\r\n<x y=1/>\r\n</r>", "line 2, column "},
        {"<a>", "line 1, column "},
        {"<a/><b/>", "line 1, column 5"},
        {"<a/>\ntext", "line 2, column 1"},
        {"   ", "line 1, column "},
        {"<!-- only a comment -->", "line 1, column "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TXMLDocument doc;
        // Each document holds a root before the load, so the check below shows that a failed load
        // empties the document rather than keeping the old tree.
        doc.AppendElement(QStringLiteral("old"));
        const String message = Raised([&] { doc.LoadFromString(QString::fromUtf8(c.Text)); });
        EXPECT_TRUE(message.contains(QLatin1String(c.Position))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("XML text"))) << message.toStdString();
        EXPECT_TRUE(doc.DocumentElement().IsNull()) << "the document is empty after a failed load";
    }
    TXMLDocument doc;
    // An empty string is refused with a message saying so, not with a position.
    EXPECT_TRUE(Raised([&] { doc.LoadFromString(QString()); }).contains(QLatin1String("empty")));
}

// The characters XML 1.0 can hold, at both edges of each range: tab, line
// feed and carriage return of the controls, the planes but the surrogates,
// U+FFFE and U+FFFF; a lone surrogate counts as a character it cannot hold.
TEST(XmlDoc, TextsXmlCanHoldAndWhatIsDroppedFromOthers)
{
    // Each range is checked at its edges and one step outside: 0x08 and 0x0B around tab and line
    // feed, 0x1F and 0x20 at the blank, 0xD7FF, 0xD800, 0xDFFF and 0xE000 around the surrogates,
    // 0xFFFD and 0xFFFE, and 0x10FFFF and 0x110000 at the top.
    const std::pair<char32_t, bool> Chars[] = {
        {0x00, false},   {0x01, false},   {0x08, false},   {0x09, true},    {0x0A, true},     {0x0B, false},
        {0x0C, false},   {0x0D, true},    {0x1F, false},   {0x20, true},    {0x7F, true},     {0xD7FF, true},
        {0xD800, false}, {0xDFFF, false}, {0xE000, true},  {0xFFFD, true},  {0xFFFE, false},  {0xFFFF, false},
        {0x10000, true}, {0x10FFFF, true}, {0x110000, false},
    };
    for (const auto& [Code, Held] : Chars)
        EXPECT_EQ(Held, IsXmlChar(Code)) << std::hex << unsigned(Code);

    // A code point above 0xFFFF, held in the QString as a surrogate pair; Emoji.left(1) below is
    // its high half alone.
    const String Emoji = String::fromUcs4(U"\U0001F600");
    // A high and a low half with a letter between them, so neither belongs to a pair; both are
    // dropped and only "a" is kept.
    const QChar Lone_High(char16_t(0xD83D));
    const QChar Lone_Low(char16_t(0xDE00));
    // Each pair is a text and what XmlTextOnly keeps of it.
    const std::pair<String, String> Texts[] = {
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc")},
        {QStringLiteral("Grüße ") + Emoji, QStringLiteral("Grüße ") + Emoji},
        {QStringLiteral("a\x01" "b\x1F" "c"), QStringLiteral("abc")},
        {QStringLiteral("x") + QChar(char16_t(0xFFFE)) + QChar(char16_t(0xFFFF)) + u'y', QStringLiteral("xy")},
        {String(Lone_High) + u'a' + Lone_Low, QStringLiteral("a")},
        {Emoji.left(1), String()},
        {String(), String()},
    };
    for (const auto& [Text, Kept] : Texts) {
        // A text counts as XML text exactly when XmlTextOnly drops nothing from it.
        EXPECT_EQ(Text == Kept, IsXmlText(Text)) << Text.toStdString();
        EXPECT_EQ(Kept, XmlTextOnly(Text)) << Text.toStdString();
        // What XmlTextOnly returns is always valid text, so one pass through it is enough.
        EXPECT_TRUE(IsXmlText(XmlTextOnly(Text)));
    }
}

} // namespace xml_doc_test
