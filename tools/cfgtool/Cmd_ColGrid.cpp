// cfgtool colgrid SPEC [--load-stream FILE] [--load-positions INI SECTION]
//   [--move FROM TO]... [--save-stream FILE] [--save-positions INI SECTION] [--dump]
// A column grid (its defaults, 5 columns) on an offscreen form is loaded
// from SPEC, then the options run in that fixed order, the moves in the
// order given. SPEC is a UTF-8 file ("-" for none) of "Key=Value" lines:
// ColCount, FixedRows, FixedCols and "<item>.<Property>" (dotted for fonts
// and pens; "<item>.ComboItems.Add" and "<item>.Filter.Add" append a line).
// Exit code 1 when a step failed ("error: <message>"; the later steps still
// run), 2 for wrong arguments or a bad SPEC line, before anything runs.
#include "Command.h"
#include "TextLines.h"

#include "grid/control/ExCGrid.h"
#include "rtl/Forms.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Holds an INI file and a section name. Both are taken from the two values after --load-positions
// or --save-positions, and are passed to LoadColumnPositions or SaveColumnPositions unchanged.
struct TSection {
    QString File;
    QString Name;
};

// The parsed command line. Each optional field is an option that may be given only once. Moves
// keeps every --move pair in the order given. The order in which the steps run is set by Steps,
// not by where the options stand on the command line.
struct TColGridArgs {
    QString Spec;
    std::optional<QString> LoadStream;
    std::optional<TSection> LoadPositions;
    std::vector<std::pair<Integer, Integer>> Moves;
    std::optional<QString> SaveStream;
    std::optional<TSection> SavePositions;
    bool Dump = false;
};

// A bad SPEC line.
struct TSpecError {
    QString Message;
};

// A bad command line, printed before the usage line (none when empty).
struct TUsageError {
    // ParseArgs leaves this empty when SPEC is missing or the first argument is an option.
    // RunColGrid then prints only the usage line.
    QString Message;
};

// A grid that can be marked as loading, as a window description's reader does.
class TSpecGrid : public TExColumnGrid {
public:
    using TExColumnGrid::TExColumnGrid;
    // Marks the grid as loading so that the SPEC values are applied as a reader would apply them.
    // RunColGrid ends this with Loaded() after ApplySpec.
    void BeginLoading() { Loading(); }
};

QString TakeValue(const QStringList& Args, qsizetype& I)
{
    if (I + 1 >= Args.size())
        throw TUsageError{QStringLiteral("%1 needs a value").arg(Args[I])};
    return Args[++I];
}

// Only checks that the value is an integer, so "--move 2 x" throws "\"x\" is no column index".
// Negative or too large indexes are not refused here.
Integer TakeIndex(const QStringList& Args, qsizetype& I)
{
    const QString Text = TakeValue(Args, I);
    bool Ok = false;
    const Integer Value = Text.toInt(&Ok);
    if (!Ok)
        throw TUsageError{QStringLiteral("\"%1\" is no column index").arg(Text)};
    return Value;
}

// The second time an option is given, this throws, for example "--load-stream given twice".
template <typename T>
void SetOnce(std::optional<T>& Target, T Value, const QString& Option)
{
    if (Target)
        throw TUsageError{QStringLiteral("%1 given twice").arg(Option)};
    Target = std::move(Value);
}

// The first argument must be SPEC. After it, options may come in any order, and each option
// consumes its values through TakeValue or TakeIndex.
TColGridArgs ParseArgs(const QStringList& Args)
{
    if (Args.isEmpty() || Args[0].startsWith(QStringLiteral("--")))
        throw TUsageError{};
    TColGridArgs Result;
    Result.Spec = Args[0];
    for (qsizetype I = 1; I < Args.size(); ++I) {
        const QString& Option = Args[I];
        if (Option == u"--load-stream") {
            SetOnce(Result.LoadStream, TakeValue(Args, I), Option);
        } else if (Option == u"--save-stream") {
            SetOnce(Result.SaveStream, TakeValue(Args, I), Option);
        } else if (Option == u"--load-positions" || Option == u"--save-positions") {
            TSection Section;
            Section.File = TakeValue(Args, I);
            Section.Name = TakeValue(Args, I);
            // Both values are read before SetOnce, so a repeated option reports "given twice"
            // instead of a missing value.
            SetOnce(Option == u"--load-positions" ? Result.LoadPositions : Result.SavePositions, Section, Option);
        } else if (Option == u"--move") {
            // From is read in its own statement because the order in which function arguments are
            // evaluated is unspecified. This keeps FROM before TO.
            const Integer From = TakeIndex(Args, I);
            Result.Moves.emplace_back(From, TakeIndex(Args, I));
        } else if (Option == u"--dump" && !Result.Dump) {
            Result.Dump = true;
        } else {
            throw TUsageError{QStringLiteral("unknown or repeated option \"%1\"").arg(Option)};
        }
    }
    return Result;
}

