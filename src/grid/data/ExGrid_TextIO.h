#pragma once
// The grid's text files: the own cell list as a file and as a stream
// (ExGrid_CellList.cpp), aligned text and fixed width
// (ExGrid_AlignedText.cpp) and CSV (ExGrid_CSV.cpp). One object per call;
// the grid's methods hand over to it.
#include "grid/control/ExGrid.h"
#include "platform/TextCodec.h"
#include "rtl/Forms.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Fires the grid's OnFileProgress when the rounded percentage changes.
class TFileProgress {
public:
    explicit TFileProgress(TExStringGrid& AGrid) : FGrid(AGrid) {}
    // Done of Total, as round(Done * 100 / max(1, Total)), halves to even.
    void Report(Integer Done, Integer Total);
    bool Wanted() const { return bool(FGrid.OnFileProgress); }

private:
    TExStringGrid& FGrid;
    Integer FLast = -1;
};

// The hourglass while it lives; the cursor before it afterwards.
class TGridHourGlass {
public:
    TGridHourGlass() : FOld(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~TGridHourGlass() { Screen->SetCursor(FOld); }
    TGridHourGlass(const TGridHourGlass&) = delete;
    TGridHourGlass& operator=(const TGridHourGlass&) = delete;

private:
    TCursor FOld;
};

struct TAppendedFile;

namespace platform {
class TFileAppend;
}

// The file of one export: its bytes, built by one writer; the cells whose
// characters its code page cannot hold, named in OnExportWarning once the
// file is written; and for a file the grid reads back, its reader's limit.
class TGridTextOut {
public:
    // An empty FileName: bytes for a stream, neither saved nor limited.
    TGridTextOut(TExStringGrid& AGrid, const String& FileName, textcodec::TTextEncoding Encoding, bool WithBom,
                 bool ReadBack);

    textcodec::TTextWriter& Writer() { return FWriter; }
    // The file an append adds to, first: the lines after its bytes end as
    // its own do, and Save adds them at its end.
    void Continue(const TAppendedFile& Old);
    void WriteLines(const QStringList& Lines);
    // The save text of the cell (Col, Row), before it is written.
    void CheckCell(Integer Col, Integer Row, const String& Text);
    // EExGridError, before anything is written, once the file is larger
    // than the grid's reader takes (an append's rows: a file added to is
    // no file the grid reads back, a log may grow past it).
    void CheckSize() const;
    // Writes the file, what is in the writer so far and then what Rows
    // writes, as Rows writes it; then tells the warning. An append builds
    // them first and adds them at the file's end; one whose cells its code
    // page cannot hold is refused, the file as it was.
    void Save(const std::function<void()>& Rows);

private:
    TExStringGrid& G;
    String FFileName;
    textcodec::TTextEncoding FEncoding;
    bool FReadBack;
    std::shared_ptr<platform::TFileAppend> FAppendTo;
    textcodec::TTextWriter FWriter;
    std::vector<std::pair<Integer, Integer>> FUnfaithful;
    Integer FUnfaithfulCount = 0;
};

// EExGridError, before the file is written, when Size bytes are more than
// the grid's readers take.
void CheckReadBackSize(const String& FileName, Int64 Size);

// EExGridError Message (such as "Cannot Create file <name>"), then the
// reason the runtime's writer gave in Failure ('Cannot create file
// "<name>". <reason>', or for a file that exists 'The file "<name>" was
// not saved: <reason>. <what to do>.').
[[noreturn]] void RaiseWithReason(const String& Message, const Exception& Failure);

// The characters of a text: a surrogate pair counts as one.
Integer CharCount(QStringView Text);
// The text up to its first line break (CR or LF).
String FirstTextLine(const String& Text);
// A text with each LF that follows no CR made CR LF: a lone LF breaks a
// line as CR LF does.
String WithCRLFBreaks(const String& Text);

class TGridTextIO {
public:
    explicit TGridTextIO(TExStringGrid& AGrid);
    ~TGridTextIO();
    TGridTextIO(const TGridTextIO&) = delete;
    TGridTextIO& operator=(const TGridTextIO&) = delete;

