#!/usr/bin/env python3
"""Fails when a statement holding co_await builds a temporary that GCC 12
may destroy twice there (the heap then breaks much later, far from the
cause). Awaiting named values is the cure: build the value in a statement
of its own, then co_await it.

Found inside a co_await statement:
  braced       a braced list: a braced argument, a designated initialiser,
               an aggregate awaiter (co_await Sleep{clock, delay})
  aggregate    one of our aggregates built with parentheses (Awaiter(x))
  capture      a lambda that captures by value (its closure owns copies)
  conditional  ?: with a co_await in one of its branches
  default      a call that leaves an aggregate parameter to its default
               (Env env = {}) built in the caller's statement

Aggregates whose members are all scalars, pointers or references have
nothing to destroy and are let through where their type is named.

usage: check_co_await.py PATH... | --fixture FILE
  (files or folders, exit status 1 on a finding; --fixture checks that the
  findings on FILE are exactly the lines it marks "expect: <kind>")
"""

import re
import sys

import cpp_scan

SCALAR = re.compile(
    r"^(?:const\s+)?(?:unsigned\s+|signed\s+)?(?:bool|char|short|int|long|long long|float|double|"
    r"q(?:u)?int\d*|qreal|qsizetype|std::size_t|size_t|std::u?int\d+_t|u?int\d+_t|"
    r"std::chrono::\w+|std::coroutine_handle<[^>]*>)$")

STRUCT = re.compile(r"\bstruct\s+(?:\w+::)*(\w+)\s*(?:final\s*)?(?::(?!:)\s*[^{;]*)?\{")


ENUM = re.compile(r"\benum\s+(?:class\s+|struct\s+)?(\w+)\s*(?::\s*[\w:]+\s*)?\{")


def enums(texts):
    return {m.group(1) for text in texts for m in ENUM.finditer(text)}


def aggregates(texts, scalars=frozenset()):
    """Our structs that are aggregates (no constructor, nothing private),
    each with whether destroying one does nothing (all members scalars,
    enumerations, pointers or references)."""
    found = {}
    for text in texts:
        for m in STRUCT.finditer(text):
            name, open_at = m.group(1), m.end() - 1
            body = text[open_at + 1:cpp_scan.matching(text, open_at)]
            top = _top_level(body)
            if re.search(r"(?:^|[;}\s~])" + name + r"\s*\(", top) or re.search(r"\b(?:private|protected)\s*:", top):
                continue
            if re.search(r"\bvirtual\b", top):
                continue
            trivial = ":" not in m.group(0).split(name, 1)[1] and all(_scalar_member(d, scalars) for d in _members(top))
            found[name] = found.get(name, True) and trivial
    return found


def _top_level(body):
    """The struct body without nested bodies (member functions, types)."""
    out, depth = [], 0
    for c in body:
        if c == "{":
            depth += 1
            if depth == 1:
                out.append(";")
        elif c == "}":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def _members(top):
    for decl in top.split(";"):
        decl = decl.strip()
        if not decl or "(" in decl or decl.startswith(("using ", "static ", "friend ", "template", "enum ")):
            continue
        if re.match(r"^(?:public|private|protected)\s*:", decl):
            decl = decl.split(":", 1)[1].strip()
        decl = decl.split("=", 1)[0].strip()
        yield decl


def _scalar_member(decl, scalars):
    if "*" in decl or "&" in decl:
        return True
    parts = decl.rsplit(None, 1)
    if len(parts) != 2:
        return False
    type_name = re.sub(r"^const\s+", "", parts[0].strip())
    return bool(SCALAR.match(type_name)) or type_name.split("::")[-1] in scalars


CALL_HEAD = re.compile(r"\b(\w+)\s*\(")


