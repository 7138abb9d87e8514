// Aligned plain text ("ASCII"), fixed-width columns and the number in a
// cell.
#include "grid/data/ExGrid_TextIO.h"

#include "grid/base/ExUtil.h"
#include "rtl/Controls.h"
#include "rtl/Forms.h"

#include <algorithm>
#include <charconv>

namespace {

// Widths count characters, a surrogate pair as one.
String PadToWidth(const String& Text, Integer Width)
{
    // Text that already reaches Width is returned unchanged; "ab" at width 5 becomes "ab" followed
    // by three blanks.
    const Integer Count = CharCount(Text);
    return Count >= Width ? Text : Text + String(Width - Count, u' ');
}

String AlignAsciiText(const String& Text, Integer Width, TAlignment Alignment)
{
    // Left-justified text comes back as it is. Centring adds a blank on each side per two missing
    // characters, so an odd gap gives one extra: "ab" at width 5 becomes 6 characters wide.
    String Aligned = Text;
    const Integer Count = CharCount(Text);
    if (Alignment == taRightJustify && Count < Width)
        Aligned = String(Width - Count, u' ') + Aligned;
    if (Alignment == taCenter)
        for (Integer Length = Count; Length < Width; Length += 2)
            Aligned = QLatin1Char(' ') + Aligned + QLatin1Char(' ');
    return Aligned;
}

// The first Width characters of Text.
String LeftChars(const String& Text, Integer Width)
{
    qsizetype End = 0;
    for (Integer Taken = 0; Taken < Width && End < Text.size(); ++Taken)
        End += Text[End].isHighSurrogate() && End + 1 < Text.size() && Text[End + 1].isLowSurrogate() ? 2 : 1;
    return Text.left(End);
}

// Padded with blanks to Width, or cut to it.
String FitToFixedWidth(const String& Text, Integer Width)
{
    // Only the first Width characters are kept when the text reaches Width, so a cell never runs
    // into the next field.
    return CharCount(Text) >= Width ? LeftChars(Text, Width) : PadToWidth(Text, Width);
}

// The 1-based position at which a plain number text stops being a number
// (optional sign, digits with one optional point, an optional exponent with
// digits), its length + 1 when it ends too early; 0 when all of it is one.
Integer BadRealPosition(const String& Plain)
{
    qsizetype I = 0;
    const qsizetype N = Plain.size();
    auto Digits = [&] {
        const qsizetype From = I;
        while (I < N && Plain[I].isDigit())
            ++I;
        return I - From;
    };
    // Traced examples: "12.5e" stops after the e with no exponent digits and returns 6 (length +
    // 1); "1x" returns 2; "" and "." have no mantissa digits and return 1 and 2.
    if (I < N && (Plain[I] == u'-' || Plain[I] == u'+'))
        ++I;
    qsizetype Mantissa = Digits();
    if (I < N && Plain[I] == u'.') {
        ++I;
        Mantissa += Digits();
    }
    if (Mantissa == 0)
        return Integer(I + 1);
    if (I < N && (Plain[I] == u'e' || Plain[I] == u'E')) {
        ++I;
        if (I < N && (Plain[I] == u'-' || Plain[I] == u'+'))
            ++I;
        if (Digits() == 0)
            return Integer(I + 1);
    }
    return I == N ? 0 : Integer(I + 1);
}

} // namespace

// ---------------------------------------------------------------- aligned text

QStringList TGridTextIO::ASCIILines(TGridTextOut& Out)
{
    const Integer FirstCol = G.SaveStartCol(), FirstRow = G.SaveStartRow();
    // The column widths are measured once, before any row is written.
    std::vector<Integer> Widths;
    for (Integer C = FirstCol; C < G.ColCount(); ++C)
        Widths.push_back(ColumnTextWidth(SaveRealCol(C)));
    QStringList Lines;
    Notify(esExportStart, FirstRow);
    for (Integer R = FirstRow; R < G.RowCount(); ++R) {
        Notify(esExportNextRow, R);
        String Main;
        QStringList More;
        for (Integer C = FirstCol; C < G.ColCount(); ++C) {
            const Integer RealCol = SaveRealCol(C), Width = Widths[std::size_t(C - FirstCol)];
            const TAlignment Alignment = G.GetCellAlignment(RealCol, R).first;
            const String Text = G.GetSaveCell(RealCol, R);
            Out.CheckCell(C, R, Text);
            QStringList Parts = MultiLine() ? textcodec::SplitTextLines(Text) : QStringList{FirstTextLine(Text)};
            if (Parts.isEmpty())
                Parts << String();
            // Continuation line L goes into More[L-1], padded to where this column starts in Main.
            // A second line in the third column therefore lines up under that column.
            for (qsizetype L = 1; L < Parts.size(); ++L) {
                if (More.size() < L)
                    More << String();
                More[L - 1] = PadToWidth(More[L - 1], CharCount(Main)) + AlignAsciiText(Parts[L], Width, Alignment);
            }
            const String Piece = AlignAsciiText(Parts[0], Width, Alignment);
            // A piece wider than its column is appended with no trailing blank; any other piece is
            // padded to Width + 1, which leaves one blank as a separator.
            Main += CharCount(Piece) > Width ? Piece : PadToWidth(Piece, Width + 1);
        }
        // Each row's first line is followed by its continuation lines.
        Lines << Main << More;
    }
    Notify(esExportDone, -1);
    return Lines;
}

