#pragma once
// One completed student in the report view: avatar and name, a badge with
// the overall score (green from 80, orange from 60, red below, on a light
// tint), the content, expression and (when above 0) fluency bars, the
// transcript box and the remarks box.
//
// The whole card is one painted widget whose height follows its width, so a
// report of a whole class lays out and paints in a few milliseconds.

#include "app/backend/schema/structs/student_result_struct.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace quillon::batch_oral {

class BatchOralRunController;

struct ReportCardLook {
    QString displayName;
    QString badgeText;
    QColor badgeColour;
    // Bars in order: label, colour, score.
    QList<std::tuple<QString, QColor, double>> bars;
    QString transcriptTitle;
    QString transcript;
    QStringList remarks;

    static ReportCardLook of(const BatchOralRunController& controller, const QString& displayName,
                             const StudentResultStruct& result, const QString& transcript);
};

class BatchReportCard : public QWidget {
    Q_OBJECT
public:
    explicit BatchReportCard(ReportCardLook look, QWidget* parent = nullptr);

    const ReportCardLook& look() const { return look_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {480, heightForWidth(480)}; }
    QSize minimumSizeHint() const override { return {240, heightForWidth(240)}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int textHeight(const QString& text, int width, bool bold) const;

    ReportCardLook look_;
    mutable int cachedWidth_ = -1;
    mutable int cachedHeight_ = 0;
};

}  // namespace quillon::batch_oral
