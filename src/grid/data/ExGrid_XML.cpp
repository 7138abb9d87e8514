// The grid's rows as a simple XML list: written in the encoding XMLEncoding
// names, read back through the XML document layer.
#include "grid/control/ExGrid.h"

#include "grid/data/ExGrid_TextIO.h"
#include "platform/XmlDoc.h"

#include "platform/TextCodec.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The columns and rows an import may fill; a file that needs more is
// refused before the grid changes.
constexpr Integer XmlMaxCols = 100000;
constexpr Integer XmlMaxRows = 1000000;

const QLatin1String OldAmpersand("$amp;");

// Text as the encoding holds it: a character it does not hold as a
// character reference, which a reader takes back; a lone surrogate, which
// no encoding holds and XML cannot carry, left out.
String HeldOrReferenced(textcodec::TNamedEncoder& Encoder, QStringView Text)
{
    if (Encoder.Holds(Text))
        return Text.toString();
    String Out;
    for (qsizetype I = 0; I < Text.size();) {
        const bool Pair = Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate();
        const QStringView Char = Text.sliced(I, Pair ? 2 : 1);
        if (Encoder.Holds(Char))
            Out += Char;
        else if (!Char.front().isSurrogate() || Pair)
            Out += QStringLiteral("&#%1;").arg(Char.toUcs4().front());
        I += Char.size();
    }
    return Out;
}

bool IsXmlBlank(QChar C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r'; }

// A character XML 1.0 cannot carry (a control character other than the
// blanks, U+FFFE, U+FFFF): left out of a field.
bool IsLeftOutOfXml(QChar C) { return (C.unicode() < 0x20 && !IsXmlBlank(C)) || C.unicode() >= 0xFFFE; }

String XmlCharReference(QChar C) { return QStringLiteral("&#%1;").arg(C.unicode()); }

// The text of a field: the four markup characters as entities, characters
// XML cannot carry left out. What a reader would change is written as a
// character reference, which it keeps: every CR (readers make CR LF and a
// lone CR a LF) and the blanks of a text that is blanks only once the left
// out characters are gone (which readers take for no text at all).
String XmlFieldText(const String& Text)
{
    const bool OnlyBlanks =
        std::all_of(Text.begin(), Text.end(), [](QChar C) { return IsXmlBlank(C) || IsLeftOutOfXml(C); });
    String Out;
    Out.reserve(Text.size());
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'&': Out += QLatin1String("&amp;"); break;
        case u'<': Out += QLatin1String("&lt;"); break;
        case u'>': Out += QLatin1String("&gt;"); break;
        case u'"': Out += QLatin1String("&quot;"); break;
        case u'\r': Out += XmlCharReference(C); break;
        case u' ':
        case u'\t':
        case u'\n': Out += OnlyBlanks ? XmlCharReference(C) : String(C); break;
        default:
            if (!IsLeftOutOfXml(C))
                Out += C;
        }
    }
    return Out;
}

// The lines of an export, encoded and handed to the file a piece at a time.
class TXmlPieces {
public:
    TXmlPieces(const String& FileName, textcodec::TNamedEncoder& Encoder, const TFilePieceWriter& Write)
        : FFileName(FileName), FEncoder(Encoder), FWrite(Write)
    {
    }
    // Lines and their ends in the file's encoding, as one text: a 16- or
    // 32-bit form's mark comes once, at the start.
    void Add(const QStringList& Lines)
    {
        for (const String& Line : Lines) {
            FPiece += FEncoder.Encode(HeldOrReferenced(FEncoder, Line));
            FPiece += FEncoder.Encode(u"\r\n");
        }
        if (FPiece.size() >= XmlPieceBytes)
            Flush();
    }
    // Hands on what is pending, once the file is known to stay within what
    // the import reads.
    void Flush()
    {
        FSize += FPiece.size();
        CheckReadBackSize(FFileName, FSize);
        FWrite(FPiece);
        FPiece.clear();
    }

private:
    static constexpr qsizetype XmlPieceBytes = qsizetype(1) << 20;

