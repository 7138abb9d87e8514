// The grid's text files: what their readers and writers share, and the
// grid's methods, which hand over to them.
#include "grid/data/ExGrid_TextIO.h"

#include "grid/base/ExUtil.h"
#include "platform/FileAppend.h"

#include <algorithm>

// Tells the hook the percentage done, rounded, and only when it differs from the last one told.
// Total is taken as at least 1, so a Total of 0 cannot divide by zero. For example, Done 1 of
// Total 3 gives 33.33, which rounds to 33; the next call at 1 of 3 stays silent.
void TFileProgress::Report(Integer Done, Integer Total)
{
    if (!FGrid.OnFileProgress)
        return;
    const Integer Percent = Integer(Round(Double(Done) * 100 / std::max(1, Total)));
    if (Percent == FLast)
        return;
    FLast = Percent;
    FGrid.OnFileProgress(&FGrid, SmallInt(Percent));
}

TGridTextIO::TGridTextIO(TExStringGrid& AGrid) : G(AGrid) {}

TGridTextIO::~TGridTextIO() = default;

// With hidden cells saved and hidden columns present, the last column to save moves right by the
// hidden count. For example, SaveEndCol 4 with 2 hidden columns gives 6. FAllColumns is made only
// in that case.
void TGridTextIO::ShowAllColumns()
{
    FWidened = G.SaveHiddenCells() && G.NumHiddenColumns() > 0;
    FLastSaveCol = G.SaveEndCol() + (FWidened ? G.NumHiddenColumns() : 0);
    if (FWidened)
        FAllColumns = std::make_unique<TExStringGrid::TAllColumns>(&G);
}

// Counted in characters by CharCount, so a surrogate pair counts as one. A single-line grid
// measures only the text before the first line break; a multi-line one measures its longest line.
Integer TGridTextIO::TextWidth(const String& Text) const
{
    if (!MultiLine())
        return CharCount(FirstTextLine(Text));
    Integer Width = 0;
    for (const String& Line : textcodec::SplitTextLines(Text))
        Width = std::max(Width, CharCount(Line));
    return Width;
}

Integer TGridTextIO::ColumnTextWidth(Integer RealCol) const
{
    Integer Width = 0;
    // Every row is measured, fixed ones included; an empty grid gives 0.
    for (Integer R = 0; R < G.RowCount(); ++R)
        Width = std::max(Width, TextWidth(G.GetSaveCell(RealCol, R)));
    return Width;
}

void TGridTextIO::ImportDone()
{
    // The whole grid is reported changed, and then GridChanged recalculates the footer.
    G.DoCellsChanged(TRect(0, 0, G.ColCount(), G.RowCount()));
    G.GridChanged();
}

void TGridTextIO::SetRowCountInPlace(Integer Value)
{
    // The base class's row count is set first, then the grid's own SetRowCount runs with the same
    // value.
    G.TBaseGrid::SetRowCount(Value);
    G.SetRowCount(Value);
}

QStringList ExistingLines(const String& FileName, bool Append)
{
    // Empty when not appending or when the file does not exist yet.
    return Append && FileExists(FileName) ? textcodec::ReadDetectedTextLines(FileName) : QStringList();
}

