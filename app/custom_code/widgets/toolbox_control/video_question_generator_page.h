#pragma once
// The teacher's video question generator page: the YouTube keyword search
// (results, playlists, the back bar of an opened playlist, more from the
// chosen video's channel), a video address, a preview, AI generation, the
// question editor, the entry's details, Copy JSON and Upload Server. It shows the
// state of the flows in video_generator_flows.h and forwards its buttons to
// them; side by side on a screen whose shorter side is 600 or more.
//
// The page is rebuilt when what it shows changes shape; the field being
// typed in keeps its focus and cursor across a rebuild, and every list keeps
// where it was scrolled to.

#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;
class QScrollArea;

namespace quillon {

class LWAppState;
class ThumbnailCache;

class VideoQuestionGeneratorPage : public QWidget {
    Q_OBJECT
public:
    // Makes the page's collaborators for the page being built (its notices
    // and dialogs go to that page's window).
    using ServicesFor = std::function<std::shared_ptr<video_generator::VideoGeneratorServices>(QWidget* page)>;

    // `services` must give collaborators. `onBack` closes the page.
    VideoQuestionGeneratorPage(const ServicesFor& services, LWAppState& appState, std::function<void()> onBack,
                               QWidget* parent = nullptr);
    // The same with collaborators made beforehand.
    VideoQuestionGeneratorPage(std::shared_ptr<video_generator::VideoGeneratorServices> services, LWAppState& appState,
                               std::function<void()> onBack, QWidget* parent = nullptr);
    ~VideoQuestionGeneratorPage() override;

    video_generator::VideoGeneratorFlows& flows() const { return *flows_; }
    bool isSideBySide() const { return sideBySide_; }
    void refreshNow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString t(const QString& en, const QString& zh) const { return flows_->t(en, zh); }
    void scheduleRefresh();
    QString shapeKey() const;
    void rebuild();
    QWidget* buildSourceGroup();
    // The keyword search's part of the source group, in the column given.
    void buildSearchSection(QWidget* box, QVBoxLayout* col);
    QScrollArea* buildRowList(const QList<video_generator::SearchRow>& rows, bool related, int maxHeight,
                              const QString& name);
    QWidget* buildWorkGroup();
    QWidget* buildPreviewPanel();
    QWidget* buildQuestionEditor(QWidget* parent);

    std::shared_ptr<video_generator::VideoGeneratorServices> services_;
    std::unique_ptr<video_generator::VideoGeneratorFlows> flows_;
    // After the services, so that it goes first.
    std::unique_ptr<ThumbnailCache> thumbnails_;
    std::function<void()> onBack_;
    QVBoxLayout* root_ = nullptr;
    QPointer<QWidget> body_;
    QString builtKey_;
    bool refreshPending_ = false;
    bool sideBySide_ = false;
};

}  // namespace quillon
