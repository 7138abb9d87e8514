#include "platform/WorkbookWriter_Internal.h"

#include "platform/WorkbookCells.h"
#include "platform/WorkbookWriter_Cells.h"
#include "platform/WorkbookWriter_Kept.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace platform {

namespace {

const char* const WorksheetContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const CalcChainContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
const char* const ContentTypesPart = "[Content_Types].xml";

// The namespaces of a workbook's parts in its two forms; a sheet is added
// in the form of the workbook it joins.
struct TWorkbookForm {
    const char* Main;
    const char* Relationships;
};
const TWorkbookForm TransitionalForm{"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                     "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
const TWorkbookForm StrictForm{"http://purl.oclc.org/ooxml/spreadsheetml/main",
                               "http://purl.oclc.org/ooxml/officeDocument/relationships"};

// An element name with the prefix of the element Like ("x:c" beside "x:row").
std::string NameLike(const pugi::xml_node& Like, const char* Local)
{
    const std::string Name = Like.name();
    const size_t Colon = Name.find(':');
    return Colon == std::string::npos ? std::string(Local) : Name.substr(0, Colon + 1) + Local;
}

std::string PrefixOf(const char* QualifiedName)
{
    const char* Colon = std::strchr(QualifiedName, ':');
    return Colon ? std::string(QualifiedName, size_t(Colon - QualifiedName)) : std::string();
}

// The namespace Prefix ("" for the default one) is bound to where Node
// stands; empty when none.
const char* NamespaceOfPrefix(pugi::xml_node Node, const std::string& Prefix)
{
    const std::string Declaration = Prefix.empty() ? std::string("xmlns") : "xmlns:" + Prefix;
    for (; Node.type() == pugi::node_element; Node = Node.parent())
        if (const pugi::xml_attribute Declared = Node.attribute(Declaration.c_str()))
            return Declared.value();
    return "";
}

bool IsRelationshipsNamespace(const char* Uri)
{
    return std::strcmp(Uri, TransitionalForm.Relationships) == 0 || std::strcmp(Uri, StrictForm.Relationships) == 0;
}

// A sheet's relationship ("r:id"): its attribute "id" in a relationships
// namespace, whatever the prefix.
const char* RelationshipIdOf(const pugi::xml_node& Sheet)
{
    for (const pugi::xml_attribute A : Sheet.attributes()) {
        const std::string Prefix = PrefixOf(A.name());
        if (!Prefix.empty() && Prefix != "xmlns" && std::strcmp(A.name() + Prefix.size() + 1, "id") == 0 &&
            IsRelationshipsNamespace(NamespaceOfPrefix(Sheet, Prefix)))
            return A.value();
    }
    return "";
}

// A prefix bound to Uri where Node stands; empty when none.
std::string PrefixBoundTo(const pugi::xml_node& Node, const char* Uri)
{
    for (pugi::xml_node Holder = Node; Holder.type() == pugi::node_element; Holder = Holder.parent())
        for (const pugi::xml_attribute A : Holder.attributes())
            if (std::strncmp(A.name(), "xmlns:", 6) == 0 && std::strcmp(A.value(), Uri) == 0 &&
                std::strcmp(NamespaceOfPrefix(Node, A.name() + 6), Uri) == 0)
                return A.name() + 6;
    return std::string();
}

const char* const PackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// Whether an element is one the reader takes: of its name (without a
// prefix) in a workbook's main namespace, either form, or the package
// relationships' (an element of no namespace or another one it passes).
bool IsReadAs(const pugi::xml_node& Node, const char* Name)
{
    if (!IsNamed(Node, Name))
        return false;
    const char* Uri = NamespaceOfPrefix(Node, PrefixOf(Node.name()));
    return std::strcmp(Uri, TransitionalForm.Main) == 0 || std::strcmp(Uri, StrictForm.Main) == 0 ||
           std::strcmp(Uri, PackageRelationships) == 0;
}

pugi::xml_node FirstReadChild(const pugi::xml_node& Parent, const char* Name)
{
    for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling())
        if (IsReadAs(Child, Name))
            return Child;
    return pugi::xml_node();
}

// The text of an element as the reader takes it: its text and its CDATA.
String ElementText(const pugi::xml_node& Node)
{
    std::string Text;
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling())
        if (Child.type() == pugi::node_pcdata || Child.type() == pugi::node_cdata)
            Text += Child.value();
    return String::fromStdString(Text);
}

