#pragma once
// The teacher toolbox: a title bar with a back button and a grid of tiles,
// two per row: the video question generator, the batch oral assessment and a
// greyed "More Tools" tile that does nothing. A page's back arrow asks the
// page's leave check first, as the system's back does.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillon {

class LWAppState;
namespace video_generator {
class VideoGeneratorServices;
}

class ToolboxControl : public QWidget {
    Q_OBJECT
public:
    // Puts a page on top of the navigator that shows the toolbox.
    using PushPage = std::function<void(const QString& name, QWidget* page)>;
    // The side of a square tile: two fit beside each other on the narrowest window.
    static constexpr int kTileSide = 200;

    // Makes the collaborators of a generator page being opened.
    using GeneratorServicesFor = std::function<std::shared_ptr<video_generator::VideoGeneratorServices>(QWidget* page)>;

    // Empty `push`: onto the navigator above the toolbox. `generatorServices` must be given.
    ToolboxControl(LWAppState& appState, PushPage push, GeneratorServicesFor generatorServices,
                   QWidget* parent = nullptr);

    // The pages the tiles open.
    void openVideoQuestionGenerator();
    void openBatchOralAssessment();
    // Makes the batch screen of the page being opened; unset: the app's own.
    void setBatchOralMaker(std::function<QWidget*(QWidget* page)> make) { makeBatchOral_ = std::move(make); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void push(const QString& name, QWidget* page);
    // Closes a page this toolbox pushed.
    static void closePage(QWidget* page);
    // The page's back arrow: closes it once its leave check (if any) lets it go.
    static QCoro::Task<void> leavePage(QPointer<QWidget> page);

    LWAppState& appState_;
    PushPage push_;
    GeneratorServicesFor generatorServices_;
    bool building_ = false;
    bool rebuildPending_ = false;
    std::function<QWidget*(QWidget* page)> makeBatchOral_;
};

}  // namespace quillon
