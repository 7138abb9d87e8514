#pragma once
// What the grid benchmarks share: a headless application for the widgets,
// the cell texts made before any timing, a grid of them on a form of its
// own, the same texts as a peer's model items, the heap in use and the
// resident memory a piece of work needs beyond what it keeps.
#include "rtl/Forms.h"
#include "rtl/System.h"

#include <QApplication>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <functional>
#include <memory>
#include <vector>

namespace bench {

// What FreeAll frees, newest first: the objects of Once, then the
// application. The benchmarks' main frees them before the program ends,
// while Qt's own process-wide objects still exist (freed at exit, a
// widget or the application would outlive some of them).
inline std::vector<std::function<void()>>& Owned()
{
    static std::vector<std::function<void()>> Frees;
    return Frees;
}

inline void FreeAll()
{
    auto& Frees = Owned();
    while (!Frees.empty()) {
        const std::function<void()> Free = std::move(Frees.back());
        Frees.pop_back();
        Free();
    }
}

// The widgets need an application; the benchmarks run headless.
inline void EnsureApplication()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "cfg_bench";
    static char* Argv[] = {Name, nullptr};
    auto* App = new QApplication(Argc, Argv);
    Owned().push_back([App] { delete App; });
}

// The base of a peer that holds Qt's widgets as members: the application is
// made before them, also when a benchmark of that peer runs alone.
struct TApplicationFirst {
    TApplicationFirst() { EnsureApplication(); }
};

// One object of T for the whole run, made with Args on first use (outside
// any timing when a benchmark asks for it before its loop).
template <class T, class... TArgs>
T& Once(TArgs&&... Args)
{
    static T* const Instance = [&] {
        auto Made = std::make_unique<T>(std::forward<TArgs>(Args)...);
        T* Kept = Made.get();
        Owned().push_back([Kept] { delete Kept; });
        Made.release();
        return Kept;
    }();
    return *Instance;
}

// A fixed size of a case's work: Full, or Small where the build is run once
// as a check (the sanitized test configuration), so that every case takes
// its paths in seconds.
constexpr Integer FixedSize(Integer Full, Integer Small)
{
#ifdef CFG_BENCH_SMOKE
    (void)Full;
    return Small;
#else
    (void)Small;
    return Full;
#endif
}

constexpr Integer GridCols = 10;
constexpr Integer GridRows = FixedSize(100000, 5000);
constexpr Integer LargeRows = 1000000;

// The cases of LargeRows take minutes and gigabytes: they are registered
// only when CFG_BENCH_LARGE is set to something other than 0.
inline bool LargeRunsWanted()
{
    const char* Value = std::getenv("CFG_BENCH_LARGE");
    return Value != nullptr && *Value != '\0' && std::strcmp(Value, "0") != 0;
}

// 10,000 and 100,000 rows, and LargeRows where large runs are wanted.
inline void RowSizes(benchmark::internal::Benchmark* Case)
{
    Case->Arg(10000)->Arg(GridRows);
    if (LargeRunsWanted())
        Case->Arg(LargeRows);
}

// What the benchmark objects of LargeRows hang on: one at a time, the one
// before freed when another kind is asked for, the last freed before the
// application.
struct TLargeHeld {
    const void* Kind = nullptr;
    std::shared_ptr<void> Object;
};

inline TLargeHeld& LargeHeld()
{
    static TLargeHeld* const Held = [] {
        EnsureApplication();
        auto* Made = new TLargeHeld;
        Owned().push_back([Made] { delete Made; });
        return Made;
    }();
    return *Held;
}

template <class T>
T& OnceLarge()
{
    static const char Kind = 0;
    TLargeHeld& Held = LargeHeld();
    if (Held.Kind != &Kind) {
        Held.Object.reset();
        Held.Kind = nullptr;
        Held.Object = std::make_shared<T>(LargeRows);
        Held.Kind = &Kind;
    }
    return *static_cast<T*>(Held.Object.get());
}

// A T of Rows rows for the rest of the run, freed by FreeAll before the
// application (a widget freed by the exit handlers after it crashed).
template <class T>
T& KeptOfSize(Integer Rows)
{
    EnsureApplication();
    auto* Made = new T(Rows);
    Owned().push_back([Made] { delete Made; });
    return *Made;
}

// One object of T for each size, made with its rows on first use; the one
// of LargeRows is held as OnceLarge holds it.
template <class T>
T& OnceOfSize(Integer Rows)
{
    switch (Rows) {
    case 1000: { static T& Small = KeptOfSize<T>(1000); return Small; }
    case 10000: { static T& Medium = KeptOfSize<T>(10000); return Medium; }
    case GridRows: { static T& Large = KeptOfSize<T>(GridRows); return Large; }
    case LargeRows: return OnceLarge<T>();
    default: throw std::invalid_argument("no benchmark object of that size");
    }
}