// One sheet of an existing package, edited in place.
class TSheetEditor {
public:
    TSheetEditor(const String& FileName, const String& SheetName)
        : FFileName(FileName), FSheetName(SheetName), FPackage(FileName, TOfficePackage::TMode::pmEdit)
    {
    }
    void Write(const TTextRows& Rows);

private:
    [[noreturn]] void Fail(const String& Reason) const { WriterFail(FFileName, Reason); }
    std::string FindWorkbookPart() const;
    TDefinedNames DefinedNames() const;
    std::vector<std::string> WorksheetParts() const;
    std::string SheetPartOf(const std::vector<std::string>& Parts, const QStringList& Names);
    std::string AddSheet(pugi::xml_node Sheets);
    void WriteXml(const std::string& Part, const pugi::xml_document& Doc);
    // A sheet's part edited (Rows: those written; none for a sheet whose
    // results alone go); false when nothing of it changed.
    bool EditSheet(const std::string& Part, int Sheet, const TTextRows* Rows);
    // What a cell's style shows, by the package's styles.
    TFormatShows StyleShows(int Style);
    void DropFormulaResults(const std::vector<std::string>& Parts, const std::string& SheetPart);
    void DropCalcChain();
    void CalculateOnLoad();
    pugi::xml_document& ContentTypes();

    String FFileName;
    String FSheetName;
    TOfficePackage FPackage;
    std::string FWorkbookPart;
    TDefinedNames FDefinedNames;
    // The cells the write leaves, read before anything changed.
    std::optional<TKeptCells> FKept;
    int FWrittenSheet = -1;
    pugi::xml_document FWorkbook;
    pugi::xml_document FWorkbookRels;
    // Read at its first need, written when it changed.
    std::optional<pugi::xml_document> FTypes;
    bool FTypesChanged = false;
    bool FStylesRead = false;
    std::vector<TCellFormat> FStyleFormats;
    // The text of a sheet added here (libzip reads only parts it holds).
    QByteArray FAddedSheet;
    // The XML parts written, checked before the package replaces the file.
    std::vector<std::string> FChanged;
};

std::string TSheetEditor::FindWorkbookPart() const
{
    if (FPackage.Has("_rels/.rels")) {
        const pugi::xml_document Rels = FPackage.ReadXml("_rels/.rels");
        for (pugi::xml_node Rel : Rels.document_element().children())
            if (IsReadAs(Rel, "Relationship") && EndsWith(Rel.attribute("Type").value(), "/officeDocument"))
                return ResolvePartTarget("", Rel.attribute("Target").value());
    }
    return "xl/workbook.xml";
}

// The names a formula may use and what they name.
TDefinedNames TSheetEditor::DefinedNames() const
{
    TDefinedNames Names;
    ForChildren(FirstReadChild(FWorkbook.document_element(), "definedNames"), "definedName", [&](const pugi::xml_node& Name) {
        Names.Add(String::fromUtf8(Name.attribute("name").value()), ElementText(Name));
    });
    return Names;
}

// The part of each worksheet in the reader's order, found as the reader
// finds them: the workbook's first sheet list, each sheet by the first
// relationship of its id, of a worksheet's type.
std::vector<std::string> TSheetEditor::WorksheetParts() const
{
    std::map<std::string, pugi::xml_node> Relationships;
    for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
        if (IsReadAs(Rel, "Relationship"))
            Relationships.emplace(Rel.attribute("Id").value(), Rel);
    std::vector<std::string> Parts;
    for (pugi::xml_node Sheet : FirstReadChild(FWorkbook.document_element(), "sheets").children()) {
        const auto Rel = Relationships.find(RelationshipIdOf(Sheet));
        if (IsReadAs(Sheet, "sheet") && Rel != Relationships.end() && EndsWith(Rel->second.attribute("Type").value(), "/worksheet"))
            Parts.push_back(ResolvePartTarget(PartFolder(FWorkbookPart), Rel->second.attribute("Target").value()));
    }
    return Parts;
}