    const String& FFileName;
    textcodec::TNamedEncoder& FEncoder;
    const TFilePieceWriter& FWrite;
    QByteArray FPiece;
    Int64 FSize = 0;
};

// A list, record or field name as every reader takes it: an XML name,
// without a namespace prefix (which the file does not declare), that the
// file's encoding holds (a name cannot be written as references).
void CheckXmlName(const String& Name, textcodec::TNamedEncoder& Encoder, const String& Encoding)
{
    if (!xml::IsName(Name))
        throw EExGridError(QStringLiteral("Invalid XML name: \"%1\"").arg(Name));
    if (Name.contains(u':'))
        throw EExGridError(QStringLiteral("Invalid XML name: \"%1\" has a namespace prefix, which the file does "
                                          "not declare")
                               .arg(Name));
    if (!Encoder.Holds(Name))
        throw EExGridError(QStringLiteral("The XML name \"%1\" cannot be written in the encoding %2; nothing was "
                                          "written")
                               .arg(Name, Encoding));
}

// Pushes the children of Node so that the first is taken first; walked
// from sibling to sibling, a step each.
void XmlPushChildren(std::vector<xml::TXMLNode>& Pending, const xml::TXMLNode& Node)
{
    const std::size_t Mark = Pending.size();
    for (xml::TXMLNode Child = Node.FirstChild(); Child; Child = Child.NextSibling())
        Pending.push_back(Child);
    std::reverse(Pending.begin() + qsizetype(Mark), Pending.end());
}

// Descendant texts in document order, without recursion.
String DeepText(const xml::TXMLNode& Node)
{
    String Text;
    std::vector<xml::TXMLNode> Pending{Node};
    while (!Pending.empty()) {
        const xml::TXMLNode N = Pending.back();
        Pending.pop_back();
        if (N.NodeType() == xml::TNodeType::ntText || N.NodeType() == xml::TNodeType::ntCData)
            Text += N.Text();
        else
            XmlPushChildren(Pending, N);
    }
    return Text;
}

// The column a field's name carries, as the writer names fields: n of
// "FIELDn" (decimal, no leading zero); -1 for any other name.
Integer XmlFieldColumn(const char* Name)
{
    constexpr char Prefix[] = "FIELD";
    if (std::strncmp(Name, Prefix, sizeof Prefix - 1) != 0)
        return -1;
    const char* Digits = Name + sizeof Prefix - 1;
    if (*Digits < '0' || *Digits > '9' || (*Digits == '0' && Digits[1] != 0))
        return -1;
    Int64 Column = 0;
    for (const char* D = Digits; *D; ++D) {
        if (*D < '0' || *D > '9')
            return -1;
        Column = Column * 10 + (*D - '0');
        if (Column >= XmlMaxCols)
            return XmlMaxCols;   // beyond the cap, refused with the others
    }
    return Integer(Column);
}

} // namespace

// One export or import of the XML list.
class TGridXML {
public:
    explicit TGridXML(TExStringGrid& AGrid) : G(AGrid) {}
    void Save(const String& FileName, const String& ListDescr, const String& RecordDescr, TStrings* FieldDescr,
              bool ExportEmptyCells);
    void Load(const String& FileName, bool LevelToRow, bool LoadFieldDescr);

private:
    bool WithFixedRows() const { return G.SaveFixedCells() || G.SaveFixedRows(); }
    QStringList RowLines(Integer Row, const String& RecordDescr, TStrings* FieldDescr, bool ExportEmptyCells);
    // Import: one walk that only measures the cells the file fills, then,
    // when they fit, the grid grows once and a second walk stores them.
    void Walk(const xml::TXMLNode& Root, bool Storing);
    void CheckSize() const;
    void Visit(const xml::TXMLNode& Node);
    void VisitField(const xml::TXMLNode& Node, int Children, bool InRecord);
    void PlaceByName(const QByteArray& Name);
    void Store(Integer Col, Integer Row, const String& Value, bool Grow);
    void StoreFieldName(const String& Name);
    String Unescaped(const String& Text) const;
    Integer CurrentCol() const { return FC0 + FCo; }
    Integer CurrentRow() const { return FR0 + FRo; }

