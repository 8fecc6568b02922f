#!/usr/bin/env bash
# Fails when code outside the tests reads the session log back as data.
#
# The log (common/SessionLog.h) has one member, Append: a line handed to it
# comes back to code only
#   1. through a class that implements SessionLog, which sees every line:
#      outside the tests the only one is platform/MemoLog, which shows them;
#   2. through a FakeSessionLog's recorded lines (tests/support), which the
#      benchmark uses as a sink;
#   3. from the box the window shows the log in, the QPlainTextEdit "Memo"
#      ("Journal de la session"): it is reached by that name or through
#      the window layout's member, and its text read through its document, a cursor,
#      toPlainText() or find().
# Each road is grepped for below. With all three closed no log line reaches
# the program as a value, whatever its words: facts pass between layers as
# typed results, and correcting a log text changes nothing else.
# The tests and the fuzzers check what the program writes, so they may read
# the log; everything else tracked or new (not ignored) is checked.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' \
  ':!tests/' ':!fuzz/')

status=0
# Prints the lines of the files, but those allowed, that match the pattern.
offending() {
  local pattern="$1"
  shift
  local allowed=" $* "
  { grep -HnE "$pattern" "${files[@]}" || true; } | while IFS= read -r line; do
    [[ "$allowed" == *" ${line%%:*} "* ]] || echo "$line"
  done
}
report() {
  local why="$1" found="$2"
  [ -z "$found" ] && return 0
  echo "$found"
  echo "  ^ $why"
  status=1
}

# 1. A base list naming SessionLog, or an Append(std::string_view) override.
report "a session log that sees the lines: only platform/MemoLog shows them" \
  "$(offending '[:,][[:space:]]*((public|protected|private)[[:space:]]+)?SessionLog[[:space:]]*([,{]|$)|Append[[:space:]]*\([[:space:]]*std::string_view[^)]*\)[[:space:]]*(const[[:space:]]*)?override' \
    platform/MemoLog.h platform/MemoLog.cpp)"

# 2. The lines a FakeSessionLog recorded, in a file that uses one.
for file in "${files[@]}"; do
  grep -q 'FakeSessionLog' "$file" || continue
  report "a FakeSessionLog is a sink outside the tests: its lines are not read" \
    "$(grep -HnE '\.lines\b' "$file" || true)"
done

# 3. The log's box by its names, and any text box's text.
report "the log's box is named only where the window builds it" \
  "$(offending '\bMemo\b|"Journal de la session"' app/WindowLayout.h app/WindowLayout.cpp app/TForm1.cpp)"
report "a text box's text is read only by platform/MemoLog, to lay the lines out" \
  "$(offending 'toPlainText|toHtml|toMarkdown|document[[:space:]]*\(\)|textCursor|QText(Cursor|Block|Document)\b|(first|last|find)Block\b|Memo->find\b' \
    platform/MemoLog.cpp)"

[ "$status" -eq 0 ] && echo "log: no code outside the tests reads the session log back"
exit "$status"