// ---------------------------------------------------------------- SPEC

Integer SpecInteger(const QString& Value)
{
    // ApplySpec trims only the key, so spaces around a number are removed here.
    return StrToInt(Value.trimmed());
}

// The part before the dot must be an integer in 0..Count-1. With 5 items, the key "5.Title" is
// refused as "no column item \"5\"".
TGridColumnItem* SpecItem(TExColumnGrid& Grid, const QString& Index)
{
    bool Ok = false;
    const int I = Index.toInt(&Ok);
    if (!Ok || I < 0 || I >= Grid.Columns()->Count())
        throw Exception(QStringLiteral("no column item \"%1\"").arg(Index));
    return Grid.Columns()->Items(I);
}

// The three grid-wide keys are checked first. Any other key is split at its first dot, so
// "2.Font.Size" becomes item "2" and property "Font.Size". Dot <= 0 refuses keys with no dot or a
// leading dot.
void ApplySpecValue(TExColumnGrid& Grid, const QString& Key, const QString& Value)
{
    if (Key == u"ColCount")
        return Grid.SetColCount(SpecInteger(Value));
    if (Key == u"FixedRows")
        return Grid.SetFixedRows(SpecInteger(Value));
    if (Key == u"FixedCols")
        return Grid.SetFixedCols(SpecInteger(Value));
    const qsizetype Dot = Key.indexOf(u'.');
    if (Dot <= 0)
        throw Exception(QStringLiteral("unknown key \"%1\"").arg(Key));
    TGridColumnItem* Item = SpecItem(Grid, Key.left(Dot));
    const QString Property = Key.mid(Dot + 1);
    // Each matching line appends one entry, so repeated lines build up the list in SPEC order.
    if (Property == u"ComboItems.Add")
        Item->ComboItems()->Add(Value);
    else if (Property == u"Filter.Add")
        Item->Filter()->Add(Value);
    else
        SetColumnItemPropertyText(Item, Property, Value);
}

// "-" gives no lines. A read failure becomes TSpecError, so it exits with code 2 before any step
// runs, not as a failed step.
QStringList SpecLines(const QString& Spec)
{
    if (Spec == u"-")
        return {};
    try {
        return QString::fromUtf8(ReadFileBytes(Spec)).split(u'\n');
    } catch (const Exception& E) {
        throw TSpecError{E.Message()};
    }
}

void ApplySpec(TExColumnGrid& Grid, const QString& Spec)
{
    const QStringList Lines = SpecLines(Spec);
    for (qsizetype N = 0; N < Lines.size(); ++N) {
        QString Line = Lines[N];
        if (Line.endsWith(u'\r'))
            Line.chop(1);
        if (Line.trimmed().isEmpty() || Line.startsWith(u'#'))
            continue;
        const qsizetype Equals = Line.indexOf(u'=');
        try {
            if (Equals < 0)
                throw Exception(QStringLiteral("no \"=\""));
            // The value is unescaped but not trimmed, so leading and trailing spaces stay part of
            // text properties.
            ApplySpecValue(Grid, Line.left(Equals).trimmed(), cfgtool::UnescapeText(Line.mid(Equals + 1)));
        } catch (const Exception& E) {
            throw TSpecError{QStringLiteral("SPEC line %1: %2").arg(N + 1).arg(E.Message())};
        }
    }
}

// ---------------------------------------------------------------- steps

void LoadStream(TExColumnGrid& Grid, const QString& File)
{
    const QByteArray Bytes = ReadFileBytes(File);
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    // Writing leaves the position at the end of the stream. Rewinding to 0 lets the load read from
    // the first byte.
    Stream.SetPosition(0);
    try {
        Grid.LoadColumnsFromStream(&Stream);
    } catch (const EReadError& E) {
        // The file name is put in front of the reader's message, so the error shows which file
        // failed.
        throw EReadError(QStringLiteral("%1: %2").arg(File, E.Message()));
    }
}