    TExStringGrid& G;
    bool FLevelToRow = false;
    bool FLoadFieldDescr = false;
    bool FStoring = false;
    Integer FC0 = 0;
    Integer FR0 = 0;
    Integer FCo = 0;
    Integer FRo = 0;
    Integer FLevel = 1;
    Integer FMaxCol = 0;
    Integer FMaxRow = 0;
    // The grid's size as the design grows it cell by cell; an empty field
    // is stored only inside it.
    Integer FGrownCols = 0;
    Integer FGrownRows = 0;
    // Without LevelToRow a record is a row and its fields are placed by
    // name: the column of the n-th field of a name in a record (attributes
    // apart, as "@name"), given when first met; the column after the last
    // one given; and how often each name came in the record so far.
    QHash<QByteArray, Integer> FNamedColumns;
    Integer FNamedEnd = 0;
    QHash<QByteArray, int> FNamesInRecord;
};

// ---------------------------------------------------------------- export

void TGridXML::Save(const String& FileName, const String& ListDescr, const String& RecordDescr, TStrings* FieldDescr,
                    bool ExportEmptyCells)
{
    if (!textcodec::IsKnownEncoding(G.XMLEncoding().toLatin1()))
        throw EExGridError(QStringLiteral("Unknown XML encoding \"%1\"").arg(G.XMLEncoding()));
    textcodec::TNamedEncoder Encoder(G.XMLEncoding().toLatin1());
    CheckXmlName(ListDescr, Encoder, G.XMLEncoding());
    CheckXmlName(RecordDescr, Encoder, G.XMLEncoding());
    for (Integer I = 0; FieldDescr && I < FieldDescr->Count(); ++I)
        CheckXmlName(FieldDescr->Strings(I), Encoder, G.XMLEncoding());

    std::unique_ptr<TExStringGrid::TAllColumns> AllColumns;
    if (G.SaveHiddenCells() && G.NumHiddenColumns() > 0)
        AllColumns = std::make_unique<TExStringGrid::TAllColumns>(&G);
    // The rows go into the file in pieces as they are written; one that
    // would make it larger than the import reads stops the save, and the old
    // file stays.
    const auto Rows = [&](const TFilePieceWriter& Write) {
        TXmlPieces Out(FileName, Encoder, Write);
        Out.Add({QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" ?>").arg(G.XMLEncoding()),
                 u'<' + ListDescr + u'>'});
        TFileProgress Progress(G);
        G.ExportNotification(esExportStart, G.SaveStartRow());
        for (Integer Row = G.SaveStartRow(); Row <= G.SaveEndRow(); ++Row) {
            G.ExportNotification(esExportNextRow, Row);
            Out.Add(RowLines(Row, RecordDescr, FieldDescr, ExportEmptyCells));
            if (Progress.Wanted())
                Progress.Report(Row, G.SaveEndRow() - G.SaveStartRow());
        }
        Out.Add({QStringLiteral("</") + ListDescr + u'>'});
        G.ExportNotification(esExportDone, -1);
        Out.Flush();
    };
    try {
        WriteFileAtomically(FileName, Rows);
    } catch (const EStreamError& E) {
        RaiseWithReason(QStringLiteral("Cannot Create file ") + FileName, E);
    }
}

QStringList TGridXML::RowLines(Integer Row, const String& RecordDescr, TStrings* FieldDescr, bool ExportEmptyCells)
{
    QStringList Lines{u'<' + RecordDescr + u'>'};
    const bool AllReal = G.SaveHiddenCells() && G.NumHiddenColumns() > 0;
    for (Integer C = G.SaveStartCol(); C <= G.SaveEndCol(); ++C) {
        const Integer Real = AllReal ? C : G.RealColIndex(C);
        if (G.IsMergedNonBaseCell(Real, Row))
            continue;
        const String Text = G.GetSaveCell(Real, Row);
        if (Text.isEmpty() && !ExportEmptyCells)
            continue;
        // The marker of an empty cell is written as it is, not as entities.
        const String Field = Text.isEmpty() && G.QuoteEmptyCells() ? QStringLiteral("\"\"") : XmlFieldText(Text);
        const Integer Index = C - G.SaveStartCol();
        const String Name = FieldDescr && Index < FieldDescr->Count() ? FieldDescr->Strings(Index)
                                                                        : QStringLiteral("FIELD%1").arg(Index);
        Lines << u'<' + Name + u'>' + Field + QStringLiteral("</") + Name + u'>';
    }
    Lines << QStringLiteral("</") + RecordDescr + u'>';
    return Lines;
}

