#!/usr/bin/env python3
"""Every name the documents give as code leads to the code, and every test
suite is found by its file.

Names: the back-quoted spans of README.md and docs/*.md of the forms the
documents use for code, each of which must be in the tree:
- a benchmark (`BM_GridBinLoad/100000`): among those bench/ registers; a
  benchmark's name without its BM_ prefix is a fault of its own;
- a test (`Suite.Case`, `Suite.*`, `Prefix/Suite.Case/0`): among the cases
  of tests/; a CTest test (`cfgtool.grid_office`, `grid_tests.shard3`): among
  those tests/CMakeLists.txt adds;
- what `ctest -R` and `--gtest_filter=` select: each alternative selects a
  test, and what a `--benchmark_filter=` names is a part of a benchmark's;
- a file or folder path, whole or the end of one (`grid/base/ExUtil.cpp`),
  or a pattern of them (`ComCtrls_*.cpp`, `tools/cfgtool/Cmd_<Name>.cpp`),
  and the program a command starts (`scripts/fuzz-run 1800 gridops`);
- an identifier, qualified, called, indexed, reached through `->` or `.`,
  or assigned (`TGridItems::AddListed`, `ApplyFilter()`, `Cells[c, r]`,
  `Screen->Cursors(N)`, `FilterActive := False`), and a family of them
  (`Save_`, `Confirm_...`, `LoadFromBin*`): as words of the sources outside
  their comments.
Spans of other forms (options, values, snippets, lone lower-case words)
are passed over, and so are the outside names and the placeholders below.
A path the program makes at run time is no code name: the documents write
it in double quotes.

Suites: each suite of a tests/**/*.cpp file is the file's name, that name
without "Test", or named in the file's opening comment.

The tree is the files a git checkout of ROOT lists (tracked, and the
others its .gitignore files do not name), read from the file system: a
clone, a source archive without .git and a machine without git give the
same answer.

Prints each fault with its place; exits 1 when there is one.
Usage: doc_names_test.py ROOT [FILE...]: the documents (.md) and test
sources (.cpp) to check, by default README.md, docs/*.md and tests/**/*.cpp
of ROOT. doc_names_test.py --list ROOT prints the files of the tree.
"""
import fnmatch
import glob
import os
import re
import sys

# Names of the system and the libraries the documents speak of, not checked:
# the C++ library, libzip, expat, libxml2, libxlsxwriter, FreeXL, the
# loader, POSIX, MIME types, shared objects. Qt's names are told by Qt's
# headers (QT_CLASSES).
OUTSIDE = re.compile(r"""(
    Qt:: | QT_ | std:: | zip_ | ZIP_ | XML_ | xml[A-Z] | lxw_ | freexl_ | dl_main
  | O_[A-Z]+ | RENAME_ | SIG[A-Z]+ | E(NOSPC|IO|XDEV|EXIST|INTR)\b | posix_spawn
  | soffice | (text|image|application)/ | \S*\.so(\.\d+)*$
)""", re.X)
# The forms the documents explain with a placeholder: `Foo`, `Unit_Topic.cpp`,
# `Suite.Case`, and in a path or a command a word in capitals standing for a
# value (`DIR`, `NAME`).
PLACEHOLDERS = re.compile(r"Foo(?![a-z])|\bUnit_Topic\b|\bSuite\.Case\b")
PLACEHOLDER_WORD = re.compile(r"Name|[A-Z][A-Z_]{2,}")


def qt_classes():
    """The classes of Qt's headers, one header a class; None without them,
    and then every Q name is taken for Qt's."""
    headers = glob.glob("/usr/include/*/qt6/Qt*/Q*") + glob.glob("/usr/include/qt6/Qt*/Q*")
    return {os.path.basename(h) for h in headers if "." not in os.path.basename(h)} or None


QT_CLASSES = qt_classes()

