#pragma once
// A content pack's key ("2024/p/3": syllabus year, series code, grade) and
// the rules that make its parts safe to build folder names from. Keys come
// from the content server's manifest and lesson codes from catalogues and
// callers, so nothing becomes a path unless it passes: year 2015 or 2024, a
// series among the fixed codes or the book path map's codes (each a run of
// lower-case letters), grade 1 to 6, and lesson codes such as 3A05.

#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

struct PackKey {
    QString year;
    QString series;
    QString grade;

    QString text() const { return year + QLatin1Char('/') + series + QLatin1Char('/') + grade; }
    bool operator==(const PackKey&) const = default;
};

class PackKeyRules {
public:
    // "p", "phigh" and "pbase".
    static const QStringList& fixedSeries();

    // Series codes besides the fixed ones (the book path map's); codes that
    // are not a run of lower-case letters are left out.
    explicit PackKeyRules(const QStringList& extraSeries = {});

    static bool isYear(const QString& year);
    bool isSeries(const QString& series) const;
    static bool isGrade(const QString& grade);
    static bool isLessonCode(const QString& code);

    // The key of a key text; none unless it has exactly three valid parts.
    std::optional<PackKey> parse(const QString& key) const;
    // The pack of a lesson: the grade is the code's first character. None,
    // with the reason in `problem`, unless all three parts are valid.
    std::optional<PackKey> forLesson(const QString& year, const QString& series, const QString& lessonCode,
                                     QString* problem = nullptr) const;

    const QStringList& series() const { return series_; }

private:
    QStringList series_;
};

}  // namespace quillon