// ---------------------------------------------------------------- import

void TGridXML::Load(const String& FileName, bool LevelToRow, bool LoadFieldDescr)
{
    if (!FileExists(FileName))
        throw Exception(QStringLiteral("XML file not found"));
    xml::TXMLDocument Doc;
    try {
        Doc.LoadFromFile(FileName);
    } catch (const EXMLParseError& E) {
        throw Exception(QStringLiteral("XMLDOM Parsing error %1 on line %2").arg(E.Code()).arg(E.Line()));
    }
    FLevelToRow = LevelToRow;
    FLoadFieldDescr = LoadFieldDescr;
    FC0 = G.SaveStartCol();
    FR0 = LoadFieldDescr || !WithFixedRows() ? G.FixedRows() : 0;
    const xml::TXMLNode Root = Doc.DocumentElement();
    try {
        Walk(Root, false);
        CheckSize();
        if (FMaxCol >= G.ColCount())
            G.SetColCount(FMaxCol + 1);
        if (FMaxRow >= G.RowCount())
            G.SetRowCount(FMaxRow + 1);
        Walk(Root, true);
    } catch (...) {
        G.GridChanged();
        throw;
    }
    G.SetColCount(FMaxCol + 1);
    G.SetRowCount(FMaxRow + 1);
    G.GridChanged();
}

void TGridXML::Walk(const xml::TXMLNode& Root, bool Storing)
{
    FStoring = Storing;
    FRo = 0;
    FMaxCol = FC0;
    FMaxRow = FR0;
    FGrownCols = G.ColCount();
    FGrownRows = G.RowCount();
    FNamedColumns.clear();
    FNamedEnd = 0;
    int I = 0;
    for (xml::TXMLNode Node = Root.FirstChild(); Node; Node = Node.NextSibling(), ++I) {
        FCo = 0;
        FLevel = 1;
        FNamesInRecord.clear();
        if (FLevelToRow && I == 0 && Node.AttributeCount() == 0)
            FRo = -1;
        Visit(Node);
        if (!FLevelToRow)
            ++FRo;
    }
}

void TGridXML::CheckSize() const
{
    if (FMaxCol >= XmlMaxCols)
        throw EExGridError(QStringLiteral("The XML file needs more than %1 columns; nothing was read").arg(XmlMaxCols));
    if (FMaxRow >= XmlMaxRows)
        throw EExGridError(QStringLiteral("The XML file needs more than %1 rows; nothing was read").arg(XmlMaxRows));
}

String TGridXML::Unescaped(const String& Text) const
{
    String S = Text;
    S.replace(OldAmpersand, QStringLiteral("&"));
    return S;
}

void TGridXML::Store(Integer Col, Integer Row, const String& Value, bool Grow)
{
    if (Col < 0 || Row < 0)
        return;
    if (Grow) {
        FGrownCols = std::max(FGrownCols, Col + 1);
        FGrownRows = std::max(FGrownRows, Row + 1);
        FMaxCol = std::max(FMaxCol, Col);
        FMaxRow = std::max(FMaxRow, Row);
    } else if (Col >= FGrownCols || Row >= FGrownRows) {
        return;
    }
    if (FStoring)
        G.PutLoadCell(Col, Row, Value);
}