namespace {

bool IsUnicodeForm(textcodec::TTextEncoding Encoding)
{
    return !textcodec::IsCodePage(Encoding);
}

String EncodingName(textcodec::TTextEncoding Encoding)
{
    // Every encoding without its own case is named UTF-16.
    switch (Encoding) {
    case textcodec::TTextEncoding::teAnsi: return QStringLiteral("Windows-1252");
    case textcodec::TTextEncoding::teOem: return QStringLiteral("code page 850");
    case textcodec::TTextEncoding::teUtf8: return QStringLiteral("UTF-8");
    default: return QStringLiteral("UTF-16");
    }
}

[[noreturn]] void RefuseAppend(const String& FileName, const String& Why)
{
    // Thrown before anything is written, so the file keeps its bytes. Being noreturn lets
    // AppendEncoding end on this call.
    throw EExGridError(QStringLiteral("File %1 not appended to: %2; the file was left as it was").arg(FileName, Why));
}

// The encoding the new lines take after a file of Size bytes whose first
// are Head, in Own, the encoding they tell; Asked where the file's form
// allows it.
textcodec::TTextEncoding AppendEncoding(const String& FileName, Int64 Size, const QByteArray& Head,
                                        textcodec::TTextEncoding Own, textcodec::TTextEncoding Asked)
{
    // A Unicode file keeps its own encoding whatever was asked. UTF-16 is refused at an odd size:
    // for example, 101 bytes ends halfway through a two-byte unit.
    if (IsUnicodeForm(Own)) {
        const bool Wide = Own != textcodec::TTextEncoding::teUtf8;
        if (Wide && Size % 2 != 0)
            RefuseAppend(FileName, QStringLiteral("it ends inside a UTF-16 character"));
        return Own;
    }
    // A code-page file takes an asked code page as it is; its bytes are not checked.
    if (!IsUnicodeForm(Asked))
        return Asked;
    // A code-page file can take UTF-8 only if its start is pure ASCII, because those bytes read
    // the same in UTF-8. An asked UTF-16 is always refused here.
    const bool Ascii = std::all_of(Head.begin(), Head.end(), [](char C) { return uchar(C) < 0x80; });
    if (Ascii && Asked == textcodec::TTextEncoding::teUtf8)
        return Asked;
    RefuseAppend(FileName, QStringLiteral("its text is in %1, not in %2 as asked")
                               .arg(Ascii ? QStringLiteral("ASCII") : EncodingName(Own), EncodingName(Asked)));
}

// CR LF where the text holds one, else LF, else CR; CR LF without a line end.
textcodec::TLineEnd LineEndOf(const String& Text)
{
    // Any CR LF wins: "a\r\nb\nc" gives CRLF. "a\nb" gives LF and "a\rb" gives CR.
    if (Text.contains(QLatin1String("\r\n")) || (!Text.contains(u'\n') && !Text.contains(u'\r')))
        return textcodec::TLineEnd::leCRLF;
    return Text.contains(u'\n') ? textcodec::TLineEnd::leLF : textcodec::TLineEnd::leCR;
}

// How much of a file of Size bytes an append reads at its start and at its
// end: as much as the grid reads of a file, all of one it could read.
qsizetype AppendWindow(Int64 Size)
{
    return qsizetype(std::min<Int64>(Size, MaxFileReadSize));
}

// The file's first bytes, the window and the rest of a UTF-8 character the
// window ends inside, so that it tells the file's encoding as all of it
// would as far as it goes.
QByteArray AppendHead(const platform::TFileAppend& File, Int64 Size)
{
    // When the file is larger than the window, 3 bytes past it are read as well. The loop then
    // keeps UTF-8 continuation bytes (10xxxxxx) up to the end of the character cut at the window's
    // edge, and drops the rest.
    QByteArray Head = File.Read(0, AppendWindow(Size) + (Size > MaxFileReadSize ? 3 : 0));
    qsizetype End = std::min<qsizetype>(Head.size(), MaxFileReadSize);
    while (End < Head.size() && (uchar(Head[End]) & 0xC0) == 0x80)
        ++End;
    Head.truncate(End);
    return Head;
}

} // namespace

