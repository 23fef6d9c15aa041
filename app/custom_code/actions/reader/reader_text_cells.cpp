/*
 * Splits the reader's text into cells and converts text offsets into timing indices. Both tasks
 * use the same walk over code points and must agree on which characters count: readerCells numbers
 * them while building cells, and isCounted makes the same choice for the counting functions. If
 * the two rules drift apart, a seek by offset lands on a different character than the one
 * highlighted.
 */
#include "app/custom_code/actions/reader/reader_text_cells.h"

#include <QChar>

namespace quillon {

namespace {

// Walks the code points of the text: f(codePoint, offset, length in code units).
template <class F>
void forEachCodePoint(const QString& text, F&& f) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        // A complete surrogate pair is passed on as one character of length 2; an unpaired
        // surrogate goes through alone with length 1.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            if (!f(QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2)) return;
            i += 2;
        } else {
            if (!f(char32_t(c.unicode()), i, 1)) return;
            i += 1;
        }
    }
}

bool isCounted(char32_t cp) { return cp != U'\n' && !isReaderBlank(cp) && !isReaderPunctuation(cp); }

}  // namespace

bool isReaderPunctuation(char32_t cp) {
    switch (cp) {
    case U'。':
    case U'，':
    case U'、':
    case U'；':
    case U'：':
    case U'？':
    case U'！':
    case U'"':
    case U'（':
    case U'）':
    case U'《':
    case U'》':
    case U'【':
    case U'】':
    case U'\u2026':
    case U'\u2014':
    case U'\u00B7': return true;
    default: return false;
    }
}

bool isReaderBlank(char32_t cp) {
    // QChar::isSpace covers the separators and the white-space controls, which
    // together are exactly Unicode's White_Space.
    return cp == 0xFEFF || QChar::isSpace(cp);
}

QList<ReaderCell> readerCells(const QString& text) {
    QList<ReaderCell> cells;
    cells.reserve(text.size());
    int counter = 0;
    forEachCodePoint(text, [&](char32_t cp, qsizetype at, int length) {
        ReaderCell cell;
        cell.text = text.mid(at, length);
        cell.textPosition = int(at);
        // Tested before the blanks, because isReaderBlank accepts a newline too.
        if (cp == U'\n') {
            cell.kind = ReaderCellKind::lineBreak;
        } else if (isReaderBlank(cp)) {
            cell.kind = ReaderCellKind::blank;
        } else {
            cell.kind = ReaderCellKind::character;
            cell.punctuation = isReaderPunctuation(cp);
            // Only counted characters advance the counter: "你好。吗" gives 0, 1, -1, 2.
            if (!cell.punctuation) cell.timingIndex = counter++;
        }
        cells.append(std::move(cell));
        return true;
    });
    return cells;
}

int countedCharactersBefore(const QString& text, int position) {
    int n = 0;
    forEachCodePoint(text, [&](char32_t cp, qsizetype at, int) {
        // Compares start offsets, so an offset inside a surrogate pair still counts that
        // character.
        if (at >= position) return false;
        if (isCounted(cp)) ++n;
        return true;
    });
    return n;
}

int countedCharacters(const QString& text) { return countedCharactersBefore(text, int(text.size())); }

}  // namespace quillon
