#pragma once
// The results area of the range checker: every row of the last check in one
// framed box (the page scrolls, the box does not). Rows about the same
// character or word stand together, its text in bold on the first row of the
// run only; a small gap separates runs. Each row shows its level label
// (coloured by the mode: the error colour for a range check, orange for a
// writing-list find and the primary colour otherwise) above its lesson. With
// no rows it shows the mode's no-results text. Only the rows in view are
// drawn, so thousands of rows cost nothing while scrolling.

#include "app/backend/schema/structs/zi_struct.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

namespace quillon {

class RangeResultsView : public QWidget {
    Q_OBJECT
public:
    explicit RangeResultsView(QWidget* parent = nullptr);

    void setRows(QList<ZiStruct> rows);
    void setMode(const QString& mode, const QString& noResultsText);
    const QList<ZiStruct>& rows() const { return rows_; }
    QString noResultsText() const { return noResults_; }
    // The colour row i's level line is drawn in.
    QColor levelColor(int i) const;
    // Whether row i shows its character (the first row of a run).
    bool showsZi(int i) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout(int width) const;
    QFont lineFont() const;

    QList<ZiStruct> rows_;
    QString mode_ = QStringLiteral("range");
    QString noResults_;
    mutable std::vector<int> tops_;  // row tops, and the total height last
    mutable int laidOutWidth_ = -1;
};

}  // namespace quillon