TAppendedFile AppendedFile(const String& FileName, bool Append, textcodec::TTextEncoding Encoding, bool WithBom,
                           const std::function<textcodec::TTextEncoding(const QByteArray&)>& Encoding_Of)
{
    TAppendedFile File{Encoding, WithBom};
    // Neither appending nor an existing file means a new file with the asked encoding and BOM, and
    // no Target.
    if (!Append || !FileExists(FileName))
        return File;
    File.Target = std::make_shared<platform::TFileAppend>(FileName);
    // Its encoding by its start and its line end by its end: a file of any
    // size takes appends, as a log that grows by them does.
    const Int64 Size = File.Target->Size();
    // An empty existing file is appended to, but keeps the asked encoding and BOM.
    if (Size == 0)
        return File;
    const QByteArray Head = AppendHead(*File.Target, Size);
    File.Encoding = AppendEncoding(FileName, Size, Head, Encoding_Of(Head), Encoding);
    // The existing file already has its start, so no BOM goes among the appended bytes.
    File.WithBom = false;
    const qsizetype TailSize = AppendWindow(Size);
    // When the whole file fits the window, Head already holds all of it and is decoded again as
    // the tail.
    const QByteArray Tail = TailSize == Size ? Head : File.Target->Read(Size - TailSize, TailSize);
    const String Text = textcodec::DecodeAs(Tail, File.Encoding);
    File.LineEnd = LineEndOf(Text);
    // A last line with no line end makes Continue end it first, so the first new row does not join
    // it.
    File.EndsOpen = !Text.isEmpty() && !Text.endsWith(u'\n') && !Text.endsWith(u'\r');
    return File;
}

void WriteLines(const String& FileName, const QStringList& Lines, textcodec::TTextEncoding Encoding)
{
    // The last argument is false only for teAnsi.
    textcodec::WriteTextLines(FileName, Lines, Encoding, Encoding != textcodec::TTextEncoding::teAnsi);
}

Integer CharCount(QStringView Text)
{
    // Each low surrogate that follows a high surrogate is taken off the count. For example, "a😀"
    // has size 3 and counts 2.
    Integer Count = Integer(Text.size());
    for (qsizetype I = 1; I < Text.size(); ++I)
        if (Text[I].isLowSurrogate() && Text[I - 1].isHighSurrogate())
            --Count;
    return Count;
}

String FirstTextLine(const String& Text)
{
    // The text before the first CR or LF; the whole text when there is none.
    for (qsizetype I = 0; I < Text.size(); ++I)
        if (Text[I] == u'\r' || Text[I] == u'\n')
            return Text.left(I);
    return Text;
}

String WithCRLFBreaks(const String& Text)
{
    String Result;
    qsizetype From = 0;
    bool Changed = false;
    // A CR goes before each bare LF; CR LF pairs and lone CRs stay as they are. From is set to the
    // LF itself, so the next slice carries it. For example, "a\nb\r\nc" becomes "a\r\nb\r\nc".
    for (qsizetype I = Text.indexOf(u'\n'); I >= 0; I = Text.indexOf(u'\n', I + 1)) {
        if (I > 0 && Text[I - 1] == u'\r')
            continue;
        Result += QStringView(Text).sliced(From, I - From);
        Result += u'\r';
        From = I;
        Changed = true;
    }
    // Nothing changed, so the text is returned as it came.
    if (!Changed)
        return Text;
    Result += QStringView(Text).sliced(From);
    return Result;
}

// ---------------------------------------------------------------- the file of an export

namespace {

// Cells an export's warning names; the rest are counted.
constexpr std::size_t NamedUnfaithfulCells = 5;

// "3 cells: [1, 2], [0, 4], [2, 4]", the first few named, the rest counted.
String UnfaithfulCells(const std::vector<std::pair<Integer, Integer>>& Named, Integer Count)
{
    QStringList Cells;
    for (const auto& [Col, Row] : Named)
        Cells << QStringLiteral("[%1, %2]").arg(Col).arg(Row);
    // Count covers every cell found, while Named holds at most NamedUnfaithfulCells of them. For
    // example, 7 found with 5 named ends in " and 2 more".
    String Text = QStringLiteral("%1 %2: %3")
                      .arg(Count)
                      .arg(QLatin1String(Count == 1 ? "cell" : "cells"))
                      .arg(Cells.join(QStringLiteral(", ")));
    if (Count > Integer(Named.size()))
        Text += QStringLiteral(" and %1 more").arg(Count - Integer(Named.size()));
    return Text;
}

String UnfaithfulCellsMessage(textcodec::TTextEncoding Encoding, const std::vector<std::pair<Integer, Integer>>& Named,
                              Integer Count)
{
    return QStringLiteral("Characters outside %1 were written as \"?\" in %2")
        .arg(EncodingName(Encoding), UnfaithfulCells(Named, Count));
}

} // namespace

