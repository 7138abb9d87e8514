#pragma once
// The anchor of the workbook import: libzip and expat reading a package's
// styles, shared texts and first sheet (the parts by their usual names),
// every cell kept in a store of the dimension's size: a number as its
// double, a date (a cell whose style shows one, from 1900-03-01 on) as
// its text "dd/mm/yyyy", a text as a run of one pool of bytes (a shared
// text's cells share the run its item took). No Qt and none of the
// project's code: `WorkbookReadBench.cpp` runs it beside the grid's
// import, `workbook_anchor` (WorkbookAnchor.cpp) as a process of its own.
#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace anchor {

struct TCell {
    enum class TKind : std::uint8_t { ckEmpty, ckNumber, ckText };
    TKind Kind = TKind::ckEmpty;
    double Number = 0;
    // A text's run of the pool.
    std::uint32_t At = 0;
    std::uint32_t Size = 0;
};

struct TBook {
    int Cols = 0;
    std::vector<TCell> Cells;
    std::string Pool;
};

inline const char* LocalOf(const XML_Char* Name)
{
    const char* Local = std::strrchr(Name, '|');
    return Local ? Local + 1 : Name;
}

inline const char* AttributeOf(const XML_Char** Attributes, const char* Name)
{
    for (; *Attributes; Attributes += 2)
        if (std::strcmp(Attributes[0], Name) == 0)
            return Attributes[1];
    return nullptr;
}

// The cell formats of the styles part: which show dates (a built-in date
// format, or a code of days or years).
struct TStyles {
    static void OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes)
    {
        auto& S = *static_cast<TStyles*>(User);
        const char* Local = LocalOf(Name);
        if (std::strcmp(Local, "numFmt") == 0) {
            const char* Id = AttributeOf(Attributes, "numFmtId");
            const char* Code = AttributeOf(Attributes, "formatCode");
            if (Id && Code && std::strpbrk(Code, "dDyY"))
                S.DateFormats.push_back(std::atoi(Id));
        } else if (std::strcmp(Local, "cellXfs") == 0) {
            S.InCellFormats = true;
        } else if (S.InCellFormats && std::strcmp(Local, "xf") == 0) {
            const char* Id = AttributeOf(Attributes, "numFmtId");
            const int Format = Id ? std::atoi(Id) : 0;
            S.IsDate.push_back((Format >= 14 && Format <= 17) || Format == 22 ||
                               std::find(S.DateFormats.begin(), S.DateFormats.end(), Format) != S.DateFormats.end());
        }
    }
    static void OnEnd(void* User, const XML_Char* Name)
    {
        if (std::strcmp(LocalOf(Name), "cellXfs") == 0)
            static_cast<TStyles*>(User)->InCellFormats = false;
    }
    static void OnText(void*, const XML_Char*, int) {}
    std::vector<int> DateFormats;
    std::vector<bool> IsDate;
    bool InCellFormats = false;
};

// Each "si"'s text, its "t" elements joined, as a run of the pool.
struct TSharedTexts {
    static void OnStart(void* User, const XML_Char* Name, const XML_Char**)
    {
        auto& S = *static_cast<TSharedTexts*>(User);
        const char* Local = LocalOf(Name);
        if (std::strcmp(Local, "si") == 0)
            S.Runs.push_back({std::uint32_t(S.Pool->size()), 0});
        S.InText = std::strcmp(Local, "t") == 0 && !S.Runs.empty();
    }
    static void OnEnd(void* User, const XML_Char*) { static_cast<TSharedTexts*>(User)->InText = false; }
    static void OnText(void* User, const XML_Char* Text, int Size)
    {
        auto& S = *static_cast<TSharedTexts*>(User);
        if (!S.InText)
            return;
        S.Pool->append(Text, std::size_t(Size));
        S.Runs.back().second += std::uint32_t(Size);
    }
    std::string* Pool = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Runs;
    bool InText = false;
};

