#!/usr/bin/env bash
# cfgtool grid-export html and xml and grid-import xml: the table document
# and its settings, the XML list and its options, reading XML back, and the
# import errors.
# Usage: grid_html_xml_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/grid_file_checks.sh"
source "$(dirname "$0")/../skips.sh"

# has NAME FILE TEXT: the file holds the text (fixed string).
has() {
  if ! grep -qF -- "$3" "$2"; then
    echo "FAIL $1: no \"$3\" in"
    head -c 1500 "$2"
    failures=$((failures + 1))
  fi
}
# hasnt NAME FILE TEXT: the file does not hold the text.
hasnt() {
  if grep -qF -- "$3" "$2"; then
    echo "FAIL $1: \"$3\" found"
    failures=$((failures + 1))
  fi
}
# bytes NAME FILE PRINTF_FORMAT: the file holds exactly these bytes.
bytes() {
  if ! cmp -s <(printf "$3") "$2"; then
    echo "FAIL $1: bytes differ"
    od -c "$2" | head -8
    failures=$((failures + 1))
  fi
}

# ---------------------------------------------------------------- HTML
H="$WORK/headed"
printf 'new 2 2 0 1\ncelltext 0 0 h1\ncelltext 1 0 h2\ncelltext 0 1 a\ncelltext 1 1 b\nset FixedColor $00123456\n' >"$H"
check html-default 0 '' "$CFGTOOL" grid-export html "$H" "$WORK/t.html"
has html-table "$WORK/t.html" '<TABLE BORDER="1" CELLSPACING="0" CELLPADDING="0"  WIDTH="100%">'
has html-header-class "$WORK/t.html" '.c0 {background-color: #563412;'
has html-header-cell "$WORK/t.html" '<TD class="c0">h1</td>'
has html-data-cell "$WORK/t.html" '<TD class="c1">b</td>'
if [ "$(grep -c '^<TR>' "$WORK/t.html")" != 2 ]; then
  echo "FAIL html-rows: not two rows"
  failures=$((failures + 1))
fi

B="$WORK/bold"
printf 'new 3 1 0 0\ncelltext 0 0 x\ncelltext 1 0 y\nprop 1 0 FontStyle [fsBold]\n' >"$B"
check html-bold 0 '' "$CFGTOOL" grid-export html "$B" "$WORK/b.html"
has html-bold-class "$WORK/b.html" 'font-weight: bold'
has html-plain-cell "$WORK/b.html" '<TD class="c0">x</td>'
has html-bold-cell "$WORK/b.html" '<TD class="c1">y</td>'
has html-blank-cell "$WORK/b.html" '<TD class="c0">&nbsp;</td>'

M="$WORK/merged"
printf 'new 2 2 0 0\ncelltext 0 0 m\nmerge 0 0 2 2\n' >"$M"
check html-merged 0 '' "$CFGTOOL" grid-export html "$M" "$WORK/m.html"
has html-span "$WORK/m.html" ' COLSPAN="2" ROWSPAN="2">m</td>'
if [ "$(grep -c '^<TD' "$WORK/m.html")" != 1 ]; then
  echo "FAIL html-covered: covered cells written"
  failures=$((failures + 1))
fi

L="$WORK/links"
printf 'new 3 1 0 0\ncelltext 0 0 http://h.test/p\ncelltext 1 0 mailto:a@b.test\ncelltext 2 0 a & <b>\nset URLShow true\nset HTMLSettings.ConvertSpecialChars true\nset HTMLSettings.NonBreakingText true\nset WordWrap false\n' >"$L"
check html-links 0 '' "$CFGTOOL" grid-export html "$L" "$WORK/l.html"
has html-link "$WORK/l.html" '<a href=http://h.test/p>h.test/p</a>'
has html-mailto "$WORK/l.html" '<a href=mailto:a@b.test>a@b.test</a>'
has html-escaped "$WORK/l.html" ' nowrap>a&nbsp;&amp;&nbsp;&lt;b&gt;</td>'
printf 'set URLFull true\n' >>"$L"
check html-links-full 0 '' "$CFGTOOL" grid-export html "$L" "$WORK/l.html"
has html-link-full "$WORK/l.html" '<a href=http://h.test/p>http://h.test/p</a>'

printf '<html>\r\n' >"$WORK/head.txt"
printf '</html>\r\n' >"$WORK/foot.txt"
X="$WORK/xhtml"
printf 'new 1 1 0 0\ncelltext 0 0 caf\\u00E9\nset HTMLSettings.XHTML true\nset HTMLSettings.PrefixTag <body>\nset HTMLSettings.SuffixTag </body>\nset HTMLSettings.Summary sum\nset HTMLSettings.TableStyle class="t"\nset HTMLSettings.HeaderFile %s\nset HTMLSettings.FooterFile %s\n' \
  "$WORK/head.txt" "$WORK/foot.txt" >"$X"