SOURCE_DIRS = ("src/", "tests/", "tools/", "bench/", "cmake/", "scripts/", ".ci/")
THIS_CHECK = "tests/docs/"
BUILD_FOLDERS = ("bin", "build", "build-test", "build-fuzz", "build-node")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
IDENT = r"~?[A-Za-z_]\w*"
# An identifier, qualified, with its template arguments, call or index.
IDENTIFIER = re.compile(rf"({IDENT}(?:::{IDENT})*)(?:<[^<>]*>)?(?:\(.*\)|\[[^\[\]]*\])?")
FAMILY = re.compile(r"([A-Za-z]\w*)(?:_|\.\.\.|\*)")
ASSIGNMENT = re.compile(r"([A-Za-z_](?:\w|\.|->)*)\s*:?=\s*[^=].*")
BENCHMARK = re.compile(r"(\w+)(/[\w/:]*)?")
TEST = re.compile(r"(?:(\w+)/)?([A-Z]\w*)\.([A-Z]\w*|\*)(?:/\w+)?")
CTEST = re.compile(r"[a-z]\w*\.\w+")
PATH_END = re.compile(r"\.(cpp|h|md|cmake|sh|py|txt|supp|dict|json|xml|lng|png|svg|desktop|qrc|xls|xlsx|docx|csv|ini|exe)$")
ENV_ASSIGNMENT = re.compile(r"\w+=\S*")
TEST_MACRO = re.compile(r"\b(?:TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)")
INSTANTIATION = re.compile(r"\bINSTANTIATE_TEST_SUITE_P\(\s*(\w+)\s*,\s*(\w+)")
# C++ comments; string and character literals are matched so that a "//" in
# them is kept.
CPP_COMMENT = re.compile(r"""//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])'""", re.S)


def read(root, name):
    with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
        return f.read()


def without_comments(name, text):
    if not name.endswith((".cpp", ".h")):
        return text
    return CPP_COMMENT.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", text)


def opening_comment(text):
    lines = []
    for line in text.lstrip("\n").splitlines():
        if not line.startswith("//"):
            break
        lines.append(line)
    return "\n".join(lines)


def is_outside(span):
    if OUTSIDE.match(span):
        return True
    first = re.match(r"Q[A-Z]\w*", span)
    return bool(first) and (QT_CLASSES is None or first.group(0) in QT_CLASSES)


class IgnoreRules:
    """The patterns of the .gitignore files read so far, each with the
    folder whose file gave it; the last pattern that matches a path
    decides, a "!" pattern taking it back in."""

    def __init__(self):
        self.rules = []

    def read(self, root, folder):
        """Adds the patterns of FOLDER/.gitignore (FOLDER relative to root,
        "" for root itself)."""
        try:
            lines = read(root, os.path.join(folder, ".gitignore")).splitlines()
        except OSError:
            return
        for line in lines:
            line = line.rstrip()
            if line.endswith("\\"):
                line += " "
            if not line or line.startswith("#"):
                continue
            negated = line.startswith("!")
            line = line[1:] if negated else line
            folders_only = line.endswith("/")
            line = line.rstrip("/")
            # A pattern with a slash before its end is anchored to its file's
            # folder; one without matches a name at any depth below it.
            anchored = "/" in line
            pattern = glob_regex(line.lstrip("/"))
            if not anchored:
                pattern = "(?:.*/)?" + pattern
            self.rules.append((folder, re.compile(pattern + r"\Z"), negated, folders_only))

    def ignored(self, path, is_folder):
        verdict = False
        for folder, pattern, negated, folders_only in self.rules:
            if folders_only and not is_folder:
                continue
            if folder and not path.startswith(folder + "/"):
                continue
            if pattern.match(path[len(folder) + 1:] if folder else path):
                verdict = not negated
        return verdict