// A day number (days since 1899-12-30) as "dd/mm/yyyy" at the pool's end.
inline void AppendDate(std::string& Pool, long long Days)
{
    using namespace std::chrono;
    const year_month_day Date{sys_days{days{Days - 25569}}};
    const unsigned Day = unsigned(Date.day()), Month = unsigned(Date.month());
    const int Year = int(Date.year());
    const char Text[10] = {char('0' + Day / 10),           char('0' + Day % 10),  '/', char('0' + Month / 10),
                           char('0' + Month % 10),         '/',                   char('0' + Year / 1000 % 10),
                           char('0' + Year / 100 % 10),    char('0' + Year / 10 % 10), char('0' + Year % 10)};
    Pool.append(Text, sizeof Text);
}

// A sheet's cells as expat reports them: the dimension's last corner to
// TStore::Size(Cols, Rows) before the first cell, each cell's place, type,
// whether its style shows a date and its value's text to TStore::KeepCell
// at its end.
template <typename TStore> struct TSheetCells {
    enum class TType { ptNumber, ptShared, ptInline };
    static void OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes)
    {
        auto& S = *static_cast<TStore*>(User);
        const char* Local = LocalOf(Name);
        if (std::strcmp(Local, "c") == 0) {
            S.TakeCell(Attributes);
        } else if (std::strcmp(Local, "v") == 0 || std::strcmp(Local, "t") == 0) {
            S.InValue = true;
        } else if (std::strcmp(Local, "dimension") == 0) {
            const char* Ref = AttributeOf(Attributes, "ref");
            const char* Last = Ref ? std::strchr(Ref, ':') : nullptr;
            int Col = 0, Row = 0;
            if (Last && Address(Last + 1, Col, Row))
                S.Size(Col, Row);
        }
    }
    static void OnEnd(void* User, const XML_Char* Name)
    {
        auto& S = *static_cast<TStore*>(User);
        S.InValue = false;
        if (std::strcmp(LocalOf(Name), "c") == 0)
            S.KeepCell();
    }
    static void OnText(void* User, const XML_Char* Text, int Size)
    {
        auto& S = *static_cast<TStore*>(User);
        if (S.InValue)
            S.Value.append(Text, std::size_t(Size));
    }

    static bool Address(const char* Given, int& Col, int& Row)
    {
        Col = 0;
        for (; *Given >= 'A' && *Given <= 'Z'; ++Given)
            Col = Col * 26 + (*Given - 'A' + 1);
        Row = std::atoi(Given);
        return Col > 0 && Row > 0;
    }
    void TakeCell(const XML_Char** Attributes)
    {
        Value.clear();
        Type = TType::ptNumber;
        Date = false;
        for (; *Attributes; Attributes += 2) {
            const char* Attribute = Attributes[0];
            const char* Given = Attributes[1];
            if (std::strcmp(Attribute, "r") == 0) {
                Address(Given, Col, Row);
            } else if (std::strcmp(Attribute, "t") == 0) {
                Type = std::strcmp(Given, "s") == 0 ? TType::ptShared : TType::ptInline;
            } else if (std::strcmp(Attribute, "s") == 0) {
                const std::size_t Style = std::size_t(std::atoi(Given));
                Date = Style < Styles->IsDate.size() && Styles->IsDate[Style];
            }
        }
    }
    // The cell's index in a store of Cols columns; false outside it.
    bool PlaceIn(int Cols, std::size_t Size, std::size_t& At) const
    {
        At = std::size_t(Row - 1) * std::size_t(Cols) + std::size_t(Col - 1);
        return Row >= 1 && Col >= 1 && Col <= Cols && At < Size;
    }

    const TStyles* Styles = nullptr;
    std::string Value;
    bool InValue = false;
    TType Type = TType::ptNumber;
    bool Date = false;
    int Col = 0;
    int Row = 0;
};