check html-xhtml 0 '' "$CFGTOOL" grid-export html "$X" "$WORK/x.html"
has html-declaration "$WORK/x.html" '<?xml version="1.0" encoding="utf-8"?>'
has html-doctype "$WORK/x.html" '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN"'
has html-prefix "$WORK/x.html" '<body><style>'
has html-summary "$WORK/x.html" 'summary="sum"  class="t"  width="100%">'
has html-suffix "$WORK/x.html" '</body>'
has html-reference "$WORK/x.html" 'caf&#233;</td>'
has html-header-file "$WORK/x.html" '<html>'
bytes html-footer-end <(tail -c 18 "$WORK/x.html") '</html>\r\n</html>\r\n'
SIZE=$(stat -c %s "$WORK/x.html")
check html-append 0 '' "$CFGTOOL" grid-export html "$X" "$WORK/x.html" --append
if [ "$(stat -c %s "$WORK/x.html")" != $((2 * SIZE)) ]; then
  echo "FAIL html-append: the old lines are not kept"
  failures=$((failures + 1))
fi
# Unicode: HTML in UTF-16, XHTML in the UTF-8 it declares.
check html-unicode 0 '' "$CFGTOOL" grid-export html "$H" "$WORK/u.html" --unicode
bytes html-unicode-mark <(head -c 4 "$WORK/u.html") '\377\376<\0'
check xhtml-unicode 0 '' "$CFGTOOL" grid-export html "$X" "$WORK/u.html" --unicode
bytes xhtml-unicode-mark <(head -c 9 "$WORK/u.html") '\357\273\277<html>'

# XHTML is XML to xmllint, 7-bit and Unicode alike, whatever the cells hold.
W="$WORK/wellformed"
printf 'new 2 3 0 1\ncelltext 0 0 <h>\ncelltext 0 1 a & b <c>\ncelltext 1 1 x\\ry\ncelltext 0 2 http://h.test/?a=1&b=2\ncelltext 1 2 caf\\u00E9\nset URLShow true\nset WordWrap false\nset HTMLSettings.NonBreakingText true\nset HTMLSettings.Summary "s" & <t>\nset HTMLSettings.XHTML true\n' >"$W"
if command -v xmllint >/dev/null; then
  for unicode in "" --unicode; do
    check "xhtml-export$unicode" 0 '' "$CFGTOOL" grid-export html "$W" "$WORK/w.html" $unicode
    if ! xmllint --noout "$WORK/w.html"; then
      echo "FAIL xhtml-well-formed$unicode"
      failures=$((failures + 1))
    fi
  done
  has xhtml-unicode-text "$WORK/w.html" $'caf\xc3\xa9'
else
  skip_part "xmllint (Debian package libxml2-utils) is not installed: the XHTML is not read by it"
fi

# ---------------------------------------------------------------- XML
A="$WORK/amp"
printf 'new 2 1 0 0\ncelltext 0 0 a&b\ncelltext 1 0 x\n' >"$A"
check xml-export 0 '' "$CFGTOOL" grid-export xml "$A" "$WORK/a.xml"
bytes xml-bytes "$WORK/a.xml" '<?xml version="1.0" encoding="ISO-8859-1" ?>\r\n<LIST>\r\n<ROW>\r\n<FIELD0>a&amp;b</FIELD0>\r\n<FIELD1>x</FIELD1>\r\n</ROW>\r\n</LIST>\r\n'
check xml-import 0 'new 2 1 0 0
colwidth 0 64
colwidth 1 64
rowheight 0 22
celltext 0 0 a&b
celltext 1 0 x' "$CFGTOOL" grid-import xml "$WORK/a.xml"

F="$WORK/fields"
printf 'new 3 1 0 0\ncelltext 0 0 1\ncelltext 2 0 \\u20AC\nset QuoteEmptyCells true\n' >"$F"
check xml-fields 0 '' "$CFGTOOL" grid-export xml "$F" "$WORK/f.xml" --list L --record R --fields A,B --empty
bytes xml-fields-bytes "$WORK/f.xml" '<?xml version="1.0" encoding="ISO-8859-1" ?>\r\n<L>\r\n<R>\r\n<A>1</A>\r\n<B>""</B>\r\n<FIELD2>&#8364;</FIELD2>\r\n</R>\r\n</L>\r\n'
check xml-bad-name 1 'error: Invalid XML name: "1x"' "$CFGTOOL" grid-export xml "$F" "$WORK/n.xml" --fields 1x
printf 'set XMLEncoding UTF-8\n' >>"$F"
check xml-utf8 0 '' "$CFGTOOL" grid-export xml "$F" "$WORK/u.xml"
has xml-utf8-text "$WORK/u.xml" $'<FIELD2>\xe2\x82\xac</FIELD2>'