void TGridTextIO::SaveToASCII(const String& FileName, bool Unicode, bool Append)
{
    TGridHourGlass HourGlass;
    // When appending, the encoding and byte-order mark found in the existing file are kept.
    const TAppendedFile Old =
        AppendedFile(FileName, Append, Unicode ? textcodec::TTextEncoding::teUtf16LE : textcodec::TTextEncoding::teAnsi,
                     Unicode, textcodec::DetectEncoding);
    TGridTextOut Out(G, FileName, Old.Encoding, Old.WithBom, false);
    Out.Continue(Old);
    ShowAllColumns();
    Out.Save([&] { Out.WriteLines(ASCIILines(Out)); });
}

// ---------------------------------------------------------------- fixed width

void TGridTextIO::SaveToFixed(const String& FileName, TIntList* Positions)
{
    ShowAllColumns();
    const Integer FirstCol = FirstSaveCol(), LastCol = LastSaveCol();
    // Positions that are already given are kept; each missing column gets its text width plus one.
    for (Integer C = FirstCol + Positions->Count(); C <= LastCol; ++C)
        Positions->Add(1 + ColumnTextWidth(SaveRealCol(C)));
    TGridTextOut Out(G, FileName, textcodec::TTextEncoding::teAnsi, false, true);
    const auto Rows = [&] {
        Notify(esExportStart, G.SaveStartRow());
        for (Integer R = G.SaveStartRow(); R <= G.SaveEndRow(); ++R) {
            Notify(esExportNextRow, R);
            String Line;
            for (Integer C = FirstCol; C <= LastCol; ++C) {
                const String Text = G.GetSaveCell(SaveRealCol(C), R);
                Out.CheckCell(C, R, Text);
                // Only a cell's first text line is written; it is padded or cut to that column's
                // entry in Positions.
                Line += FitToFixedWidth(FirstTextLine(Text), Positions->Items(C - FirstCol));
            }
            Out.Writer().WriteLine(Line);
            Out.CheckSize();
        }
        Notify(esExportDone, -1);
    };
    try {
        Out.Save(Rows);
    } catch (const EFCreateError& E) {
        // A failure to create the file is raised again with the file's name.
        RaiseWithReason(QStringLiteral("Cannot Create file ") + FileName, E);
    }
}

void TGridTextIO::LoadFromFixed(const String& FileName, TIntList* Positions, bool DoTrim, Integer MaxRows)
{
    QStringList Lines;
    try {
        Lines = textcodec::ReadDetectedTextLines(FileName);
    } catch (const EFOpenError& E) {
        const String NotFound = QStringLiteral("File ") + FileName + QStringLiteral(" not found");
        // A FIFO, a folder or an oversized file is there: its refusal says why.
        if (FileExists(FileName) || DirectoryExists(FileName))
            RaiseWithReason(NotFound, E);
        throw EExGridError(NotFound);
    }
    std::vector<Integer> Starts;
    for (Integer I = 0; I < Positions->Count(); ++I)
        Starts.push_back(Positions->Items(I));
    // The sorted positions mark where the fields start: N positions give N - 1 fields, each
    // running to the next start. Positions 1, 6, 10 give fields of length 5 and 4.
    std::sort(Starts.begin(), Starts.end());
    const Integer Fields = Integer(Starts.size()) - 1;
    // With fewer than two positions, no column is set and no line is read, but ImportDone still
    // runs.
    if (Fields > 0)
        G.SetColCount(G.FixedCols() + Fields);
    Integer Row = G.SaveStartRow();
    for (qsizetype I = 0; I < Lines.size() && Fields > 0; ++I) {
        // Rows are added one at a time as the lines need them.
        if (Row >= G.RowCount())
            G.SetRowCount(Row + 1);
        for (Integer K = 0; K < Fields; ++K) {
            const String Field = Copy(Lines[I], Starts[std::size_t(K)], Starts[std::size_t(K) + 1] - Starts[std::size_t(K)]);
            G.PutLoadCell(G.SaveStartCol() + K, Row, DoTrim ? Field.trimmed() : Field);
        }
        ++Row;
        // MaxRows counts lines read; zero or a negative value means no limit.
        if (MaxRows > 0 && I + 1 >= MaxRows)
            break;
    }
    ImportDone();
}

// ---------------------------------------------------------------- numbers

Double TGridTextIO::CellToReal(Integer ACol, Integer ARow)
{
    const String Text = G.Cells(ACol, ARow);
    // An empty cell reads as 0 without raising an error.
    if (Text.isEmpty())
        return 0;
    const String Plain = PlainNumberText(Text.trimmed());
    // The reported position refers to the trimmed plain text, not to the cell as stored.
    if (const Integer Bad = BadRealPosition(Plain))
        throw EExGridError(QStringLiteral("Error at position: %1 in Cell [%2, %3].").arg(Bad).arg(ACol).arg(ARow));
    QByteArray Latin;
    // A leading '+' is dropped before the parse. Each digit, including a non-ASCII digit that
    // isDigit accepts, is mapped through digitValue to its ASCII form.
    for (const QChar C : Plain.startsWith(u'+') ? Plain.mid(1) : Plain)
        Latin += C.isDigit() ? char('0' + C.digitValue()) : char(C.toLatin1());
    Double Value = 0;
    std::from_chars(Latin.constData(), Latin.constData() + Latin.size(), Value);
    return Value;
}
