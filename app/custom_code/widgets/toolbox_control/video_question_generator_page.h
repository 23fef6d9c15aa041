#pragma once
// The teacher's video question generator page: a video address (and the
// keyword search, which lands later), a preview, AI generation, the question
// editor, the entry's details, Copy JSON and Upload Server. It shows the
// state of the flows in video_generator_flows.h and forwards its buttons to
// them; side by side on a screen whose shorter side is 600 or more.
//
// The page is rebuilt when what it shows changes shape; the field being
// typed in keeps its focus and cursor across a rebuild.

#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace quillon {

class LWAppState;

class VideoQuestionGeneratorPage : public QWidget {
    Q_OBJECT
public:
    // `services` empty: the app's own. `onBack` closes the page.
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
    QWidget* buildWorkGroup();
    QWidget* buildPreviewPanel();
    QWidget* buildQuestionEditor(QWidget* parent);

    std::shared_ptr<video_generator::VideoGeneratorServices> services_;
    std::unique_ptr<video_generator::VideoGeneratorFlows> flows_;
    std::function<void()> onBack_;
    QVBoxLayout* root_ = nullptr;
    QPointer<QWidget> body_;
    QString builtKey_;
    bool refreshPending_ = false;
    bool sideBySide_ = false;
};

}  // namespace quillon
