#pragma once
// The stroke quiz's questions, as pure functions over the lesson's cards and
// a seeded generator: which characters are asked (every usable record of
// every card, repeats included, shuffled; at most five), which stroke, in
// which way, with which number choices, and which stroke a tap on the board
// picks.
//
// Board coordinates are those of the stroke-order view: with s = side /
// 1024, a data point (x, y) lies at (x s, (924 - y) s).

#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <random>

namespace quillon {

enum class WPQType { identifyStroke, tapStroke };

struct WPQQuestion {
    ZiDataStruct charData;
    QStringList strokePaths;
    QList<QList<QPointF>> strokeMedians;
    int targetStroke = 0;
    WPQType type = WPQType::identifyStroke;
    QList<int> choices;  // ascending stroke numbers
    int correctChoice = 0;
};

class WritepadQuizRandom {
public:
    explicit WritepadQuizRandom(quint32 seed) : engine_(seed) {}
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    bool coin() { return below(2) == 1; }

private:
    std::mt19937 engine_;
};

inline constexpr int kWritepadQuizMaxQuestions = 5;

// Up to min(questionCount, 5) questions.
QList<WPQQuestion> generateWritepadQuizQuestions(const QList<ZiCardStruct>& cards, int questionCount,
                                                 WritepadQuizRandom& random);
// One question from a record, or none when its data does not make one.
std::optional<WPQQuestion> buildWritepadQuizQuestion(const ZiDataStruct& zi, WritepadQuizRandom& random);
// k and the nearest other numbers of 1..n (the smaller first at equal distance), at most four, ascending.
QList<int> writepadQuizChoices(int n, int k);
// The stroke whose median passes nearest the point (board pixels, board side w);
// of equal distances the earlier stroke; none without medians.
std::optional<int> findNearestStroke(const QList<QList<QPointF>>& medians, QPointF at, double boardSide);
// A data point on a board of side w.
QPointF writepadQuizBoardPoint(QPointF data, double boardSide);
// One outline on a board of side w (our SVG path reader, mapped as above).
QPainterPath writepadQuizOutline(const QString& pathData, double boardSide);

}  // namespace quillon