// Into row 0 when that cell is empty, only where row 0 is the names' row:
// with the names loaded, as the field names of the fixed rows; otherwise a
// record's values are there. The measuring walk counts the place whether
// or not it will be taken.
void TGridXML::StoreFieldName(const String& Name)
{
    if (!FLoadFieldDescr || !WithFixedRows())
        return;
    if (!FStoring || CurrentCol() >= FGrownCols || FGrownRows == 0 || G.GetGridCell(CurrentCol(), 0).isEmpty())
        Store(CurrentCol(), 0, Name, true);
}

void TGridXML::Visit(const xml::TXMLNode& Top)
{
    // Depth first in document order, without recursion: what a node does
    // happens before its children, and nothing after them.
    std::vector<xml::TXMLNode> Pending{Top};
    while (!Pending.empty()) {
        const xml::TXMLNode N = Pending.back();
        Pending.pop_back();
        bool Moved = false;
        const int Attributes = N.NodeType() == xml::TNodeType::ntElement ? N.AttributeCount() : 0;
        for (int K = 0; K < Attributes; ++K) {
            if (!FLevelToRow)
                PlaceByName('@' + N.AttributeName(K).toUtf8());
            StoreFieldName(FStoring ? N.AttributeName(K) : String());
            Store(CurrentCol(), CurrentRow(), FStoring ? Unescaped(N.AttributeValue(K)) : String(), true);
            ++FCo;
        }
        if (FLevelToRow && Attributes > 0) {
            ++FRo;
            FCo = FLevel;
            Moved = true;
        }
        // A record whose one child is an element is a record of one field.
        const int Children = N.ChildCount();
        const bool Record = N == Top;
        if (Children > 1 || (Record && Children == 1 && N.FirstChild().NodeType() == xml::TNodeType::ntElement)) {
            if (FLevelToRow && !Moved) {
                ++FRo;
                FCo = 0;
            }
            ++FLevel;
            XmlPushChildren(Pending, N);
        } else {
            VisitField(N, Children, !Record);
        }
    }
}

// Where the field or attribute Name goes: the column its name got in an
// earlier record, else the next column not given to another name.
void TGridXML::PlaceByName(const QByteArray& Name)
{
    QByteArray Key = Name;
    Key += '\0';
    Key += QByteArray::number(FNamesInRecord[Name]++);
    auto Column = FNamedColumns.find(Key);
    if (Column == FNamedColumns.end())
        Column = FNamedColumns.insert(Key, std::max(FCo, FNamedEnd));
    FCo = *Column;
    FNamedEnd = std::max(FNamedEnd, FCo + 1);
}

// A node with one child or none is a field: named "FIELDn" it goes to
// column n; in a record read without LevelToRow, any other goes under its
// name; else to the next column.
void TGridXML::VisitField(const xml::TXMLNode& N, int Children, bool InRecord)
{
    if (N.NodeType() == xml::TNodeType::ntElement) {
        const Integer Named = XmlFieldColumn(N.NameUtf8());
        if (Named >= 0) {
            FCo = Named;
            FNamedEnd = std::max(FNamedEnd, FCo + 1);
        } else if (InRecord && !FLevelToRow) {
            PlaceByName(N.NameUtf8());
        }
    }
    if (Children == 0) {
        Store(CurrentCol(), CurrentRow(), String(), false);
        ++FCo;
        return;
    }
    StoreFieldName(FStoring ? N.NodeName() : String());
    String Text;
    if (FStoring) {
        const xml::TXMLNode Only = N.FirstChild();
        Text = Unescaped(Only.NodeType() == xml::TNodeType::ntText ? N.Text() : DeepText(Only));
        if (G.QuoteEmptyCells() && Text == QLatin1String("\"\""))
            Text.clear();
    }
    Store(CurrentCol(), CurrentRow(), Text, true);
    ++FCo;
}

// ---------------------------------------------------------------- the grid's entries

void TExStringGrid::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                              TStrings* FieldDescr, bool ExportEmptyCells)
{
    TGridXML(*this).Save(FileName, ListDescr, RecordDescr, FieldDescr, ExportEmptyCells);
}

void TExStringGrid::LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr)
{
    TGridXML(*this).Load(FileName, LevelToRow, LoadFieldDescr);
}