void TSheetEditor::Write(const TTextRows& Rows)
{
    std::vector<std::string> Parts;
    std::string SheetPart;
    {
        const std::unique_ptr<IWorkbookReader> Reader = OpenWorkbook(FFileName);
        FWorkbookPart = FindWorkbookPart();
        if (!FPackage.Has(FWorkbookPart))
            Fail(QStringLiteral("the package holds no workbook"));
        FWorkbook = FPackage.ReadXml(FWorkbookPart);
        FWorkbookRels = FPackage.ReadXml(RelationshipsPart(FWorkbookPart));
        const QStringList Names = Reader->SheetNames();
        FWrittenSheet = FindSheet(Names, FSheetName);
        FDefinedNames = DefinedNames();
        FKept.emplace(*Reader, FWrittenSheet, FSheetName, Rows, FDefinedNames);
        Parts = WorksheetParts();
        if (Parts.size() != size_t(Names.size()))
            Fail(QStringLiteral("the workbook's sheets cannot be told apart"));
        SheetPart = SheetPartOf(Parts, Names);
    }
    EditSheet(SheetPart, FWrittenSheet, &Rows);
    const bool Dropped = FKept->Drops().DropsAny() || FKept->WritesOverFormulas();
    if (Dropped) {
        DropFormulaResults(Parts, SheetPart);
        DropCalcChain();
        CalculateOnLoad();
    }
    if (Dropped || !FAddedSheet.isEmpty()) {
        WriteXml(FWorkbookPart, FWorkbook);
        WriteXml(RelationshipsPart(FWorkbookPart), FWorkbookRels);
    }
    if (FTypesChanged)
        WriteXml(ContentTypesPart, *FTypes);
    FPackage.CommitChecked(QStringLiteral("workbook"), [&](const String& Written) {
        // The sheets' parts are read whole below, by the reader, which
        // refuses one that is not well-formed.
        const TOfficePackage Package(Written, TOfficePackage::TMode::pmRead);
        for (const std::string& Part : FChanged)
            if (Part != SheetPart && std::find(Parts.begin(), Parts.end(), Part) == Parts.end())
                CheckXmlPart(Package, Part);
        const std::unique_ptr<IWorkbookReader> Reader = OpenWorkbook(Written);
        const int Index = FindSheet(Reader->SheetNames(), FSheetName);
        if (Index < 0)
            PackageDamaged(QStringLiteral("sheet %1 is missing").arg(FSheetName));
        if (FWrittenSheet < 0)
            CheckSheetHolds(*Reader, Index, Rows, false);
        TKeptCells::CheckSame(*FKept, *Reader, FWrittenSheet, Rows);
    });
}

void TSheetEditor::WriteXml(const std::string& Part, const pugi::xml_document& Doc)
{
    FPackage.WriteXml(Part, Doc);
    if (std::find(FChanged.begin(), FChanged.end(), Part) == FChanged.end())
        FChanged.push_back(Part);
}

// The part of the sheet written, found by its name as reading finds it
// (FindSheet: LibreOffice and openpyxl rename a second sheet whose name
// differs only in case; the sheet written keeps its name), or of the sheet
// added. A part that is another sheet's too is not written into, nor is a
// sheet added beside another kind of sheet of its name.
std::string TSheetEditor::SheetPartOf(const std::vector<std::string>& Parts, const QStringList& Names)
{
    const pugi::xml_node Sheets = FirstReadChild(FWorkbook.document_element(), "sheets");
    if (!Sheets)
        Fail(QStringLiteral("the workbook lists no sheets"));
    if (FWrittenSheet >= 0) {
        FSheetName = Names[FWrittenSheet];
        const std::string& Part = Parts[size_t(FWrittenSheet)];
        for (size_t Other = 0; Other < Parts.size(); ++Other)
            if (int(Other) != FWrittenSheet && Parts[Other] == Part)
                Fail(QStringLiteral("sheets %1 and %2 are one part").arg(FSheetName, Names[qsizetype(Other)]));
        return Part;
    }
    QStringList Listed;
    for (pugi::xml_node Sheet : Sheets.children())
        if (IsReadAs(Sheet, "sheet"))
            Listed << DecodeSheetNameEscapes(String::fromUtf8(Sheet.attribute("name").value()));
    if (const int Other = FindSheet(Listed, FSheetName); Other >= 0)
        Fail(QStringLiteral("sheet %1 is no worksheet").arg(Listed[Other]));
    return AddSheet(Sheets);
}

