#pragma once
// The teacher toolbox: a title bar with a back button and a grid of tiles,
// two per row: the video question generator, the batch oral assessment and a
// greyed "More Tools" tile that does nothing.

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

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void push(const QString& name, QWidget* page);
    // Closes a page this toolbox pushed.
    static void closePage(QWidget* page);

    LWAppState& appState_;
    PushPage push_;
    GeneratorServicesFor generatorServices_;
    bool building_ = false;
    bool rebuildPending_ = false;
};

}  // namespace quillon
