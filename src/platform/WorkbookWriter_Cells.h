#pragma once
// A worksheet's cells edited in its part's text, without a tree of it: the
// rows written from A1 into the cells the reader reads at their places, a
// shared formula whose first cell is written carried to the next, and the
// stored results that go stripped. Everything else of the part stays as
// its bytes were.
#include "platform/WorkbookCells.h"
#include "platform/WorkbookWriter.h"

#include <functional>

namespace platform {

struct TSheetEdit {
    // The sheet's name, for the words of a refusal.
    String SheetName;
    // The rows written from A1; null for a sheet whose results alone go.
    const TTextRows* Rows = nullptr;
    // Whether the stored result of a formula at the place goes, and
    // whether a cell of an array or a data table whose results go stands
    // there (places as the reader finds them).
    std::function<bool(int Col, int Row)> DropsResult;
    std::function<bool(int Col, int Row)> InDroppedRange;
    // What a cell's style ("s") shows, by the package's styles.
    std::function<TFormatShows(int Style)> Shows;
    // Raises for a write the sheet cannot take, naming why.
    std::function<void(const String& Reason)> Fail;
};

// The part's text (UTF-8, as ReadPartText gives it) edited, handed to Out
// in order, in pieces that split no character, so that it is never held
// whole; false when nothing of it changes (Out took it as it was then).
// Raises through Edit.Fail, before Out takes anything, for a part that
// holds no cell data, a write over part of an array formula or a data
// table, or a shared formula that cannot be carried.
bool EditSheetText(QByteArrayView Utf8, const TSheetEdit& Edit, const std::function<void(QByteArrayView)>& Out);

// A text as an element of a package holds it, UTF-8: "&", "<", ">" and a
// CR as references.
QByteArray EscapeXmlText(QByteArrayView Utf8);

// Whether a text is one a spreadsheet takes for a number that the grid
// reads back as it was (FloatToStr's invariant form).
bool IsPlainNumber(const String& Text, double& Number);

} // namespace platform