// One past the largest id of the sheets listed, or where that is past
// the largest id a sheet can have the smallest id none has.
unsigned NewSheetId(const pugi::xml_node& Sheets)
{
    std::set<unsigned> Ids;
    for (pugi::xml_node Sheet : Sheets.children())
        Ids.insert(Sheet.attribute("sheetId").as_uint());
    if (Ids.empty() || *Ids.rbegin() < std::numeric_limits<unsigned>::max())
        return Ids.empty() ? 1 : *Ids.rbegin() + 1;
    unsigned Free = 1;
    while (Ids.count(Free))
        ++Free;
    return Free;
}

// The sheet goes in with the names of the sheets beside it; its part,
// relationship and content type in the workbook's form (strict or
// transitional), its relationship's prefix the one the workbook binds
// there or one declared on the sheet itself.
std::string TSheetEditor::AddSheet(pugi::xml_node Sheets)
{
    const TWorkbookForm& Form =
        std::strcmp(NamespaceOfPrefix(FWorkbook.document_element(), PrefixOf(FWorkbook.document_element().name())),
                    StrictForm.Main) == 0
            ? StrictForm
            : TransitionalForm;
    const unsigned SheetId = NewSheetId(Sheets);
    int Number = 1;
    while (FPackage.Has(PartFolder(FWorkbookPart) + "worksheets/sheet" + std::to_string(Number) + ".xml"))
        ++Number;
    const std::string Target = "worksheets/sheet" + std::to_string(Number) + ".xml";
    int RelNumber = 1;
    const auto IdTaken = [&](const std::string& Id) {
        for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
            if (Id == Rel.attribute("Id").value())
                return true;
        return false;
    };
    while (IdTaken("rId" + std::to_string(RelNumber)))
        ++RelNumber;
    const std::string RelId = "rId" + std::to_string(RelNumber);
    pugi::xml_node Rel = FWorkbookRels.document_element().append_child(NameLike(FWorkbookRels.document_element(), "Relationship").c_str());
    // In the relationships' namespace, which readers read it by, whatever
    // the element around it is in.
    if (const std::string RelPrefix = PrefixOf(Rel.name()); std::strcmp(NamespaceOfPrefix(Rel, RelPrefix), PackageRelationships) != 0)
        Rel.append_attribute(RelPrefix.empty() ? "xmlns" : ("xmlns:" + RelPrefix).c_str()) = PackageRelationships;
    Rel.append_attribute("Id") = RelId.c_str();
    Rel.append_attribute("Type") = (std::string(Form.Relationships) + "/worksheet").c_str();
    Rel.append_attribute("Target") = Target.c_str();

    pugi::xml_node Sheet = Sheets.append_child(NameLike(Sheets, "sheet").c_str());
    Sheet.append_attribute("name") = PackageName(FSheetName).c_str();
    Sheet.append_attribute("sheetId") = SheetId;
    std::string Prefix = PrefixBoundTo(Sheets, Form.Relationships);
    if (Prefix.empty()) {
        Prefix = "r";
        Sheet.append_attribute("xmlns:r") = Form.Relationships;
    }
    Sheet.append_attribute((Prefix + ":id").c_str()) = RelId.c_str();

    pugi::xml_node Types = ContentTypes().document_element();
    pugi::xml_node Override = Types.append_child(NameLike(Types, "Override").c_str());
    const std::string Part = PartFolder(FWorkbookPart) + Target;
    Override.append_attribute("PartName") = ("/" + Part).c_str();
    Override.append_attribute("ContentType") = WorksheetContentType;
    FTypesChanged = true;
    FAddedSheet = QByteArray("<worksheet xmlns=\"") + Form.Main + "\" xmlns:r=\"" + Form.Relationships +
                  "\"><dimension ref=\"A1\"/><sheetData/></worksheet>";
    return Part;
}