def defaulted_calls(texts, aggregate_names):
    """Functions with a parameter of one of our aggregate types that defaults
    to a built value: name -> the argument counts that leave it to the default."""
    found = {}
    for text in texts:
        for m in CALL_HEAD.finditer(text):
            close = cpp_scan.matching(text, m.end() - 1)
            if not re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:=\s*0\s*)?[;{]", text[close + 1:close + 80]):
                continue
            params = _split_top(text[m.end():close])
            for index, p in enumerate(params):
                if "=" not in p:
                    continue
                decl, default = (s.strip() for s in p.split("=", 1))
                words = re.findall(r"[\w:]+", decl)
                if len(words) < 2:
                    continue
                type_name = words[-2].split("::")[-1]
                if type_name in aggregate_names and re.match(r"^(?:[\w:]+\s*)?[{(]", default):
                    required = sum(1 for q in params if "=" not in q)
                    found.setdefault(m.group(1), set()).update(range(required, index + 1))
                    break
    return found


def _split_top(params, angles=True):
    """The comma-separated parts at the top level (template brackets count
    in declarations, not in calls, where '<' may be a comparison)."""
    out, depth, cur = [], 0, []
    opening, closing = ("(<[{", ")>]}") if angles else ("([{", ")]}")
    for j, c in enumerate(params):
        if c == ">" and j > 0 and params[j - 1] == "-":
            pass
        elif c in opening:
            depth += 1
        elif c in closing:
            depth -= 1
        if c == "," and depth == 0:
            out.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    if "".join(cur).strip():
        out.append("".join(cur))
    return out


def findings(text, aggs, defaults):
    seen = set()
    for m in re.finditer(r"\bco_await\b", text):
        start, end = cpp_scan.statement_around(text, m.start())
        if (start, end) in seen:
            continue
        seen.add((start, end))
        stmt = text[start:end]
        for offset, kind, what in _statement_findings(text, start, stmt, aggs, defaults):
            yield cpp_scan.line_of(text, start + offset), kind, what


def _statement_findings(text, start, stmt, aggs, defaults):
    for j, c in enumerate(stmt):
        if c == "{" and not cpp_scan.is_block_brace(text, start + j):
            name = re.search(r"([\w:]+)\s*$", stmt[:j])
            type_name = name.group(1).split("::")[-1] if name else ""
            if aggs.get(type_name) is True:
                continue
            yield j, "braced", "a braced temporary" + (" of " + type_name if type_name else "")
        elif c == "[" and _lambda_at(stmt, j):
            captures = stmt[j + 1:cpp_scan.matching(stmt, j)]
            if any(_by_value(cap) for cap in _split_top(captures)):
                yield j, "capture", "a lambda capturing by value"
        elif c == "?" and not stmt.startswith("?", j + 1):
            if re.search(r"\bco_await\b", _ternary_branches(stmt, j)):
                yield j, "conditional", "a conditional with a co_await in a branch"
    for m in re.finditer(r"\b(\w+)\s*\(", stmt):
        name = m.group(1)
        if aggs.get(name) is False:
            yield m.start(), "aggregate", "a temporary aggregate " + name
        if name in defaults:
            close = cpp_scan.matching(stmt, m.end() - 1)
            args = [a for a in _split_top(stmt[m.end():close], angles=False) if a.strip()]
            if len(args) in defaults[name]:
                yield m.start(), "default", "a defaulted aggregate argument of " + name


def _lambda_at(stmt, j):
    before = stmt[:j].rstrip()
    return not before or before[-1] in "(,=" or re.search(r"\b(?:return|co_await|co_return)$", before)


def _by_value(capture):
    capture = capture.strip()
    return bool(capture) and capture != "this" and not capture.startswith("&")


def _ternary_branches(stmt, q):
    depth = 0
    for j in range(q + 1, len(stmt)):
        c = stmt[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return stmt[q:j]
        elif c in ",;" and depth == 0:
            return stmt[q:j]
    return stmt[q:]


def main(paths, fixture=None):
    files = cpp_scan.sources(paths)
    texts = {}
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            texts[path] = cpp_scan.blank(f.read())
    scalars = enums(texts.values())
    shared_aggs = aggregates(texts.values(), scalars)
    destroyed = {n for n, trivial in shared_aggs.items() if not trivial}
    # Functions declared in a header are called everywhere; those of a
    # source file only there.
    shared = defaulted_calls([t for p, t in texts.items() if not p.endswith(".cpp")], destroyed)
    count = 0
    found = set()
    for path in files:
        defaults = dict(shared)
        if path.endswith(".cpp"):
            for name, counts in defaulted_calls([texts[path]], destroyed).items():
                defaults[name] = defaults.get(name, set()) | counts
        # A type of the file itself stands before one of the same name elsewhere.
        aggs = dict(shared_aggs)
        aggs.update(aggregates([texts[path]], scalars))
        for line, kind, what in findings(texts[path], aggs, defaults):
            found.add((line, kind))
            if not fixture:
                print("%s:%d: %s: %s in a co_await statement; await a named value" % (path, line, kind, what))
            count += 1
    if fixture:
        return cpp_scan.fixture_verdict(fixture, found)
    if count:
        print("%d temporar%s in co_await statements" % (count, "y" if count == 1 else "ies"))
    return 1 if count else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--fixture":
        sys.exit(main([sys.argv[2]], fixture=sys.argv[2]))
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        print(__doc__.strip().split("usage: ", 1)[1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
