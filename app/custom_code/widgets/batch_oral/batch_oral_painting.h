#pragma once
// The drawings of the batch screen as functions of their values, size and
// colours, so tests can probe their pixels: the score bar and the avatar.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace quillon::batch_oral {

// The filled share of a score bar: score / 100 clamped to 0 .. 1.
double scoreFillFraction(double score);
// The score as the bars and badges show it: cut to a whole number.
QString wholeScoreText(double score);

struct ScoreBarLook {
    QString label;
    QColor color;
    double score = 0;
    QColor labelColor = Qt::black;
    QColor trackColor = QColor(224, 224, 224);
    int labelWidth = 84;
    int valueWidth = 36;
};

// Label column, track with the filled part as a gradient from the bar's
// colour at half opacity to the full colour, and the whole score on the right.
void paintScoreBar(QPainter& painter, const QRect& rect, const ScoreBarLook& look);
// Where the track of a score bar lies inside its rectangle.
QRect scoreBarTrack(const QRect& rect, const ScoreBarLook& look);

// A circle in the name's colour with the name's first character in upper
// case ("?" for an empty name), and a white ring when asked for.
void paintAvatar(QPainter& painter, const QRectF& rect, const QString& name, bool ring);
// The letter an avatar shows.
QString avatarLetter(const QString& name);

}  // namespace quillon::batch_oral