pugi::xml_document& TSheetEditor::ContentTypes()
{
    if (!FTypes)
        FTypes = FPackage.ReadXml(ContentTypesPart);
    return *FTypes;
}

// A spreadsheet shows a formula's stored result without computing it
// (LibreOffice even where the workbook asks for a full calculation on
// load): a stored result that a written cell can change goes, so that the
// formula is computed when the book is opened. The sheet written
// (SheetPart) has lost its own already.
void TSheetEditor::DropFormulaResults(const std::vector<std::string>& Parts, const std::string& SheetPart)
{
    std::set<std::string> Done{SheetPart};
    for (size_t Sheet = 0; Sheet < Parts.size(); ++Sheet)
        if (FKept->Drops().DropsIn(int(Sheet)) && Done.insert(Parts[Sheet]).second)
            EditSheet(Parts[Sheet], int(Sheet), nullptr);
}

// Whether a part's bytes (after a byte-order mark) are in UTF-8 by its
// declaration: none, or one naming no encoding or "UTF-8".
bool DeclaresUtf8(QByteArrayView Bytes)
{
    if (!Bytes.startsWith("<?xml"))
        return Bytes.startsWith('<');
    const qsizetype End = Bytes.indexOf("?>");
    const QByteArrayView Declaration = Bytes.first(End < 0 ? Bytes.size() : End);
    const qsizetype Encoding = Declaration.indexOf("encoding");
    if (Encoding < 0)
        return true;
    qsizetype From = Declaration.indexOf('=', Encoding) + 1;
    while (From > 0 && From < Declaration.size() && (Declaration[From] == ' ' || Declaration[From] == '\t'))
        ++From;
    if (From <= 0 || From >= Declaration.size())
        return false;
    const qsizetype To = Declaration.indexOf(Declaration[From], From + 1);
    return To > From && Declaration.sliced(From + 1, To - From - 1).compare("UTF-8", Qt::CaseInsensitive) == 0;
}

// A sheet's text as the part reader gives it: a part in UTF-8 as it
// stands (the reader read it whole before the write, so it is well-formed
// UTF-8), any other through the part reader, which decodes it.
TPartText SheetPartText(const TOfficePackage& Package, const std::string& Part)
{
    TPartText Text;
    Text.Utf8 = Package.Read(Part);
    if (Text.Utf8.startsWith("\xEF\xBB\xBF")) {
        Text.Form.Mark = true;
        Text.Utf8.remove(0, 3);
    }
    return DeclaresUtf8(Text.Utf8) ? Text : ReadPartText(Package, Part);
}

// The sheet's part is edited in its text, which goes back in the form it
// was read in (its encoding, mark and declaration).
bool TSheetEditor::EditSheet(const std::string& Part, int Sheet, const TTextRows* Rows)
{
    TPartText Text;
    if (FAddedSheet.isEmpty() || Sheet >= 0)
        Text = SheetPartText(FPackage, Part);
    else
        Text.Utf8 = FAddedSheet;
    TSheetEdit Edit;
    Edit.SheetName = Sheet >= 0 ? FKept->SheetName(Sheet) : FSheetName;
    Edit.Rows = Rows;
    const TResultDrops& Drops = FKept->Drops();
    Edit.DropsResult = [&](int Col, int Row) { return Drops.Drops(Sheet, Col, Row); };
    Edit.InDroppedRange = [&](int Col, int Row) { return Drops.InDroppedRange(Sheet, Col, Row); };
    Edit.Shows = [&](int Style) { return StyleShows(Style); };
    Edit.Fail = [&](const String& Reason) { Fail(Reason); };
    // The edited text is compressed as it comes: it is never held beside
    // the text it is made from.
    TDeflatedPart Edited;
    TPartForm Form = Text.Form;
    const bool Changed = EditSheetText(Text.Utf8, Edit, [&](QByteArrayView Piece) {
        if (Form.Encoding || Form.Mark)
            Edited.Append(EncodePartText(Piece, Form));
        else
            Edited.Append(Piece);
        Form.Mark = false;
    });
    if (!Changed)
        return false;
    Text.Utf8 = QByteArray();
    FPackage.Write(Part, std::move(Edited));
    if (std::find(FChanged.begin(), FChanged.end(), Part) == FChanged.end())
        FChanged.push_back(Part);
    return true;
}

