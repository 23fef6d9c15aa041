#!/usr/bin/env python3
"""Fails when JSON text is decoded anywhere but in the one capped reader
(common/json), so that no reply, frame, downloaded or stored file can nest
deep enough to exhaust the stack. The shipped-asset loaders below read only
data built by tools/ and shipped with the program; they may decode directly.

usage: check_json_reads.py ROOT | --fixture FILE
  (ROOT is the checkout; exit status 1 on a finding; --fixture checks that
  the findings on FILE are exactly the lines it marks "expect: parse")
"""

import os
import re

import cpp_scan

# Folders of the program whose sources are searched, below the checkout.
SEARCHED = ("app", "common", "engine", "plugins", "relay", "runner")

# The capped reader itself.
READER = ("common/json/",)

# Loaders of shipped assets (the catalogues, the word database's stroke and
# median texts): their input never comes from outside the program.
SHIPPED_ASSET_LOADERS = (
    "app/custom_code/actions/chardata/lesson_catalogues.cpp",
    "app/custom_code/actions/handwriting/median_list.cpp",
    "app/custom_code/actions/flip_cards/flip_card_deck.cpp",
    "app/custom_code/actions/write_pad/write_pad_run_end.cpp",
    "app/custom_code/actions/write_pad/writepad_quiz.cpp",
)

PARSE = re.compile(
    r"\b\w*[jJ]son\s*(?:<[^<>;]*>)?\s*::\s*(?:parse|accept|sax_parse|from_cbor|from_msgpack|from_ubjson|from_bson)\s*\("
    r"|\bQJsonDocument\s*::\s*from(?:Json|BinaryData|RawData)\s*\(")


def findings(text):
    for m in PARSE.finditer(text):
        yield cpp_scan.line_of(text, m.start()), m.group(0).rstrip("(").strip()


def main(root=None, fixture=None):
    if fixture:
        files = [(fixture, fixture)]
    else:
        files = [(p, os.path.relpath(p, root).replace(os.sep, "/"))
                 for p in cpp_scan.sources([os.path.join(root, d) for d in SEARCHED])]
    found, count = set(), 0
    for path, rel in files:
        if rel.startswith(READER) or rel in SHIPPED_ASSET_LOADERS:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = cpp_scan.blank(f.read())
        for line, call in findings(text):
            found.add((line, "parse"))
            count += 1
            if not fixture:
                print("%s:%d: %s decodes JSON outside the capped reader; use parseJsonCapped, "
                      "parseJsonCappedOrDiscarded or parseJsonDocumentCapped (common/json)" % (rel, line, call))
    if fixture:
        return cpp_scan.fixture_verdict(fixture, found)
    if count:
        print("%d JSON decode%s outside the capped reader" % (count, "" if count == 1 else "s"))
    return 1 if count else 0


if __name__ == "__main__":
    cpp_scan.run_over_folder(main, __doc__)