def glob_regex(pattern):
    """A .gitignore pattern as a regular expression of a path: "*" and "?"
    within one name, "**" across folders, [...] a class of characters, a
    backslash taking the next character as it is."""
    out, i = [], 0
    while i < len(pattern):
        if pattern.startswith("**/", i):
            out.append("(?:.*/)?")
            i += 3
        elif pattern.startswith("/**", i) and i + 3 == len(pattern):
            out.append("/.*")
            i += 3
        elif pattern.startswith("**", i):
            out.append(".*")
            i += 2
        elif pattern[i] == "*":
            out.append("[^/]*")
            i += 1
        elif pattern[i] == "?":
            out.append("[^/]")
            i += 1
        elif pattern[i] == "\\" and i + 1 < len(pattern):
            out.append(re.escape(pattern[i + 1]))
            i += 2
        elif pattern[i] == "[" and "]" in pattern[i + 2:]:
            end = pattern.index("]", i + 2)
            body = pattern[i + 1:end]
            out.append("[" + ("^" + body[1:] if body.startswith("!") else body).replace("\\", "\\\\") + "]")
            i = end + 1
        else:
            out.append(re.escape(pattern[i]))
            i += 1
    return "".join(out)


def tree_files(root):
    """The files git lists in a checkout of the tree (the tracked ones and
    the others its .gitignore files do not name), read from the file system
    so that a clone, a source archive and a machine without git give the
    same list; sorted, relative to root."""
    rules, files = IgnoreRules(), []
    for folder, subfolders, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        relative = "" if relative == "." else relative.replace(os.sep, "/")
        rules.read(root, relative)
        prefix = relative + "/" if relative else ""
        subfolders[:] = sorted(d for d in subfolders if d != ".git" and not rules.ignored(prefix + d, True))
        files += [prefix + n for n in names
                  if n != ".git" and not rules.ignored(prefix + n, False) and os.path.isfile(os.path.join(folder, n))]
    return sorted(files)


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = tree_files(root)
        self.paths = set(self.files)
        for f in self.files:
            parts = f.split("/")
            self.paths.update("/".join(parts[:i]) for i in range(1, len(parts)))
        self.words, self.benchmarks = set(), set()
        self.cases, self.suites, self.instantiations = set(), set(), set()
        for f in self.files:
            if not (f.startswith(SOURCE_DIRS) or f == "CMakeLists.txt") or f.startswith(THIS_CHECK):
                continue
            code = without_comments(f, read(root, f))
            words = set(WORD.findall(code))
            self.words |= words
            if f.startswith("bench/"):
                self.benchmarks |= {w for w in words if w.startswith("BM_")}
            for suite, case in TEST_MACRO.findall(code):
                self.cases.add((suite, case))
                self.suites.add(suite)
            self.instantiations.update(INSTANTIATION.findall(code))
        self.ctests, self.ctest_forms = self.read_ctests()

    def read_ctests(self):
        """The names tests/CMakeLists.txt gives add_test, also those its
        loops over listed items make, and the forms it makes otherwise: a
        shard of each test executable, the replay of each fuzz target; each
        case is a CTest test too."""
        text = read(self.root, "tests/CMakeLists.txt")
        literal = set(re.findall(r"add_test\(NAME ([\w.]+)\s", text))
        for var, items, body in re.findall(r"foreach\((\w+) (?!IN LISTS)(?:IN ITEMS )?([\w.\- ]+)\)(.*?)endforeach", text, re.S):
            for name in re.findall(r"add_test\(NAME ([\w.${}]+)\s", body):
                literal |= {name.replace("${%s}" % var, item) for item in items.split()}
        executables = re.findall(r"^cfg_add_tests\((\w+)", text, re.M)
        targets = set(WORD.findall(" ".join(re.findall(r"set\(CFG_FUZZ_\w+ ([^)]*)\)", read(self.root, "tests/fuzz/Targets.cmake")))))
        targets = sorted(t for t in targets if not t.startswith("CFG_"))
        forms = re.compile(rf"({'|'.join(executables)})\.shard\d+|fuzz_replay\.({'|'.join(targets)})")
        # Names standing for the forms where a pattern is matched against them.
        samples = {f"{e}.shard1" for e in executables} | {f"fuzz_replay.{t}" for t in targets}
        self.ctest_names = literal | samples | {f"{s}.{c}" for s, c in self.cases}
        return literal, forms

    def has_path(self, name):
        name = name.removeprefix("./").rstrip("/")
        if re.search(r"[*<]", name):
            pattern = re.sub(r"<[^<>/]*>", "*", name)
            return any(fnmatch.fnmatchcase(p, pattern) or fnmatch.fnmatchcase(p, "*/" + pattern) for p in self.paths)
        return any(candidate in self.paths or any(p.endswith("/" + candidate) for p in self.paths)
                   for candidate in (name, name + ".h", name + ".cpp"))

    def has_test(self, prefix, suite, case):
        if prefix and (prefix, suite) not in self.instantiations:
            return False
        return suite in self.suites if case == "*" else (suite, case) in self.cases

    def has_ctest(self, name):
        return name in self.ctests or bool(self.ctest_forms.fullmatch(name))

    def has_identifier(self, qualified):
        return all(part.lstrip("~") in self.words for part in qualified.split("::"))


