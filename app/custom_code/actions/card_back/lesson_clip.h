#pragma once
// The lesson sentence of a card back and its clip in the lesson recording:
// which sentence holds the card's word, and which span of the recording
// speaks it, found from the per-character timing file. Pure functions.
//
// Matching keeps only CJK ideographs (U+3400 to U+9FFF), ASCII letters and
// digits and their full-width forms, per UTF-16 unit, in both the sentence
// and the timing entries; an entry holding several characters lends its
// whole span to each of them, and entries of punctuation alone add nothing.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quillon {

struct ClipTiming {
    QString character;
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
};

using ClipRange = std::pair<qint64, qint64>;  // [start, end) in ms, end > start

// The "timings" list of a timing file; none when the text is not a JSON
// object holding such a list. Entries that are not objects read as empty;
// a non-text "character" is taken as its JSON text; real times are truncated.
std::optional<QList<ClipTiming>> parseClipTimings(const QString& json);

QString normalizeForSegmentMatch(const QString& text);
std::optional<ClipRange> findSegmentClipRange(const QList<ClipTiming>& timings, const QString& sentence);

// The first sentence holding the word (as plain text) that has a clip range.
std::optional<QString> chooseContextSentence(const QStringList& sentences, const QList<ClipTiming>& timings,
                                             const QString& word);
// The sentence as shown: its trailing run of punctuation and white space removed.
QString displayedSentence(const QString& sentence);

// The lesson code of the app state's "code title" selection, or empty unless
// it has the catalogue form (3A05), so that it can safely name pack files.
QString cardLessonCode(const QString& selectedLesson);

}  // namespace quillon
