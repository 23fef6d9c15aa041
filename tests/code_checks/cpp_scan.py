"""Reads C++ sources as the checks need them: comments and literals blanked
(their length and line breaks kept, so offsets still map to lines), and a
walk over the statements that hold a given keyword."""

import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")

_RAW = re.compile(r'R"([^()\\\s]{0,16})\(')


def blank(text):
    """The text with comments, string and character literals replaced by
    spaces (a literal keeps its quotes), line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or c == "'":
            raw = _RAW.match(text, i - 1) if c == '"' and i > 0 and text[i - 1] == "R" else None
            if raw:
                end = text.find(")" + raw.group(1) + '"', raw.end())
                j = n if end < 0 else end + len(raw.group(1)) + 2
            else:
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j = min(j + 1, n)
            body = re.sub(r"[^\n]", " ", text[i + 1:j - 1])
            out.append(c + body + (c if j - i >= 2 else ""))
            i = j
        elif c.isalnum() or c == "_":
            # A digit separator (1'000) is not a character literal.
            j = i
            while j < n and (text[j].isalnum() or text[j] in "_'" and text[i].isdigit() or text[j] == "_"):
                j += 1
            out.append(text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def sources(paths):
    """Every C++ source under the given files and folders, sorted."""
    found = []
    for path in paths:
        if os.path.isfile(path):
            found.append(path)
            continue
        for root, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
            found.extend(os.path.join(root, f) for f in files if f.endswith(SOURCE_SUFFIXES))
    return sorted(found)


OPENERS = {"(": ")", "[": "]", "{": "}"}
CLOSERS = {")": "(", "]": "[", "}": "{"}


def matching(text, open_at):
    """The offset of the bracket closing the one at open_at (or len(text))."""
    depth = 0
    for j in range(open_at, len(text)):
        c = text[j]
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            depth -= 1
            if depth == 0:
                return j
    return len(text)


def statement_around(text, at):
    """(start, end) of the statement holding offset at: from after the last
    ';', '{' or '}' that encloses it at its own bracket level, to its ';' (or,
    for if/while/switch/for, the end of the parenthesised head)."""
    depth = 0
    start = 0
    j = at - 1
    while j >= 0:
        c = text[j]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                pass  # the keyword sits inside parentheses: keep looking
            else:
                depth -= 1
        elif c == "}":
            if depth == 0 and not _closes_braced_init(text, j):
                start = j + 1
                break
            depth += 1
        elif c == "{":
            if depth > 0:
                depth -= 1
            elif is_block_brace(text, j):
                start = j + 1
                break
        elif c == ";" and depth == 0:
            start = j + 1
            break
        j -= 1
    head = re.match(r"\s*(?:else\s+)?(if|while|switch|for)\b\s*(?:constexpr\s*)?\(", text[start:])
    if head:
        open_at = start + head.end() - 1
        return start, matching(text, open_at) + 1
    j = at
    depth = 0
    while j < len(text):
        c = text[j]
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            depth -= 1
            if depth < 0:
                break
        elif c == ";" and depth == 0:
            j += 1
            break
        j += 1
    return start, j


def _closes_braced_init(text, close_at):
    # Walk back to the opening brace and ask the same question about it.
    depth = 0
    for j in range(close_at, -1, -1):
        c = text[j]
        if c == "}":
            depth += 1
        elif c == "{":
            depth -= 1
            if depth == 0:
                return not is_block_brace(text, j)
    return False


_BLOCK_BEFORE = re.compile(r"(?:\)|;|\{|\}|\belse|\bdo|\btry|\bmutable|\bnoexcept|\bconst|\boverride|\bfinal|:|^)\s*$")
_TRAILING_RETURN = re.compile(r"\)\s*(?:mutable\s*)?(?:noexcept\s*)?->\s*[\w:<>,\s*&]+$")
_TYPE_BODY = re.compile(r"\b(?:struct|class|union|enum|namespace)\b[^;{}()]*$")


def is_block_brace(text, brace_at):
    """Whether the '{' at brace_at opens a block (function, lambda, control
    statement, type or namespace body) rather than a braced initialiser."""
    before = text[max(0, brace_at - 400):brace_at]
    if _TRAILING_RETURN.search(before) or _TYPE_BODY.search(before):
        return True
    if re.search(r"\)\s*$", before):
        return True
    if re.search(r"\]\s*$", before):  # a lambda without a parameter list
        return True
    if re.search(r"(?:=|\(|,|\breturn|\bco_return|\bco_await|\bco_yield|\w|>|\[)\s*$", before):
        # A braced list after a name, a type, '=' or an opening bracket,
        # unless the name ends a function head (const, noexcept, ...).
        return bool(re.search(r"(?:\belse|\bdo|\btry|\bmutable|\bnoexcept|\bconst|\boverride|\bfinal)\s*$",
                              before))
    return bool(_BLOCK_BEFORE.search(before))


def fixture_expectations(path):
    """(line, kind) of every line of a fixture marked "expect: <kind>"."""
    with open(path, encoding="utf-8") as f:
        return {(n, m.group(1)) for n, line in enumerate(f, 1) for m in [re.search(r"expect: (\w+)", line)] if m}


def fixture_verdict(path, found):
    """Compares a check's findings on a fixture with its markers: 0 when they
    agree, else 1 after saying which differ."""
    expected = fixture_expectations(path)
    missed, extra = sorted(expected - found), sorted(found - expected)
    for line, kind in missed:
        print("%s:%d: expected a %s finding, found none" % (path, line, kind))
    for line, kind in extra:
        print("%s:%d: unexpected %s finding" % (path, line, kind))
    if not expected:
        print("%s: no expectations marked" % path)
    return 1 if missed or extra or not expected else 0


def run_over_folder(main, doc):
    """The command line of a check over one folder: CHECK FOLDER, or
    CHECK --fixture FILE; exits with main's verdict (2 on a wrong call)."""
    if len(sys.argv) == 3 and sys.argv[1] == "--fixture":
        sys.exit(main(fixture=sys.argv[2]))
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        print(doc.strip().split("usage: ", 1)[1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(root=sys.argv[1]))