def commands(tree, span):
    """(kind, name, found) of the names a command gives: the tests that
    `ctest -R` and `--gtest_filter=` select, the benchmarks' parts of a
    `--benchmark_filter=`, the program it starts where that is ours."""
    for pattern in re.findall(r"ctest\b.*?-R\s+'?([^'\s]+)", span):
        for alternative in pattern.split("|"):
            if not PLACEHOLDER_WORD.fullmatch(alternative) and "<" not in alternative:
                found = any(re.search(alternative, name) for name in tree.ctest_names)
                yield "CTest selection", alternative, found
    for pattern in re.findall(r"--gtest_filter='?([^'\s]+)", span):
        for alternative in pattern.split("-")[0].split(":"):
            found = any(fnmatch.fnmatchcase(f"{s}.{c}", alternative) for s, c in tree.cases)
            yield "test selection", alternative, found
    for pattern in re.findall(r"--benchmark_filter='?([^'\s]+)", span):
        for part in re.findall(r"[A-Z]\w+", pattern):
            yield "benchmark selection", part, any(part in b for b in tree.benchmarks)
    words = span.split()
    while words and ENV_ASSIGNMENT.fullmatch(words[0]):
        words.pop(0)
    program = words[0] if words else ""
    if "/" in program and not program.startswith(("/", "~", "..")) \
            and program.removeprefix("./").split("/")[0] not in BUILD_FOLDERS:
        yield "program", program, tree.has_path(program)


def check_name(tree, span):
    """(kind, found) for a span of a name's form, None for another span."""
    # A number, markup, an extension alone.
    if span[0].isdigit() or span[0] == "<" or re.fullmatch(r"\.\w+", span):
        return None
    if re.fullmatch(r"_\w+(\.cpp|\.h)?", span):
        # A part of a unit split by theme, after its first part (`_Draw`,
        # `_File.cpp`), or an identifier that starts so.
        ends = (span,) if "." in span else (span + ".cpp", span + ".h")
        return "unit part", any(f.endswith(ends) for f in tree.files) or span in tree.words
    family = FAMILY.fullmatch(span)
    if family:
        return "name family", any(w.startswith(family.group(1)) for w in tree.words)
    benchmark = BENCHMARK.fullmatch(span)
    if benchmark:
        name = benchmark.group(1)
        if name.startswith("BM_"):
            return "benchmark", name in tree.benchmarks
        if "BM_" + name in tree.benchmarks and name not in tree.words:
            return "benchmark without its BM_ prefix", False
    if tree.has_ctest(span):
        return "CTest test", True
    test = TEST.fullmatch(span)
    if test and not PATH_END.search(span):
        prefix, suite, case = test.groups()
        if tree.has_test(prefix, suite, case):
            return "test", True
        # A suite's name ends in Test; another Suite.Case is a member
        # (`FormatSettings.TimeSeparator`, `Font.*`).
        if prefix or suite.endswith("Test"):
            return "test", False
        return "member", tree.has_identifier(suite if case == "*" else suite + "::" + case)
    if CTEST.fullmatch(span) and not PATH_END.search(span):
        return "CTest test", False
    if "/" in span or PATH_END.search(span):
        return check_path(tree, span)
    return check_identifier(tree, span)