TGridTextOut::TGridTextOut(TExStringGrid& AGrid, const String& FileName, textcodec::TTextEncoding Encoding,
                           bool WithBom, bool ReadBack)
    : G(AGrid), FFileName(FileName), FEncoding(Encoding), FReadBack(ReadBack && !FileName.isEmpty()),
      FWriter(Encoding, WithBom)
{
}

void TGridTextOut::Continue(const TAppendedFile& Old)
{
    FAppendTo = Old.Target;
    // The new lines take the existing file's line end.
    FWriter.SetLineEnd(Old.LineEnd);
    if (Old.EndsOpen)
        FWriter.EndLine();
}

void TGridTextOut::WriteLines(const QStringList& Lines)
{
    for (const String& Line : Lines)
        FWriter.WriteLine(Line);
}

void TGridTextOut::CheckCell(Integer Col, Integer Row, const String& Text)
{
    if (textcodec::HoldsEveryCharacter(Text, FEncoding))
        return;
    // Only the first cells are kept by position, but the count goes on for all of them.
    if (FUnfaithful.size() < NamedUnfaithfulCells)
        FUnfaithful.emplace_back(Col, Row);
    ++FUnfaithfulCount;
}

void CheckReadBackSize(const String& FileName, Int64 Size)
{
    // MaxFileReadSize >> 20 turns bytes into whole megabytes for the message.
    if (Size > MaxFileReadSize)
        throw EExGridError(QStringLiteral("File %1 not written: it would be larger than %2 MB, more than the grid "
                                          "reads back")
                               .arg(FileName)
                               .arg(MaxFileReadSize >> 20));
}

void RaiseWithReason(const String& Message, const Exception& Failure)
{
    // The writer's words after the file's name: "Cannot create file
    // "<name>". <reason>" or "The file "<name>" was not saved: <reason>".
    const String& Full = Failure.Message();
    const qsizetype Named = Full.indexOf(QLatin1String("\". "));
    const qsizetype Saved = Full.indexOf(QLatin1String("\" was not saved: "));
    // 17 is the length of "\" was not saved: " and 3 that of "\". ". The saved form is tried
    // first, and the whole message is used when neither form is found.
    const String Reason = Saved >= 0 ? Full.mid(Saved + 17) : Named >= 0 ? Full.mid(Named + 3) : Full;
    throw EExGridError(Message + QStringLiteral(". ") + Reason);
}

void TGridTextOut::CheckSize() const
{
    if (FReadBack)
        CheckReadBackSize(FFileName, FWriter.Size());
}

void TGridTextOut::Save(const std::function<void()>& Rows)
{
    // Appending: all rows go into the writer's memory first and are size-checked before and after.
    // Only then, with no unfaithful cell, are the bytes appended in one call, so a refusal leaves
    // the file as it was.
    if (FAppendTo) {
        CheckSize();
        Rows();
        CheckSize();
        // A "?" in place of a character would go among the file's own
        // bytes for good: refused as an encoding the file cannot take is.
        if (FUnfaithfulCount > 0)
            RefuseAppend(FFileName, QStringLiteral("its text is in %1, which cannot hold the characters of %2")
                                        .arg(EncodingName(FEncoding), UnfaithfulCells(FUnfaithful, FUnfaithfulCount)));
        FAppendTo->Append(FWriter.Bytes());
        return;
    }
    // A new file: the rows are written inside SaveToFile, and the size checks run in there too.
    FWriter.SaveToFile(FFileName, [&] {
        CheckSize();
        Rows();
        CheckSize();
    });
    // The warning comes after the file is saved, and only when the hook is set.
    if (FUnfaithfulCount > 0 && G.OnExportWarning)
        G.OnExportWarning(&G, UnfaithfulCellsMessage(FEncoding, FUnfaithful, FUnfaithfulCount));
}