// "R12345C6" for every cell of Rows x GridCols (at least GridRows rows),
// row by row. The first GridRows rows are made once, as every run needs
// them; the rows beyond are made only when a large case asks, after them.
inline const std::vector<String>& GridTexts(Integer Rows = GridRows)
{
    static std::vector<String> T;
    // One allocation a text and no temporaries, so that no heap holes are
    // left for the timed code to run into.
    const auto Append = [](Integer To) {
        T.reserve(std::size_t(To * GridCols));
        char Buffer[32];
        for (Integer R = Integer(T.size()) / GridCols + 1; R <= To; ++R) {
            for (Integer C = 0; C < GridCols; ++C) {
                const int Length = std::snprintf(Buffer, sizeof Buffer, "R%dC%d", R, C);
                T.push_back(QString::fromLatin1(Buffer, Length));
            }
        }
    };
    if (T.empty())
        Append(GridRows);
    if (Integer(T.size()) < Rows * GridCols)
        Append(Rows);
    return T;
}

// A cell of the texts made so far (GridTexts(Rows) first for rows beyond
// GridRows). The vector is the same one however far it has grown.
inline const String& GridText(Integer C, Integer R)
{
    static const std::vector<String>& T = GridTexts();
    return T[std::size_t(R * GridCols + C)];
}

// A grid of GridCols columns on an 800 x 600 form of its own, shown only by
// a benchmark that paints: FixedRows fixed rows, left to the caller, above
// DataRows rows for the texts, text row R in grid row FixedRows + R. The
// texts are made first; the rows get them from Fill, which a benchmark that
// measures filling calls in its loop.
template <class TGrid>
struct TTextGrid {
    TTextGrid(Integer DataRows, Integer AFixedRows) : FixedRows(AFixedRows)
    {
        EnsureApplication();
        GridTexts(DataRows);
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(800);
        Form->SetClientHeight(600);
        Grid = new TGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetColCount(GridCols);
        Grid->SetRowCount(FixedRows + DataRows);
        Grid->SetFixedRows(FixedRows);
    }

    // Text rows From..To - 1 into their grid rows, the grid grown to hold
    // them.
    void Fill(Integer From, Integer To)
    {
        if (Grid->RowCount() < FixedRows + To)
            Grid->SetRowCount(FixedRows + To);
        for (Integer R = From; R < To; ++R)
            for (Integer C = 0; C < GridCols; ++C)
                Grid->SetCells(C, FixedRows + R, GridText(C, R));
    }

    std::unique_ptr<TForm> Form;
    TGrid* Grid = nullptr;
    Integer FixedRows;
};

// The items of text row R, for a model's insertRow or appendRow.
inline QList<QStandardItem*> ModelRow(Integer R)
{
    QList<QStandardItem*> Items;
    Items.reserve(GridCols);
    for (Integer C = 0; C < GridCols; ++C)
        Items.append(new QStandardItem(GridText(C, R)));
    return Items;
}

// Text rows 0..Rows - 1 into a model of at least Rows x GridCols.
inline void FillModel(QStandardItemModel& Model, Integer Rows)
{
    for (Integer R = 0; R < Rows; ++R)
        for (Integer C = 0; C < GridCols; ++C)
            Model.setItem(R, C, new QStandardItem(GridText(C, R)));
}

// Bytes of the heap in use (glibc).
inline std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// The resident size of this process and its peak, in kilobytes, from one
// reading of /proc/self/status (the kernel makes the file at once); -1
// each where they cannot be read.
struct TResident {
    long long Now = -1;
    long long Peak = -1;
};

inline TResident ReadResident()
{
    TResident Resident;
    std::FILE* Status = std::fopen("/proc/self/status", "r");
    if (!Status)
        return Resident;
    char Line[256];
    while (std::fgets(Line, sizeof Line, Status)) {
        std::sscanf(Line, "VmRSS: %lld", &Resident.Now);
        std::sscanf(Line, "VmHWM: %lld", &Resident.Peak);
    }
    std::fclose(Status);
    return Resident;
}

// What Run needs, in bytes: at its peak beyond the resident size before
// it (Peak), and beyond what it leaves resident (BeyondKept), the free heap
// given back to the system before and after. One reading gives the size
// after and the peak, and the kernel gives no peak below the size read
// with it, so BeyondKept cannot be negative, as a figure that set heap
// bytes against resident pages could. -1 each where the peak cannot be
// reset or read.
struct TResidentUse {
    double Peak = -1;
    double BeyondKept = -1;
};

inline TResidentUse ResidentUseOf(const std::function<void()>& Run)
{
    malloc_trim(0);
    const TResident Before = ReadResident();
    std::FILE* Reset = std::fopen("/proc/self/clear_refs", "w");
    if (!Reset || Before.Now < 0)
        return {};
    const bool Written = std::fputs("5", Reset) >= 0;
    if (std::fclose(Reset) != 0 || !Written)
        return {};
    Run();
    malloc_trim(0);
    const TResident After = ReadResident();
    if (After.Now < 0 || After.Peak < 0)
        return {};
    return {double(After.Peak - Before.Now) * 1024, double(After.Peak - After.Now) * 1024};
}

// What Run needs beyond what it leaves resident (ResidentUseOf).
inline double ResidentBeyondKept(const std::function<void()>& Run)
{
    return ResidentUseOf(Run).BeyondKept;
}

} // namespace bench
