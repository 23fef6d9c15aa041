#include "app/custom_code/actions/chardata/lesson_order.h"

namespace quillon {

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// The first place where a digit, A or B (either case) and two digits follow
// one another. A plain scan: sorting a catalogue asks this of every lesson
// many times, before the first frame.
int lessonOrder(const QString& lesson) {
    const QChar* c = lesson.constData();
    for (qsizetype i = 0; i + 3 < lesson.size(); ++i) {
        const char16_t term = c[i + 1].unicode();
        if (!isAsciiDigit(c[i]) || (term != u'A' && term != u'B' && term != u'a' && term != u'b') ||
            !isAsciiDigit(c[i + 2]) || !isAsciiDigit(c[i + 3]))
            continue;
        const int grade = c[i].unicode() - u'0';
        const int number = (c[i + 2].unicode() - u'0') * 10 + (c[i + 3].unicode() - u'0');
        return (grade - 1) * 1000 + (term == u'B' || term == u'b' ? 100 : 0) + number;
    }
    return -1;
}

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