// ---------------------------------------------------------------- the grid's methods

void TExStringGrid::GridChanged()
{
    // A whole-grid change recalculates the footer.
    CalcFooter(-1);
}

void TExStringGrid::SaveToFile(const String& FileName, bool Unicode)
{
    // Each of these methods makes a TGridTextIO for the one call and hands over to it.
    TGridTextIO(*this).SaveToFile(FileName, Unicode);
}

void TExStringGrid::LoadFromFile(const String& FileName)
{
    TGridTextIO(*this).LoadFromFile(FileName);
}

void TExStringGrid::SaveToStream(TStream* Stream)
{
    TGridTextIO(*this).SaveToStream(Stream);
}

void TExStringGrid::LoadFromStream(TStream* Stream)
{
    TGridTextIO(*this).LoadFromStream(Stream);
}

void TExStringGrid::SaveToASCII(const String& FileName, bool Unicode)
{
    TGridTextIO(*this).SaveToASCII(FileName, Unicode, false);
}

void TExStringGrid::AppendToASCII(const String& FileName, bool Unicode)
{
    // The same as SaveToASCII, but with true to append to the file.
    TGridTextIO(*this).SaveToASCII(FileName, Unicode, true);
}

void TExStringGrid::SaveToCSV(const String& FileName, bool Unicode)
{
    TGridTextIO(*this).SaveToCSV(FileName, Unicode, false);
}

void TExStringGrid::AppendToCSV(const String& FileName, bool Unicode)
{
    TGridTextIO(*this).SaveToCSV(FileName, Unicode, true);
}

void TExStringGrid::LoadFromCSV(const String& FileName, Integer MaxRows)
{
    const QByteArray Bytes = ReadFileBytes(FileName);
    // A file that gives no bytes leaves the grid as it was.
    if (!Bytes.isEmpty())
        TGridTextIO(*this).LoadFromCSV(Bytes, false, MaxRows);
}

void TExStringGrid::InsertFromCSV(const String& FileName, Integer MaxRows)
{
    const QByteArray Bytes = ReadFileBytes(FileName);
    // The same read as LoadFromCSV, but with true to insert.
    if (!Bytes.isEmpty())
        TGridTextIO(*this).LoadFromCSV(Bytes, true, MaxRows);
}

void TExStringGrid::LoadFromCSVStream(TStream* AStream, Integer MaxRows)
{
    // The stream is read from its position to its end, and a negative remainder is taken as 0. The
    // buffer is then cut to the bytes the read gave. Unlike the file variant, empty bytes are
    // still handed on.
    QByteArray Bytes(qsizetype(std::max<Int64>(0, AStream->Size() - AStream->Position())), Qt::Uninitialized);
    Bytes.truncate(AStream->Read(Bytes.data(), Integer(Bytes.size())));
    TGridTextIO(*this).LoadFromCSV(Bytes, false, MaxRows);
}

void TExStringGrid::SaveToFixed(const String& FileName, TIntList* Positions)
{
    TGridTextIO(*this).SaveToFixed(FileName, Positions);
}

void TExStringGrid::LoadFromFixed(const String& FileName, TIntList* Positions, bool DoTrim, Integer MaxRows)
{
    TGridTextIO(*this).LoadFromFixed(FileName, Positions, DoTrim, MaxRows);
}

Double TExStringGrid::CellToReal(Integer ACol, Integer ARow)
{
    return TGridTextIO(*this).CellToReal(ACol, ARow);
}
