#pragma once
// One row of the generator page's search lists, painted as one control: an
// 80 x 60 thumbnail with curved corners (a box with a film or playlist icon
// while the picture is missing or failed), the title on at most two lines
// cut with an ellipsis, one line below it, and an icon at the right end. The
// texts are drawn as plain text, whatever they hold. A tap emits clicked().

#include "app/loomwork/theme/loomwork_theme.h"

#include <QAbstractButton>
#include <QPointer>

namespace quillon {

class ThumbnailCache;

class SearchResultRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Content {
        QString title;
        // The line below the title: `subtitle` gives way to an ellipsis
        // before `subtitleTail` does (an author before the duration).
        QString subtitle;
        QString subtitleTail;
        QString thumbnail;
        bool boldTitle = true;
        // The icon of the empty thumbnail box and the one at the right end.
        QString fallbackIcon = QStringLiteral("movie");
        QString trailingIcon = QStringLiteral("play_circle_outline");
    };

    static constexpr int kThumbWidth = 80;
    static constexpr int kThumbHeight = 60;

    SearchResultRow(Content content, ThumbnailCache* thumbnails, const LoomworkTheme& theme, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    // The title as drawn at the current width, one entry per line.
    QStringList shownTitleLines() const;
    // The line below the title as drawn at the current width.
    QString shownSubtitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect textRect() const;
    QFont titleFont() const;
    QFont subtitleFont() const;

    Content content_;
    QPointer<ThumbnailCache> thumbnails_;
    LoomworkTheme theme_;
    bool hovered_ = false;
};

}  // namespace quillon
