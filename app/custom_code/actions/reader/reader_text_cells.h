#pragma once
// The reader's text as cells: one cell per code point, so a character outside
// the Basic Multilingual Plane is one cell like any other. A cell is a line
// break ("\n"), a blank (white space or U+FEFF) or a written character; a
// written character that is not a punctuation mark is counted, and the n-th
// counted character of the text (from 0) is spoken during timing n of the
// lesson recording.

#include <QList>
#include <QString>

namespace quillon {

enum class ReaderCellKind { lineBreak, blank, character };

struct ReaderCell {
    ReaderCellKind kind = ReaderCellKind::character;
    QString text;          // the code point (one or two code units)
    int textPosition = 0;  // UTF-16 offset of the cell in the text
    int timingIndex = -1;  // counted characters: their timing index; -1 otherwise
    bool punctuation = false;

    bool counted() const { return timingIndex >= 0; }
    bool operator==(const ReaderCell&) const = default;
};

// 。，、；：？！ " （ ） 《 》 【 】 … — ·: written, but neither timed nor tappable.
bool isReaderPunctuation(char32_t codePoint);
// Unicode White_Space and U+FEFF; "\n" is a blank too but becomes a line break cell.
bool isReaderBlank(char32_t codePoint);

QList<ReaderCell> readerCells(const QString& text);
// How many counted characters start before the UTF-16 offset `position`
// (clamped to the text): the timing index of a counted character there.
int countedCharactersBefore(const QString& text, int position);
// The number of counted characters of the text.
int countedCharacters(const QString& text);

}  // namespace quillon