printf '<L><R><A>1</A><B>2</B></R><R><A>3</A><B>4</B></R><R><A>5</A><B>6</B></R></L>' >"$WORK/three.xml"
check xml-three 0 'new 2 3 0 0
colwidth 0 64
colwidth 1 64
rowheight 0 22
rowheight 1 22
rowheight 2 22
celltext 0 0 1
celltext 1 0 2
celltext 0 1 3
celltext 1 1 4
celltext 0 2 5
celltext 1 2 6' "$CFGTOOL" grid-import xml "$WORK/three.xml"

# Empty cells are left out of the file: the fields keep their columns.
printf 'new 3 1 0 0\ncelltext 0 0 a\ncelltext 2 0 c\n' >"$WORK/gap"
check xml-gap-export 0 '' "$CFGTOOL" grid-export xml "$WORK/gap" "$WORK/gap.xml"
check xml-gap 0 'new 3 1 0 0
colwidth 0 64
colwidth 1 64
colwidth 2 64
rowheight 0 22
celltext 0 0 a
celltext 2 0 c' "$CFGTOOL" grid-import xml "$WORK/gap.xml"

printf 'new 2 2 0 1\n' >"$WORK/fixedrow"
printf '<L><R><A>1</A><B>2</B></R><R><A>3</A><B>4</B></R></L>' >"$WORK/two.xml"
check xml-field-names 0 'new 2 3 0 1
colwidth 0 64
colwidth 1 64
rowheight 0 22
rowheight 1 22
rowheight 2 22
celltext 0 0 A
celltext 1 0 B
celltext 0 1 1
celltext 1 1 2
celltext 0 2 3
celltext 1 2 4' "$CFGTOOL" grid-import xml "$WORK/two.xml" "$WORK/fixedrow" --field-names

printf '<L><R id="7"><A>1</A><B>2</B></R></L>' >"$WORK/attr.xml"
printf 'new 1 1 0 0\nset SaveFixedCells false\n' >"$WORK/nofixed"
check xml-level-to-row 0 'new 3 2 0 0
colwidth 0 64
colwidth 1 64
colwidth 2 64
rowheight 0 22
rowheight 1 22
celltext 0 0 7
celltext 1 1 1
celltext 2 1 2' "$CFGTOOL" grid-import xml "$WORK/attr.xml" "$WORK/nofixed" --level-to-row

# A name the encoding cannot hold, or with a namespace prefix, is refused by
# name before the file is opened (no reader took such a file): the old
# file stays.
printf 'old' >"$WORK/names.xml"
check xml-name-not-held 1 'error: The XML name "Жар" cannot be written in the encoding ISO-8859-1; nothing was written' \
  "$CFGTOOL" grid-export xml "$A" "$WORK/names.xml" --list Жар
check xml-name-prefix 1 'error: Invalid XML name: "a:b" has a namespace prefix, which the file does not declare' \
  "$CFGTOOL" grid-export xml "$A" "$WORK/names.xml" --fields a:b
bytes xml-names-old-file "$WORK/names.xml" 'old'

# In every encoding the export offers, each character reads back as it
# was for lxml, xmllint and the import alike: a character whose bytes the
# encoding's readers take otherwise (Shift_JIS's 0x5C and 0x7E, a yen sign
# and an overline to lxml and xmllint) is written as a character reference.
if /usr/bin/python3 -c 'import lxml' 2>/dev/null && command -v xmllint >/dev/null; then
  for encoding in Shift_JIS EUC-JP ISO-2022-JP Big5 Big5-HKSCS GBK GB18030 GB2312 EUC-KR windows-1252 windows-1251 \
    ISO-8859-1 ISO-8859-15 KOI8-R UTF-8 UTF-16; do
    # Printable ASCII, then signs close to its characters in some encodings.
    /usr/bin/python3 - "$WORK/enc-grid" "$encoding" <<'PY'
import sys
text = "x" + "".join(map(chr, range(0x21, 0x7F))) + " \u00A5\u203E\u00A6\uFF3C\uFF5E\u301C\u2016\u2212\u00AC\u20A9x"
with open(sys.argv[1], "w") as f:
    f.write("new 1 1 0 0\ncelltext 0 0 %s\nset XMLEncoding %s\n" % ("".join("\\u%04X" % ord(c) for c in text), sys.argv[2]))
with open(sys.argv[1] + ".expected", "w", encoding="utf-8") as f:
    f.write(text)