def check_path(tree, span):
    """A path of the tree, not one of a build folder, of the system, in a
    command or with a placeholder."""
    if re.search(r"[\s$={}|\[]", span) or span.startswith(("-", "/", "~", ":", "..", "http")) \
            or span.removeprefix("./").split("/")[0] in BUILD_FOLDERS \
            or any(PLACEHOLDER_WORD.fullmatch(s) for s in span.split("/")):
        return None
    if span.endswith(".h/.cpp"):
        unit = span.removesuffix(".h/.cpp")
        return "path", tree.has_path(unit + ".h") and tree.has_path(unit + ".cpp")
    return "path", tree.has_path(span)


def check_identifier(tree, span):
    """An identifier assigned, or reached through `->` and `.`."""
    assigned = ASSIGNMENT.fullmatch(span)
    if assigned and " " in span:
        return "identifier", all(part in tree.words for part in re.split(r"\.|->", assigned.group(1)))
    parts = [IDENTIFIER.fullmatch(p) for p in re.split(r"->|\.(?=[A-Za-z_])", span)]
    # A lone lower-case word is prose or a value more often than code.
    if all(parts) and (len(parts) > 1 or re.search(r"[A-Z_:]", parts[0].group(1))):
        return "identifier", all(tree.has_identifier(p.group(1)) for p in parts)
    return None


def check(tree, span):
    """(kind, name, found) of each name a span gives."""
    if PLACEHOLDERS.search(span):
        return []
    if re.match(r"\S*=|\S*/|\S+ .*--|ctest\b|cd ", span) and " " in span:
        return list(commands(tree, span))
    if is_outside(span):
        return []
    result = check_name(tree, span)
    return [(result[0], span, result[1])] if result else []


def documents(root):
    return ["README.md"] + sorted("docs/" + f for f in os.listdir(os.path.join(root, "docs")) if f.endswith(".md"))


def spans(root, doc):
    """(line, span) of each code span outside fenced blocks; a span may go on
    over a line's end, not over a paragraph's."""
    lines, fenced = [], False
    for line in read(root, doc).split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            line = ""
        lines.append("" if fenced else line)
    text = "\n".join(lines)
    for m in re.finditer(r"`((?:[^`\n]|\n(?![ \t]*\n))+)`", text):
        yield text.count("\n", 0, m.start()) + 1, " ".join(m.group(1).split())


def name_faults(tree, docs):
    """The names not found, and how many names were checked."""
    faults, checked = [], 0
    for doc in docs:
        for line, span in spans(tree.root, doc):
            for kind, name, found in check(tree, span):
                checked += 1
                if not found:
                    faults.append(f"{doc}:{line}: {kind} `{name}` not found in the tree")
    return faults, checked


def test_sources(tree):
    return sorted(f for f in tree.files if f.startswith("tests/") and f.endswith(".cpp") and not f.startswith(THIS_CHECK))


def suite_faults(tree, sources):
    for f in sources:
        text = read(tree.root, f)
        name = os.path.basename(f).removesuffix(".cpp")
        named = set(WORD.findall(opening_comment(text))) | {name, name.removesuffix("Test")}
        for suite in sorted({suite for suite, _ in TEST_MACRO.findall(without_comments(f, text))} - named):
            yield f"{f}: suite `{suite}` is neither the file's name nor named in its opening comment"


def report(faults, checked):
    """Prints each fault and what was checked; the exit code, 1 on a fault."""
    for fault in faults:
        print(fault)
    print(f"{checked}, {len(faults)} faults")
    return 1 if faults else 0


def main():
    if sys.argv[1:2] == ["--list"]:
        print("\n".join(tree_files(sys.argv[2] if len(sys.argv) > 2 else ".")))
        return 0
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    tree = Tree(root)
    files = sys.argv[2:]
    docs = [f for f in files if f.endswith(".md")] if files else documents(root)
    sources = [f for f in files if f.endswith(".cpp")] if files else test_sources(tree)
    faults, checked = name_faults(tree, docs)
    faults += suite_faults(tree, sources)
    return report(faults, f"{checked} names and the suites of {len(sources)} test sources checked")


if __name__ == "__main__":
    sys.exit(main())
