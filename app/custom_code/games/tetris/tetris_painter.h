#pragma once
// TetrisPainter: the falling-blocks drawing, a function of the game's state
// and its area. Ten layers over the area: the next-piece box, the wooden
// field, the placed blocks, the word highlights, the ghost (with its partner
// hints and a golden block's landing row), the falling piece, the clear
// pulses, the rising pinyin, the word banner and the level-up banner.
//
// What repeats from frame to frame is drawn once and kept: the field's
// wood per layout, each block face per colour, character, size and kind
// (golden faces per pulse step), glows through the arcade kit's glow cache
// (the golden glow per pulse step) and labels with their shadows and glows.
// The painter changes nothing of the game.

#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/tetris/tetris_field.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

class QPainter;

namespace quillon {

class TetrisFlameGame;

class TetrisPainter {
public:
    // The golden pulse is drawn in this many steps between its ends.
    static constexpr int kPulseSteps = 16;

    // withNext false leaves the next-piece box out (a field nothing falls on).
    void paint(QPainter& p, const TetrisFlameGame& game, bool withNext = true);

    // One block with its top left at (x, y) and side s; golden hands over to drawGoldenBlock.
    void drawBlockAt(QPainter& p, const QColor& colour, const QString& character, double x, double y, double s,
                     BlockSpecial special, double pulsePhase);
    void drawGoldenBlock(QPainter& p, const QString& character, double x, double y, double s, double pulsePhase);

    // Faces and labels drawn so far (each is kept once drawn).
    int faceRenders() const { return faceRenders_; }
    int labelRenders() const { return labelRenders_; }
    void clear();

private:
    struct Label {
        QImage image;
        QPointF offset;  // of the image's top left from the text's top left
        QSizeF text;     // the text's own size
    };
    const QImage& normalFace(const QColor& colour, const QString& character, double s, bool helper, qreal dpr);
    const QImage& goldenFace(const QString& character, double s, int step, qreal dpr);
    // A text with its glow (or shadow, offset by shift) drawn once; glowSigma 0: none.
    const Label& label(const QString& text, double px, bool bold, const QColor& colour, const QColor& glow,
                       double glowSigma, QPointF shift, qreal dpr);
    void drawLabelAt(QPainter& p, const Label& l, QPointF textTopLeft);

    void renderNextAboveField(QPainter& p, const TetrisFlameGame& g);
    void renderFieldBg(QPainter& p, const TetrisFlameGame& g);
    void renderPlacedBlocks(QPainter& p, const TetrisFlameGame& g);
    void renderWordHighlights(QPainter& p, const TetrisFlameGame& g);
    void renderGhost(QPainter& p, const TetrisFlameGame& g);
    void renderActivePiece(QPainter& p, const TetrisFlameGame& g);
    void renderClearEffect(QPainter& p, const TetrisFlameGame& g);
    void renderPinyinFloats(QPainter& p, const TetrisFlameGame& g);
    void renderWordFormedFlash(QPainter& p, const TetrisFlameGame& g);
    void renderLevelUpEffect(QPainter& p, const TetrisFlameGame& g);

    GlowCache glows_;
    QHash<QString, QImage> faces_;
    QHash<QString, Label> labels_;
    QImage wood_;
    QString woodKey_;
    int faceRenders_ = 0;
    int labelRenders_ = 0;
};

}  // namespace quillon
