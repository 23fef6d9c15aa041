#pragma once
// The presentation display's control bar on the room dashboard: the
// presentation's name, whether its slideshow is live and which slide shows;
// five buttons that steer the slideshow; the chips of the add-in's
// activities and games; "Close Answers" while a question is open. Every
// control sends one display command and waits for nothing: what the display
// does comes back in the next room state. Built from one room state; the
// dashboard builds a new bar for each state push. Also the slide preview fed
// by the add-in's slide events.

#include "app/custom_code/games/room/classroom_state.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

class QLabel;

namespace quillon {

// One chip's look: emoji, label and colour.
struct DisplayChipInfo {
    QString emoji;
    QString label;
    QColor colour;
};
// An activity type's chip (a type without a row takes "📌", the type itself and grey).
DisplayChipInfo activityChipInfo(const QString& activityType);
// A room game's chip (a game without a row takes "🎮", the type itself and grey).
DisplayChipInfo gameChipInfo(const QString& gameType);

// One control of the bar: the icon above the label in its colour; without an
// action it is drawn at 30 % opacity and ignores presses.
class DisplayButton : public QWidget {
    Q_OBJECT
public:
    DisplayButton(QColor colour, QString icon, QString label, std::function<void()> action, QWidget* parent = nullptr);
    QString label() const { return label_; }
    bool hasAction() const { return bool(action_); }
    void press();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor colour_;
    QString icon_;
    QString label_;
    std::function<void()> action_;
};

class DisplayControlBar : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& type, const std::optional<nlohmann::ordered_json>& data)>;
    DisplayControlBar(const ClassroomState& state, Send send, QWidget* parent = nullptr);

    QString headerText() const;
    QString liveText() const;
    // The slide counter ("3 / 12"); empty when none shows.
    QString counterText() const;
    QList<DisplayButton*> buttons() const { return buttons_; }
    DisplayButton* button(const QString& label) const;
    // The activity and game chips, in order.
    QList<QWidget*> chips() const { return chips_; }
    QWidget* closeAnswersButton() const { return closeAnswers_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* chip(const DisplayChipInfo& info, std::function<void()> action);

    Send send_;
    QLabel* header_ = nullptr;
    QLabel* live_ = nullptr;
    QLabel* counter_ = nullptr;
    QList<DisplayButton*> buttons_;
    QList<QWidget*> chips_;
    QWidget* closeAnswers_ = nullptr;
};

// The last slide the add-in sent: its picture (or the broken-picture icon
// when the bytes are no picture), and a caption with the presentation's name
// (or "Slide") and "Slide N" when the number is known.
class SlidePreview : public QWidget {
    Q_OBJECT
public:
    SlidePreview(const QByteArray& image, std::optional<int> slideNumber, std::optional<QString> presentationName,
                 QWidget* parent = nullptr);
    bool pictureShown() const { return !picture_.isNull(); }
    QString captionName() const;
    QString captionNumber() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QLabel* name_ = nullptr;
    QLabel* number_ = nullptr;
    QWidget* picture_area_ = nullptr;
};

}  // namespace quillon