// The sheet's cells into the book's store, at the places their addresses
// name.
struct TSheet : TSheetCells<TSheet> {
    void Size(int Cols, int Rows)
    {
        Book->Cols = Cols;
        Book->Cells.resize(std::size_t(Cols) * std::size_t(Rows));
    }
    void KeepCell()
    {
        std::size_t At = 0;
        if (!PlaceIn(Book->Cols, Book->Cells.size(), At))
            return;
        TCell& Cell = Book->Cells[At];
        std::string& Pool = Book->Pool;
        if (Type == TType::ptShared) {
            const std::size_t Index = std::size_t(std::strtoul(Value.c_str(), nullptr, 10));
            if (Index < Shared->Runs.size())
                Cell = {TCell::TKind::ckText, 0, Shared->Runs[Index].first, Shared->Runs[Index].second};
        } else if (Type == TType::ptInline) {
            Cell = {TCell::TKind::ckText, 0, std::uint32_t(Pool.size()), std::uint32_t(Value.size())};
            Pool += Value;
        } else if (const double Serial = std::strtod(Value.c_str(), nullptr); Date && Serial >= 61) {
            Cell = {TCell::TKind::ckText, 0, std::uint32_t(Pool.size()), 10};
            AppendDate(Pool, (long long)Serial);
        } else {
            Cell = {TCell::TKind::ckNumber, Serial, 0, 0};
        }
    }

    TBook* Book = nullptr;
    const TSharedTexts* Shared = nullptr;
};

// A part fed to expat in libzip's pieces of 64 KB; false when expat
// refuses it.
inline bool ParseWithExpat(zip_file_t* Part, void* User, XML_StartElementHandler Start, XML_EndElementHandler End,
                           XML_CharacterDataHandler Text)
{
    XML_Parser Parser = XML_ParserCreateNS(nullptr, '|');
    XML_SetUserData(Parser, User);
    XML_SetElementHandler(Parser, Start, End);
    XML_SetCharacterDataHandler(Parser, Text);
    bool Parsed = true;
    for (bool Final = false; !Final && Parsed;) {
        constexpr int Piece = 64 * 1024;
        void* Buffer = XML_GetBuffer(Parser, Piece);
        const zip_int64_t Got = zip_fread(Part, Buffer, Piece);
        Final = Got <= 0;
        Parsed = XML_ParseBuffer(Parser, int(std::max<zip_int64_t>(Got, 0)), Final) == XML_STATUS_OK;
    }
    XML_ParserFree(Parser);
    return Parsed;
}

// One part of the package parsed by expat with the handlers of T; false
// when it does not open or parse.
template <typename T> bool ParsePart(zip_t* Zip, const char* Part, T& Handlers)
{
    zip_file_t* File = zip_fopen(Zip, Part, 0);
    const bool Parsed = File && ParseWithExpat(File, &Handlers, T::OnStart, T::OnEnd, T::OnText);
    if (File)
        zip_fclose(File);
    return Parsed;
}

// The whole read; false (the book emptied) when a part does not read.
inline bool ReadBook(const char* FileName, TBook& Book)
{
    Book = TBook();
    int Error = 0;
    zip_t* Zip = zip_open(FileName, ZIP_RDONLY, &Error);
    if (!Zip)
        return false;
    TStyles Styles;
    TSharedTexts Shared;
    Shared.Pool = &Book.Pool;
    TSheet Sheet;
    Sheet.Book = &Book;
    Sheet.Styles = &Styles;
    Sheet.Shared = &Shared;
    const bool Read = ParsePart(Zip, "xl/styles.xml", Styles) && ParsePart(Zip, "xl/sharedStrings.xml", Shared) &&
                      ParsePart(Zip, "xl/worksheets/sheet1.xml", Sheet);
    zip_close(Zip);
    if (!Read)
        Book = TBook();
    return Read;
}

} // namespace anchor
