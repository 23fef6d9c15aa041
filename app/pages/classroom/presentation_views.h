#pragma once
// The presentation add-in's activities and slides on the pupil's device: the
// activity tile of the waiting room, the activity dialog, the multiple-choice
// view that stands in the waiting room's place while an activity is active,
// the zoom-and-pan picture both slide views use, and the live slide screen,
// which follows the add-in's slides by itself. Texts are English only; every
// text of an activity comes from another device and is shown as plain text.

#include "app/custom_code/games/room/slide_feed.h"
#include "app/integrations/powerpoint/presentation_activity_history.h"
#include "app/integrations/powerpoint/presentation_mcq.h"
#include "app/loomwork/widget_util/layer_dialog.h"
#include "app/pages/classroom/scaled_picture.h"
#include "app/pages/shells/page_frame.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

class ClassroomSessionService;
class ElidedLabel;

// The icon name of each activity type, drawn light amber.
QString presentationActivityIconName(PowerPointActivityType type);
inline const QColor kActivityIconAmber{0xFF, 0xE0, 0x82};
// The colour of the option tile at a position (the six colours repeat).
QColor presentationOptionColour(int position);

// A picture that can be zoomed (wheel) and moved (drag): fitted and centred,
// or drawn at the view's full width and moved up and down.
class SlidePanView : public QWidget {
    Q_OBJECT
public:
    enum class Fit { inside, fullWidth };
    SlidePanView(Fit fit, double minZoom, QWidget* parent = nullptr);

    void setFit(Fit fit);
    Fit fit() const { return fit_; }
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    QPointF offset() const { return offset_; }
    // Where the picture is drawn.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void clampOffset();
    Fit fit_;
    double minZoom_;
    double zoom_ = 1.0;
    QPointF offset_;
    QImage picture_;
    ScaledPicture* scaled_;
    std::optional<QPointF> dragFrom_;
};

// One history entry in the waiting room: the type icon, the title and the
// subtitle (each one line, cut with "…") and "Slide n" on the right.
class PresentationActivityTile : public QWidget {
    Q_OBJECT
public:
    PresentationActivityTile(const ReceivedPresentationActivity& entry, QWidget* parent = nullptr);
    QString titleText() const;
    QString subtitleText() const;
    QString slideText() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ElidedLabel* title_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QLabel* slide_ = nullptr;
};

// The details of one activity over the window; "Close" or a tap outside closes it.
class PresentationActivityDialog : public LayerDialog {
    Q_OBJECT
public:
    PresentationActivityDialog(QWidget* context, const PowerPointActivity& activity, std::optional<qint64> slideNumber);

    QString titleText() const;
    QString metaText() const;
    QString headingText() const;
    // The body's lines as shown, options first ("A. 山") for a multiple-choice activity.
    QStringList lineTexts() const;
    QPushButton* closeButton() const { return close_; }

protected:
    int cardWidth(int layerWidth) const override;

private:
    QLabel* title_ = nullptr;
    QLabel* meta_ = nullptr;
    QLabel* heading_ = nullptr;
    QList<QLabel*> lines_;
    QPushButton* close_ = nullptr;
};

// The active multiple-choice activity: the slide panel (the picture in a
// zoom-and-pan view and its caption) beside or above the activity panel (the
// instruction, the options in two columns, Submit).
class PresentationMcqView : public QWidget {
    Q_OBJECT
public:
    explicit PresentationMcqView(QWidget* parent = nullptr);

    // Lays the view out for the activity (its options, its selection, submitted or not).
    void showActivity(const PresentationMcq& mcq, const QString& nickname);
    // The picture and its caption ("Slide 3", the presentation's name, "PowerPoint").
    void showSlide(const std::optional<SlideFeed::Slide>& slide, std::optional<qint64> activitySlide);
    // A line under Submit ("Not connected to the room"); empty hides it.
    void setProblem(const QString& text);

    bool landscape() const { return landscape_; }
    QString instructionText() const;
    QStringList optionTexts() const;  // "A|text" per shown option
    QList<QWidget*> optionTiles() const { return tiles_; }
    QPushButton* submitButton() const { return submit_; }
    QString problemText() const;
    QString captionText() const;
    QString loadingText() const;
    SlidePanView* slideView() const { return slideView_; }

signals:
    void optionTapped(int index);
    void submitRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class OptionTile;
    void arrange();

    QBoxLayout* panels_ = nullptr;
    QWidget* slidePanel_ = nullptr;
    QWidget* activityPanel_ = nullptr;
    QScrollArea* activityScroll_ = nullptr;
    SlidePanView* slideView_ = nullptr;
    QLabel* loading_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* instruction_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QList<QWidget*> tiles_;
    QPushButton* submit_ = nullptr;
    QLabel* problem_ = nullptr;
    bool landscape_ = true;
};

// The add-in's slide full screen on black: "Live Slide 3" (or the
// presentation's name, or "Live Slide"), the picture at full width in
// landscape and fitted in portrait, each zoomable down to 0.8. It takes the
// room client's slides in itself from its creation to its disposal.
class LivePresentationSlideScreen : public PageFrame {
    Q_OBJECT
public:
    static constexpr const char* kRouteName = "LivePresentationSlideScreen";
    LivePresentationSlideScreen(ClassroomSessionService* room, const SlideFeed::Slide& slide, QWidget* parent = nullptr);

    QString titleText() const;
    const std::optional<SlideFeed::Slide>& slide() const { return feed_.current(); }
    SlidePanView* slideView() const { return view_; }
    SlideFeed& feed() { return feed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    SlideFeed feed_;
    QLabel* title_ = nullptr;
    SlidePanView* view_ = nullptr;
};

}  // namespace quillon
