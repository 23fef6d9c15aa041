#pragma once
// A search result's title as plain text in at most two lines (the room of
// two lines is always taken), cut with an ellipsis, with the stretches of the keywords emphasised (the accent colour,
// heavier weight). The text is never read as markup.

#include "app/custom_code/assessment/oral_exam_flows/youtube_search_ranking.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace quillon {

class HighlightedTitleLabel : public QWidget {
    Q_OBJECT
public:
    HighlightedTitleLabel(QList<oral_exam::TitleSpan> spans, QColor textColour, QColor emphasisColour,
                          QWidget* parent = nullptr);

    QString text() const;
    const QList<oral_exam::TitleSpan>& spans() const { return spans_; }
    // The text as drawn at a width: cut with "…" when it needs more than two lines.
    QString shownText(int width) const;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont baseFont() const;
    // How many lines the text takes at the width.
    int linesAt(const QString& text, int width) const;

    QList<oral_exam::TitleSpan> spans_;
    QColor textColour_;
    QColor emphasisColour_;
};

}  // namespace quillon
