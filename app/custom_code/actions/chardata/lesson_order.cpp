#include "app/custom_code/actions/chardata/lesson_order.h"

#include <QRegularExpression>

namespace quillon {

int lessonOrder(const QString& lesson) {
    if (lesson.isEmpty()) return -1;
    static const QRegularExpression code(QStringLiteral("([0-9])([ABab])([0-9]{2})"));
    const QRegularExpressionMatch m = code.match(lesson);
    if (!m.hasMatch()) return -1;
    const int grade = m.captured(1).toInt();
    const bool termB = m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
    return (grade - 1) * 1000 + (termB ? 100 : 0) + m.captured(3).toInt();
}

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

int compareLessons(const QString& a, const QString& b) {
    const int oa = lessonOrder(a);
    const int ob = lessonOrder(b);
    if ((oa >= 0) != (ob >= 0)) return oa >= 0 ? -1 : 1;
    if (oa != ob) return oa < ob ? -1 : 1;
    return sign(QString::compare(a, b, Qt::CaseSensitive));
}

void sortLessons(QList<LessonStruct>& lessons) {
    sortByLesson(lessons, [](const LessonStruct& l) { return l.lesson(); });
}

bool isLessonWithinRange(const QString& lesson, const QString& rangeEnd) {
    const int o = lessonOrder(lesson);
    const int end = lessonOrder(rangeEnd);
    if (o >= 0 && end >= 0) return o <= end;
    return QString::compare(lesson, rangeEnd, Qt::CaseSensitive) <= 0;
}

}  // namespace quillon