void SaveStream(TExColumnGrid& Grid, const QString& File)
{
    TMemoryStream Stream;
    Grid.SaveColumnsToStream(&Stream);
    // The whole memory stream, from byte 0 to Size, is written in one call.
    WriteFileAtomically(File, QByteArrayView(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size())));
}

// Prints four lines: ColCount, the item Count, the row 0 cells across AllColCount joined by tabs,
// and each item's DefIdx joined by commas.
void Dump(TExColumnGrid& Grid)
{
    QStringList Row0;
    for (Integer C = 0; C < Grid.AllColCount(); ++C)
        Row0.append(Grid.Cells(C, 0));
    QStringList DefIdx;
    for (int I = 0; I < Grid.Columns()->Count(); ++I)
        DefIdx.append(QString::number(Grid.Columns()->Items(I)->DefIdx()));
    cfgtool::Out(QStringLiteral("ColCount=%1").arg(Grid.ColCount()));
    cfgtool::Out(QStringLiteral("Count=%1").arg(Grid.Columns()->Count()));
    cfgtool::Out(QStringLiteral("Row0=") + Row0.join(u'\t'));
    cfgtool::Out(QStringLiteral("DefIdx=") + DefIdx.join(u','));
}

// The steps in their fixed order; a failed one is reported and the next runs.
std::vector<std::function<void()>> Steps(TExColumnGrid& Grid, const TColGridArgs& A)
{
    // Every lambda copies its values and holds Grid by reference. RunColGrid keeps the grid alive
    // while the steps run. Order: load stream, load positions, moves, save stream, save positions,
    // dump.
    std::vector<std::function<void()>> Result;
    if (A.LoadStream)
        Result.push_back([&Grid, File = *A.LoadStream] { LoadStream(Grid, File); });
    if (A.LoadPositions)
        Result.push_back([&Grid, S = *A.LoadPositions] { Grid.LoadColumnPositions(S.File, S.Name); });
    for (const auto& [From, To] : A.Moves)
        Result.push_back([&Grid, From = From, To = To] { Grid.MoveColumn(From, To); });
    if (A.SaveStream)
        Result.push_back([&Grid, File = *A.SaveStream] { SaveStream(Grid, File); });
    if (A.SavePositions)
        Result.push_back([&Grid, S = *A.SavePositions] { Grid.SaveColumnPositions(S.File, S.Name); });
    if (A.Dump)
        Result.push_back([&Grid] { Dump(Grid); });
    return Result;
}

// Parsing and the SPEC run inside one try block, so argument and SPEC errors exit with code 2
// before any step. Each step has its own try, so a failure prints its error, sets the result to 1,
// and lets the later steps run.
int RunColGrid(const QStringList& Args)
{
    TForm Form(nullptr);
    auto* Grid = new TSpecGrid(&Form);
    Grid->SetParent(&Form);
    std::vector<std::function<void()>> Run;
    try {
        const TColGridArgs A = ParseArgs(Args);
        Grid->BeginLoading();
        ApplySpec(*Grid, A.Spec);
        // Ends the loading state begun by BeginLoading, once every SPEC line has been applied.
        Grid->Loaded();
        Run = Steps(*Grid, A);
    } catch (const TUsageError& E) {
        if (!E.Message.isEmpty())
            cfgtool::Err(QStringLiteral("error: ") + E.Message);
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("colgrid")));
        return 2;
    } catch (const TSpecError& E) {
        cfgtool::Err(QStringLiteral("error: ") + E.Message);
        return 2;
    }
    int Result = 0;
    for (const std::function<void()>& Step : Run) {
        try {
            Step();
        } catch (const Exception& E) {
            cfgtool::Err(QStringLiteral("error: ") + E.Message());
            Result = 1;
        }
    }
    return Result;
}

const cfgtool::CfgCommand ColGridCommand("colgrid", "SPEC [--load-stream FILE] [--load-positions INI SECTION] [--move FROM TO]... [--save-stream FILE] [--save-positions INI SECTION] [--dump]",
    "loads, moves and saves the columns of a column grid and prints its items", RunColGrid);

} // namespace
