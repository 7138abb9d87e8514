#pragma once
// Texts other programs put on the clipboard, each with the cells a
// spreadsheet's text import reads from it (tests/tools/cfgtool/
// grid_paste_test.sh compares the same texts with LibreOffice's reading):
// quotes, CR, LF and tabs inside and outside fields quoted whole. A cell's
// line break is the grid's CR LF.
#include <vector>

namespace pastedtexts {

struct TPastedText {
    const char* Name;
    const char* Text;
    // Row by row, the cells of each line from its first field on.
    std::vector<std::vector<const char*>> Rows;
};

inline const std::vector<TPastedText>& Texts()
{
    static const std::vector<TPastedText> List = {
        {"a cell's CR LF in quotes, CR LF lines", "a\t\"x\r\ny\"\tb\r\nc\td\te\r\n", {{"a", "x\r\ny", "b"}, {"c", "d", "e"}}},
        {"a cell's CR in quotes, LF lines", "a\t\"x\ry\"\tb\nc\td\te\n", {{"a", "x\r\ny", "b"}, {"c", "d", "e"}}},
        {"a cell's CR in quotes, CR lines", "a\t\"x\ry\"\tb\rc\td\te\r", {{"a", "x\r\ny", "b"}, {"c", "d", "e"}}},
        {"empty lines and a lone CR in quotes", "\"a\r\n\r\nb\"\tc\n\"\r\"\td\n", {{"a\r\n\r\nb", "c"}, {"\r\n", "d"}}},
        {"doubled quotes and a tab in quotes", "\"say \"\"hi\"\"\r\nbye\"\t\"q\tr\"\t\"\"\"\"\n",
         {{"say \"hi\"\r\nbye", "q\tr", "\""}}},
        {"a lone quote, then a line that begins with a quote", "\"\n\"x\" y\nlast\nfour\n",
         {{"\""}, {"\"x\" y"}, {"last"}, {"four"}}},
        {"quotes inside a raw field, LF lines", "\"Main\" 3/4\" pipe\tz\nnext\tw\n",
         {{"\"Main\" 3/4\" pipe", "z"}, {"next", "w"}}},
        {"a quote that does not end the field", "\"a\nb\"c\td\ne\tf\n", {{"\"a"}, {"b\"c", "d"}, {"e", "f"}}},
        {"raw fields with quotes", "a\"b\t\"a\"b\t\"open\nx\ty\n", {{"a\"b", "\"a\"b", "\"open"}, {"x", "y"}}},
        {"doubled quotes over lines", "\"a\"\"\tb\n\"\"\"\"\tc\n\"\"\"\td\n",
         {{"a\"\tb\r\n\"\"\tc\r\n\"", "d"}}},
        {"CR, CR LF and LF outside quotes, an empty line", "a\rb\r\nc\nd\n\ne\r",
         {{"a"}, {"b"}, {"c"}, {"d"}, {""}, {"e"}}},
    };
    return List;
}

} // namespace pastedtexts
