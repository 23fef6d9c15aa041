#!/usr/bin/env python3
"""Builds the lesson content packs of the shipped catalogues.

For every syllabus year (2015, and 2024 completed with the 2015 lessons it
lacks, as the app merges them), every book and every grade, one ZIP pack with,
per lesson code (3A05):

  3A05.txt                       the lesson text
  3A05.mp3                       the text read slowly, character by character
  3A05_timing.json               each spoken character's start and end in ms
  orig/3A05.txt                  the same text
  orig_audios/3A05.mp3           read at a natural pace
  orig_timing/3A05_timing.json   its timings
  segments.json                  sentences and per-character context of every
                                 lesson of the year and series

and a manifest that lists each pack's URL, SHA-256 and version. The output
folder holds tallowby/books/manifest.json and tallowby/books/<year>/<series>/
grade<g>.zip, so any static HTTP server run on it is a content server.

Speech: espeak-ng's Mandarin voice (its variant that reads characters and
tone-numbered pinyin, cmn-latn-pinyin), one recording per character, trimmed
with sox; sox joins them with pauses for punctuation and line breaks; lame
encodes the MP3. The timings are measured from the joined recordings.

Usage: build_content_packs.py [--out DIR] [--only KEY]... [--lessons N]
                              [--version N] [--jobs N]
"""

import argparse
import functools
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import wave
import zipfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CATALOG = os.path.join(REPO, "assets", "app_assets", "book_resources", "catalog")

RATE = 22050
VOICE = "cmn-latn-pinyin"
# Words a minute: the lesson recording is slow enough to read along with,
# the orig recording is espeak-ng's usual pace.
PACES = {"lesson": 110, "orig": 165}
LEAD_MS = 200
GAP_MS = 60  # between two spoken characters
PAUSES_MS = {"，": 250, "、": 250, "；": 250, "：": 250, "。": 450, "！": 450, "？": 450, "\n": 600}
OTHER_PAUSE_MS = 150
FIXED_SERIES = {"小学华文": "p", "小学高级华文": "phigh", "小学基础华文": "pbase"}
ZIP_TIME = (1980, 1, 1, 0, 0, 0)
LESSON_CODE = re.compile(r"^[1-6][AB][0-9]{2}$")
SERIES_CODE = re.compile(r"^[a-z]+$")


def fail(message):
    print("build_content_packs: " + message, file=sys.stderr)
    sys.exit(1)


def load(name):
    with open(os.path.join(CATALOG, name), encoding="utf-8") as f:
        return json.load(f)


# ---- Catalogues, read and merged as the app does

def order_value(lesson):
    m = re.search(r"(\d)([ABab])(\d{2})", lesson)
    if not m:
        return -1
    return (int(m.group(1)) - 1) * 1000 + (100 if m.group(2) in "Bb" else 0) + int(m.group(3))


def compare_lessons(a, b):
    oa, ob = order_value(a["lesson"]), order_value(b["lesson"])
    if oa >= 0 and ob >= 0:
        return (oa > ob) - (oa < ob)
    ka, kb = a["lesson"].encode("utf-16-be"), b["lesson"].encode("utf-16-be")
    return (ka > kb) - (ka < kb)


def merge_2024(books_2024, books_2015):
    by_name = {b.get("book", ""): b for b in books_2015}
    merged = []
    for book in books_2024:
        lessons = {}
        for lesson in book.get("data", []):
            lessons[lesson.get("lesson", "")] = lesson
        for lesson in by_name.get(book.get("book", ""), {}).get("data", []):
            lessons.setdefault(lesson.get("lesson", ""), lesson)
        data = sorted(lessons.values(), key=functools.cmp_to_key(compare_lessons))
        merged.append(dict(book, data=data))
    return merged


def series_of(book, path_map):
    entry = path_map.get(book)
    if isinstance(entry, dict) and isinstance(entry.get("code"), str):
        return entry["code"]
    return FIXED_SERIES.get(book, "p")


def strip_brackets(token):
    return re.sub(r"[()（）]", "", token)


def lesson_tokens(lesson):
    """The lesson's words to read, then to write, brackets removed; a writing
    list without spaces is a list of single characters."""
    tokens = []
    for field in ("data1", "data2"):
        text = lesson.get(field, "")
        parts = text.split(" ") if (field == "data1" or " " in text) else list(text)
        for part in parts:
            word = strip_brackets(part.strip())
            if word and word not in tokens:
                tokens.append(word)
    return tokens


