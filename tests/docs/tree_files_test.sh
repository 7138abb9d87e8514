#!/usr/bin/env bash
# The name check reads the tree from the file system as git lists a
# checkout (doc_names_test.py --list): the tracked files and the others no
# .gitignore names. Compared with git itself on a small repository whose
# .gitignore files use every form of pattern, and on ROOT when it is a
# checkout. Skipped (exit 77) without git.
# Usage: tree_files_test.sh PYTHON ROOT
set -uo pipefail
python=$1 root=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/skips.sh"
command -v git >/dev/null || skip_test "git is not installed: the name check's list of files is not compared with git's"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# No one's own git settings (a global excludes file) take part.
export HOME=$work GIT_CONFIG_NOSYSTEM=1 LC_ALL=C

# compare NAME TREE: the check's list is git's, byte for byte.
compare() {
  local listed
  listed=$(git -C "$2" ls-files --cached --others --exclude-standard | while IFS= read -r f; do
             [ -f "$2/$f" ] && printf '%s\n' "$f"; done | sort)
  if [ "$listed" != "$("$python" "$here/doc_names_test.py" --list "$2")" ]; then
    echo "FAIL $1: the check's files differ from git's (< git, > the check):"
    diff <(printf '%s\n' "$listed") <("$python" "$here/doc_names_test.py" --list "$2")
    failures=$((failures + 1))
  fi
}

repo=$work/repo
mkdir -p "$repo" && git -C "$repo" init -q
cat >"$repo/.gitignore" <<'EOF'
# a comment, then the project's own forms
/build/
/build-*/
*.user
__pycache__/
*.log
!keep.log
docs/**/draft-*
/top-only.txt
\#hash
trailing\ 
sub/data/
name?.c
[ab]z.txt
EOF
mkdir -p "$repo/sub"
printf '*.tmp\n!important.tmp\n/local-only\n' >"$repo/sub/.gitignore"
for f in a.cpp build/x build-test/y build-node/n/z src/a.user src/__pycache__/m.pyc src/b.cpp x.log keep.log \
         deep/keep.log deep/x.log docs/a/b/draft-1.md docs/draft-2.md docs/final.md top-only.txt sub/top-only.txt \
         '#hash' 'sub/#hash' 'trailing ' trailing sub/data/f data/f sub/a.tmp sub/important.tmp sub/local-only \
         sub/deep/local-only sub/deep/b.tmp name1.c name12.c az.txt cz.txt build-file; do
  mkdir -p "$(dirname "$repo/$f")" && echo x >"$repo/$f"
done
ln -s a.cpp "$repo/link.cpp"
ln -s src "$repo/link-folder"
git -C "$repo" add a.cpp src/b.cpp docs/final.md
compare "a repository of every pattern" "$repo"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  compare "the tree as it is" "$root"
else
  skip_part "$root is no git checkout: its files are not compared with git's"
fi
end_test "$failures" "the name check lists the files git lists"