    void SaveToFile(const String& FileName, bool Unicode);
    void LoadFromFile(const String& FileName);
    void SaveToStream(TStream* Stream);
    void LoadFromStream(TStream* Stream);
    void SaveToASCII(const String& FileName, bool Unicode, bool Append);
    void SaveToFixed(const String& FileName, TIntList* Positions);
    void LoadFromFixed(const String& FileName, TIntList* Positions, bool DoTrim, Integer MaxRows);
    Double CellToReal(Integer ACol, Integer ARow);
    void SaveToCSV(const String& FileName, bool Unicode, bool Append);
    // The bytes of a CSV file or stream; an empty Bytes raises "File is empty".
    void LoadFromCSV(const QByteArray& Bytes, bool Insert, Integer MaxRows);

private:
    // The columns an export walks: the savable display columns, and with
    // SaveHiddenCells the hidden ones after them, taken as real columns
    // while ColCount counts them too (ShowAllColumns).
    Integer FirstSaveCol() const { return G.SaveStartCol(); }
    Integer LastSaveCol() const { return FLastSaveCol; }
    Integer SaveRealCol(Integer C) const { return FWidened ? C : G.RealColIndex(C); }
    void ShowAllColumns();
    bool MultiLine() const { return !G.Multilinecells().isEmpty(); }
    // The text's first line, or its longest line with Multilinecells.
    Integer TextWidth(const String& Text) const;
    // Over the rows 0..RowCount - 1 of real column RealCol.
    Integer ColumnTextWidth(Integer RealCol) const;
    void Notify(TGridExportState State, Integer Row) { G.ExportNotification(State, Row); }
    // The end of every import: cells changed, grid changed.
    void ImportDone();
    // RowCount without moving the floating footer's row.
    void SetRowCountInPlace(Integer Value);
    void WriteCellList(TGridTextOut& Out, bool Relative);
    void ApplyCellLine(const String& Line, Integer ColOffset, Integer RowOffset);
    void ApplyWidthLine(const String& Line);
    QStringList ASCIILines(TGridTextOut& Out);
    String CSVField(const String& Text, Char Delimiter) const;
    void WriteCSVRows(TGridTextOut& Out);

    TExStringGrid& G;
    std::unique_ptr<TExStringGrid::TAllColumns> FAllColumns;
    bool FWidened = false;
    Integer FLastSaveCol = 0;
};

// Lines of a text file: kept lines of an existing file for the HTML append,
// then the new ones; written with CR LF as UTF-16LE with its mark, UTF-8 with
// its mark or ANSI.
QStringList ExistingLines(const String& FileName, bool Append);
// The file an append form adds to, open and locked (Target) while the new
// lines are made and added, its bytes kept as they are, and how the new
// lines go after them: in the file's encoding, told by its first bytes,
// with its line end, told by its last (CR LF where they hold one, else LF,
// else CR; CR LF for a file without one), after a line end of their own
// when its last line has none; each read up to 64 MB of a file of any
// size, the whole of a file the grid reads. A file in a Unicode form (by
// its mark, or UTF-8 without one) takes the new lines in that form
// whatever the export asks, a file in a code page in the code page asked; a
// file of ASCII alone is UTF-8 as well. A missing or empty file is written
// as asked, mark included. EExGridError, before anything is written, where
// the file cannot take the lines as asked: a Unicode form asked of a file in
// a code page, or UTF-16 of one in ASCII, and a UTF-16 file that ends inside
// a unit. Encoding_Of tells a file's encoding by its bytes.
struct TAppendedFile {
    textcodec::TTextEncoding Encoding;
    bool WithBom;
    textcodec::TLineEnd LineEnd = textcodec::TLineEnd::leCRLF;
    bool EndsOpen = false;
    // None for a missing file, which is written as a save writes one.
    std::shared_ptr<platform::TFileAppend> Target = {};
};
TAppendedFile AppendedFile(const String& FileName, bool Append, textcodec::TTextEncoding Encoding, bool WithBom,
                           const std::function<textcodec::TTextEncoding(const QByteArray&)>& Encoding_Of);
void WriteLines(const String& FileName, const QStringList& Lines, textcodec::TTextEncoding Encoding);