TFormatShows TSheetEditor::StyleShows(int Style)
{
    if (!FStylesRead) {
        FStylesRead = true;
        for (pugi::xml_node Rel : FWorkbookRels.document_element().children())
            if (EndsWith(Rel.attribute("Type").value(), "/styles"))
                if (const std::string Part = ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value());
                    FPackage.Has(Part))
                    FStyleFormats = CellFormats(FPackage, Part);
    }
    return StyleFormat(FStyleFormats, Style).Shows;
}

// The calculation chain lists the formulas' cells in the order they were
// last computed; it goes with their results, its relationship and content
// type with it (a spreadsheet builds it anew). A chain a listed sheet
// points at (a damaged book, which the reader takes without that sheet)
// stays, so that the book reads as it did.
void TSheetEditor::DropCalcChain()
{
    std::set<std::string> SheetIds;
    for (pugi::xml_node Sheet : FirstReadChild(FWorkbook.document_element(), "sheets").children())
        SheetIds.insert(RelationshipIdOf(Sheet));
    std::set<std::string> Chains, Kept;
    pugi::xml_node Rels = FWorkbookRels.document_element();
    for (pugi::xml_node Rel = Rels.first_child(); Rel;) {
        const pugi::xml_node Next = Rel.next_sibling();
        if (EndsWith(Rel.attribute("Type").value(), "/calcChain")) {
            const std::string Part = ResolvePartTarget(PartFolder(FWorkbookPart), Rel.attribute("Target").value());
            if (SheetIds.count(Rel.attribute("Id").value()))
                Kept.insert(Part);
            else if (Rels.remove_child(Rel))
                Chains.insert(Part);
        }
        Rel = Next;
    }
    if (FPackage.Has(ContentTypesPart)) {
        pugi::xml_node Types = ContentTypes().document_element();
        for (pugi::xml_node Override = Types.first_child(); Override;) {
            const pugi::xml_node Next = Override.next_sibling();
            const std::string Part = ResolvePartTarget("", Override.attribute("PartName").value());
            if (IsNamed(Override, "Override") && !Kept.count(Part) &&
                (std::strcmp(Override.attribute("ContentType").value(), CalcChainContentType) == 0 || Chains.count(Part))) {
                Chains.insert(Part);
                FTypesChanged |= Types.remove_child(Override);
            }
            Override = Next;
        }
    }
    for (const std::string& Part : Chains)
        FPackage.Remove(Part);
}

// Spreadsheets that honour it compute every formula as the book opens.
// The element goes where the workbook's schema puts it, after the ones
// named here.
void TSheetEditor::CalculateOnLoad()
{
    pugi::xml_node Book = FWorkbook.document_element();
    pugi::xml_node Calc = ChildNamed(Book, "calcPr");
    if (!Calc) {
        pugi::xml_node Before;
        for (pugi::xml_node Child : Book.children())
            for (const char* Name : {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
                                     "functionGroups", "externalReferences", "definedNames"})
                if (IsNamed(Child, Name))
                    Before = Child;
        const std::string Name = NameLike(Book, "calcPr");
        Calc = Before ? Book.insert_child_after(Name.c_str(), Before) : Book.prepend_child(Name.c_str());
    }
    Calc.remove_attribute("fullCalcOnLoad");
    Calc.append_attribute("fullCalcOnLoad") = "1";
}

} // namespace

void WriteIntoPackage(const String& FileName, const String& SheetName, const TTextRows& Rows)
{
    TSheetEditor(FileName, SheetName).Write(Rows);
}

} // namespace platform
