// The workbook import's anchor as a process of its own (WorkbookAnchor.h):
// `workbook_anchor FILE` reads the book and prints how many cells it kept
// and the pool's bytes; without FILE it reads nothing, the program whose
// cost the anchor's own work is counted beyond.
#include "WorkbookAnchor.h"

#include <cstdio>

int main(int Count, char** Arguments)
{
    if (Count < 2)
        return 0;
    anchor::TBook Book;
    if (!anchor::ReadBook(Arguments[1], Book)) {
        std::fprintf(stderr, "%s: not read\n", Arguments[1]);
        return 1;
    }
    std::size_t Kept = 0;
    for (const anchor::TCell& Cell : Book.Cells)
        Kept += Cell.Kind != anchor::TCell::TKind::ckEmpty;
    std::printf("%zu cells, %zu bytes of texts\n", Kept, Book.Pool.size());
    return 0;
}