PY
    check "xml-$encoding-export" 0 '' "$CFGTOOL" grid-export xml "$WORK/enc-grid" "$WORK/enc.xml"
    read_back=$(/usr/bin/python3 - "$WORK/enc.xml" "$WORK/enc-grid.expected" <<'PY'
import sys
from lxml import etree
text = etree.parse(sys.argv[1]).getroot()[0][0].text
expected = open(sys.argv[2], encoding="utf-8").read()
print("same" if text == expected else "lxml reads %r" % text)
PY
)
    [ "$read_back" = same ] || { echo "FAIL xml-$encoding-lxml: $read_back"; failures=$((failures + 1)); }
    if [ "$(xmllint --xpath 'string(/LIST/ROW/FIELD0)' "$WORK/enc.xml")" != "$(cat "$WORK/enc-grid.expected")" ]; then
      echo "FAIL xml-$encoding-xmllint: xmllint reads $(xmllint --xpath 'string(/LIST/ROW/FIELD0)' "$WORK/enc.xml")"
      failures=$((failures + 1))
    fi
    "$CFGTOOL" grid-import xml "$WORK/enc.xml" >"$WORK/enc.out" 2>&1
    has "xml-$encoding-import" "$WORK/enc.out" "celltext 0 0 $(sed -e 's/\\/\\\\/g' "$WORK/enc-grid.expected")"
  done
  printf 'new 1 1 0 0\ncelltext 0 0 C:\\\\dir ~x \\u00A5\nset XMLEncoding Shift_JIS\n' >"$WORK/sjis-grid"
  check xml-shift-jis-export 0 '' "$CFGTOOL" grid-export xml "$WORK/sjis-grid" "$WORK/sjis.xml"
  has xml-shift-jis-references "$WORK/sjis.xml" '<FIELD0>C:&#92;dir &#126;x &#165;</FIELD0>'
else
  skip_part "Python's lxml (python3-lxml) or xmllint (libxml2-utils) is not installed: the encodings are not read back by them"
fi

# A cell holding exactly "" is the empty-cell marker to the import while
# QuoteEmptyCells is on (the default): it comes back empty; with it off it
# comes back as written.
printf 'new 2 1 0 0\ncelltext 0 0 ""\ncelltext 1 0 x\n' >"$WORK/quotes"
check xml-quotes-export 0 '' "$CFGTOOL" grid-export xml "$WORK/quotes" "$WORK/quotes.xml"
has xml-quotes-written "$WORK/quotes.xml" '<FIELD0>&quot;&quot;</FIELD0>'
check xml-quotes-emptied 0 'new 2 1 0 0
colwidth 0 64
colwidth 1 64
rowheight 0 22
celltext 1 0 x' "$CFGTOOL" grid-import xml "$WORK/quotes.xml"
printf 'new 1 1 0 0\nset QuoteEmptyCells false\n' >"$WORK/unquoted"
check xml-quotes-kept 0 'new 2 1 0 0
colwidth 0 64
colwidth 1 64
rowheight 0 22
celltext 0 0 ""
celltext 1 0 x' "$CFGTOOL" grid-import xml "$WORK/quotes.xml" "$WORK/unquoted"

# An attribute the first record leaves out leaves its cell empty.
printf '<L><R a="1"/><R a="2" b="x"/></L>' >"$WORK/later.xml"
check xml-attribute-later 0 'new 2 2 0 0
colwidth 0 64
colwidth 1 64
rowheight 0 22
rowheight 1 22
celltext 0 0 1
celltext 0 1 2
celltext 1 1 x' "$CFGTOOL" grid-import xml "$WORK/later.xml"

# A declared encoding name is the file's words: quoted escaped, no control
# character of the file reaches the output.
printf '<?xml version="1.0" encoding="UTF\0-8\033[2J"?><L/>' >"$WORK/nul.xml"
"$CFGTOOL" grid-import xml "$WORK/nul.xml" >"$WORK/nul.out" 2>/dev/null
has xml-encoding-escaped "$WORK/nul.out" 'declares the encoding "UTF\x00-8\x1B[2J", which no converter here knows'
if tr -d '\n' <"$WORK/nul.out" | LC_ALL=C grep -q '[[:cntrl:]]'; then
  echo "FAIL xml-encoding-escaped: a control character in the output"
  failures=$((failures + 1))
fi

check xml-not-found 1 'error: XML file not found
new 1 1 0 0
colwidth 0 64
rowheight 0 22' "$CFGTOOL" grid-import xml "$WORK/none.xml"
printf '<L>\n<R>\n<A>1</B>\n</R></L>' >"$WORK/bad.xml"
check xml-malformed 1 'error: XMLDOM Parsing error 14 on line 3
new 1 1 0 0
colwidth 0 64
rowheight 0 22' "$CFGTOOL" grid-import xml "$WORK/bad.xml"

end_test "$failures" "all grid HTML and XML checks passed"