# ---- The lesson text and its context data

def is_chinese(ch):
    cp = ord(ch)
    return 0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0x20000 <= cp <= 0x3134F


def is_spoken(ch):
    return unicodedata.category(ch)[0] in "LN"


def lesson_sentences(lesson):
    """The title, then the reading words four to a sentence."""
    code, _, title = lesson["lesson"].partition(" ")
    words = [strip_brackets(w) for w in lesson.get("data1", "").split(" ")]
    words = [w for w in words if w]
    sentences = [title.strip() or code]
    for i in range(0, len(words), 4):
        sentences.append("，".join(words[i:i + 4]) + "。")
    return sentences


def segments_entry(lesson, sentences):
    words = [w for w in lesson_tokens(lesson) if len(w) >= 2]
    chars = {}
    for ch in "".join(sentences):  # Python walks by code point
        if not is_chinese(ch) or ch in chars:
            continue
        chars[ch] = {
            "segments": [i for i, s in enumerate(sentences) if ch in s],
            "ciyu": [w for w in words if ch in w],
        }
    return {"segments": sentences, "chars": chars}


# ---- Speech

def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def samples(path):
    with wave.open(path, "rb") as w:
        return w.getnframes()


class Recorder:
    """One trimmed recording per character and pace, and silences by length."""

    def __init__(self, work, jobs):
        self.work = work
        self.jobs = jobs
        self.voices = {}
        self.silences = {}

    def voice_path(self, ch, pace):
        return os.path.join(self.work, "%s-%x.wav" % (pace, ord(ch)))

    def record(self, ch, pace):
        raw = self.voice_path(ch, pace) + ".raw.wav"
        out = self.voice_path(ch, pace)
        run(["espeak-ng", "-b", "1", "-v", VOICE, "-s", str(PACES[pace]), "-w", raw, ch])
        # Trim silence at both ends (reverse, trim, reverse); -R keeps the
        # output the same from run to run, -D adds no dither.
        run(["sox", "-q", "-R", "-D", raw, "-r", str(RATE), "-c", "1", "-b", "16", out,
             "silence", "1", "0.005", "0.5%", "reverse", "silence", "1", "0.005", "0.5%", "reverse",
             "norm", "-1"])
        os.remove(raw)
        return ch, pace, samples(out)

    def prepare(self, chars):
        wanted = [(ch, pace) for ch in sorted(chars) for pace in PACES if (ch, pace) not in self.voices]
        with ThreadPoolExecutor(self.jobs) as pool:
            for ch, pace, n in pool.map(lambda item: self.record(*item), wanted):
                self.voices[(ch, pace)] = n

    def silence(self, ms):
        if ms not in self.silences:
            path = os.path.join(self.work, "silence-%d.wav" % ms)
            n = RATE * ms // 1000
            with wave.open(path, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(b"\0\0" * n)
            self.silences[ms] = (path, n)
        return self.silences[ms]

    def read_aloud(self, text, pace, mp3_path):
        """Joins the recordings of the text's spoken characters; returns the
        timing entries, one per spoken character, measured in samples."""
        parts, timings = [], []
        cursor = 0

        def pause(ms):
            nonlocal cursor
            path, n = self.silence(ms)
            parts.append(path)
            cursor += n

        pause(LEAD_MS)
        previous_spoken = False
        for index, ch in enumerate(text):
            if ch.isspace() and ch != "\n":
                continue
            if not is_spoken(ch):
                pause(PAUSES_MS.get(ch, OTHER_PAUSE_MS))
                previous_spoken = False
                continue
            if previous_spoken:
                pause(GAP_MS)
            n = self.voices[(ch, pace)]
            parts.append(self.voice_path(ch, pace))
            timings.append({"character": ch, "start_ms": round(cursor * 1000 / RATE),
                            "end_ms": round((cursor + n) * 1000 / RATE), "index": index})
            cursor += n
            previous_spoken = True
        pause(LEAD_MS)
        joined = mp3_path + ".wav"
        run(["sox", "-q", "-R", "-D"] + parts + [joined])
        run(["lame", "--quiet", "-m", "m", "-b", "32", joined, mp3_path])
        os.remove(joined)
        return {"timings": timings}


# ---- Packs

def zip_bytes(files):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for name, data in files:
            info = zipfile.ZipInfo(name, date_time=ZIP_TIME)
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_STORED if name.endswith(".mp3") else zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return buffer.getvalue()


def to_json(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description="Builds the lesson content packs.")
    parser.add_argument("--out", default=os.path.join(REPO, "build", "content_packs"))
    parser.add_argument("--only", action="append", default=[], help="a pack key such as 2015/p/1")
    parser.add_argument("--lessons", type=int, default=0, help="at most this many lessons a pack")
    parser.add_argument("--version", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    for tool in ("espeak-ng", "sox", "lame"):
        if not shutil.which(tool):
            fail(tool + " is not installed")

    path_map = load("book_path_map.json")
    books_2015 = load("p1-p6-2015.json")
    syllabuses = {"2015": books_2015, "2024": merge_2024(load("p1-p6-2024.json"), books_2015)}

    # Every pack's lessons, by key, in catalogue order.
    packs = {}
    for year, books in syllabuses.items():
        for book in books:
            series = series_of(book.get("book", ""), path_map)
            if not SERIES_CODE.match(series):
                fail("series code %r of %r is not a run of lower-case letters" % (series, book.get("book")))
            for lesson in book.get("data", []):
                code = lesson.get("lesson", "").split(" ")[0]
                if not LESSON_CODE.match(code):
                    print("build_content_packs: skipping lesson %r (no lesson code)" % lesson.get("lesson"))
                    continue
                key = "%s/%s/%s" % (year, series, code[0])
                if args.only and key not in args.only:
                    continue
                packs.setdefault(key, [])
                if not args.lessons or len(packs[key]) < args.lessons:
                    packs[key].append((code, lesson))
    if not packs:
        fail("no pack matches")

    books_dir = os.path.join(args.out, "tallowby", "books")
    os.makedirs(books_dir, exist_ok=True)
    manifest_path = os.path.join(books_dir, "manifest.json")
    manifest = {"grades": {}}
    if os.path.exists(manifest_path):
        with open(manifest_path, encoding="utf-8") as f:
            manifest = json.load(f)

    with tempfile.TemporaryDirectory() as work:
        recorder = Recorder(work, args.jobs)
        texts = {}
        for key, lessons in packs.items():
            for code, lesson in lessons:
                texts[(key, code)] = lesson_sentences(lesson)
        recorder.prepare({ch for s in texts.values() for ch in "".join(s) if is_spoken(ch)})

        # segments.json of a year and series covers all its packs' lessons,
        # as the app reads the first one it finds for every lesson.
        segments = {}
        for (key, code), sentences in texts.items():
            year, series, _ = key.split("/")
            lesson = dict(packs[key])[code]
            segments.setdefault((year, series), {})[code] = segments_entry(lesson, sentences)

        for key in sorted(packs):
            year, series, grade = key.split("/")
            files = [("segments.json", to_json(segments[(year, series)]))]
            for code, _ in packs[key]:
                sentences = texts[(key, code)]
                text = "\n".join(sentences) + "\n"
                recordings = {}
                for pace in PACES:
                    mp3 = os.path.join(work, "%s-%s.mp3" % (code, pace))
                    timing = recorder.read_aloud(text, pace, mp3)
                    with open(mp3, "rb") as f:
                        recordings[pace] = (f.read(), to_json(timing))
                files += [
                    (code + ".txt", text.encode("utf-8")),
                    (code + ".mp3", recordings["lesson"][0]),
                    (code + "_timing.json", recordings["lesson"][1]),
                    ("orig/" + code + ".txt", text.encode("utf-8")),
                    ("orig_audios/" + code + ".mp3", recordings["orig"][0]),
                    ("orig_timing/" + code + "_timing.json", recordings["orig"][1]),
                ]
            data = zip_bytes(files)
            url = "%s/%s/grade%s.zip" % (year, series, grade)
            target = os.path.join(books_dir, *url.split("/"))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
            manifest["grades"][key] = {"url": url, "sha256": hashlib.sha256(data).hexdigest(),
                                       "version": args.version}
            print("build_content_packs: %s: %d lessons, %d KiB" % (key, len(packs[key]), len(data) // 1024))

    manifest["grades"] = dict(sorted(manifest["grades"].items()))
    with open(manifest_path, "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("build_content_packs: manifest with %d packs in %s" % (len(manifest["grades"]), manifest_path))


if __name__ == "__main__":
    main()
