#!/usr/bin/env bash
# The check that every file is written through the save layer: it passes
# on the tree as it is, and fails on a copy of the tree with a writer of
# each kind planted outside the layer, naming each planted line; a second
# lock-file open beside the exempt ones fails too, and a library writing
# by name into the layer's own temporary file passes.
# Usage: writers_check_test.sh PYTHON ROOT
set -uo pipefail
python=$1 root=$(cd "$2" && pwd)
check="$root/tests/tools/writers_check.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

output=$("$python" "$check" "$root")
status=$?
echo "--- the tree"
echo "$output"
[ "$status" = 0 ] || fail "the tree: the check exited $status, not 0"

mkdir -p "$work/tree"
cp -r "$root/src" "$root/tools" "$work/tree/"
planted="$work/tree/src/grid/data/PlantedWriters.cpp"
cat > "$planted" <<'CPP'
void Planted(const QString& File, const QImage& Image, const QPixmap& Pixmap, QPrinter& Printer)
{
    QFile A(File);
    A.open(QIODevice::WriteOnly | QIODevice::Truncate);
    std::ofstream B(File.toStdString());
    FILE* C = fopen("out.txt", "a");
    const int D = ::open("out.bin",
                         O_WRONLY | O_CREAT, 0644);
    Printer.setOutputFileName(File);
    Image.save(File, "PNG");
    Pixmap.save(File);
    QSaveFile E(File);
    lxw_workbook* F = workbook_new("book.xlsx");
    zip_t* G = zip_open("z.zip", ZIP_CREATE, &Error);
    QFile::copy(File, File + ".bak");
    QFile H(File);
    H.open(QIODevice::ReadWrite);
    QTemporaryFile I(File + ".XXXXXX");
}
CPP
# kind: the line of the planted file it stands on
expected=(
  "4: QFile/QIODevice opened to write"
  "5: std::ofstream"
  "6: fopen to write"
  "7: open with O_WRONLY/O_RDWR/O_CREAT"
  "9: QPrinter::setOutputFileName"
  "10: QImage/QPixmap::save to a path"
  "11: QImage/QPixmap::save to a path"
  "12: QSaveFile"
  "13: libxlsxwriter workbook by name"
  "14: libzip archive made by name"
  "15: QFile::copy"
  "17: QFile/QIODevice opened to write"
  "18: QTemporaryFile"
)
echo 'int Another() { return ::open("x", O_RDWR | O_CREAT, 0644); }' >> "$work/tree/src/platform/FolderLock.cpp"
cat > "$work/tree/src/grid/data/LayerFileWriter.cpp" <<'CPP'
void IntoTheLayer(const String& Target, QPrinter& Printer)
{
    TMemoryFile Memory(Target);
    Printer.setOutputFileName(Memory.Path());
}
CPP
output=$("$python" "$check" "$work/tree")
status=$?
echo "--- the tree with planted writers"
echo "$output"
[ "$status" = 1 ] || fail "planted writers: the check exited $status, not 1"
for line in "${expected[@]}"; do
  grep -qF "src/grid/data/PlantedWriters.cpp:$line" <<<"$output" || fail "not found: PlantedWriters.cpp:$line"
done
planted_count=$(grep -c "^src/grid/data/PlantedWriters.cpp:" <<<"$output")
[ "$planted_count" = "${#expected[@]}" ] || fail "$planted_count planted writers reported, ${#expected[@]} planted"
grep -q "^src/platform/FolderLock.cpp" <<<"$output" || fail "a third open of the lock file's unit passed"
grep -q "LayerFileWriter" <<<"$output" && fail "a write into the layer's memory file was taken for a writer outside it"
echo "$failures failed"
[ "$failures" = 0 ]
