#pragma once
// A generated page around one feature control: the page frame (primary
// background, a press anywhere drops the keyboard focus), a model with no
// fields, one rebuild after the first frame, and the hosted control at the
// window's size. A rebuild hands the control the new size and keeps its state;
// the control is made anew only when its back action comes or goes. A back
// action exists only when the page is itself a page of its navigator and that
// navigator can pop; a page embedded in the home, or the only page, has none.

#include "app/pages/shells/page_frame.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace quillon {

class LoomworkModelBase;

class PageShell : public PageFrame {
    Q_OBJECT
public:
    // How the back action leaves the page.
    enum class Back { none, popOne, popToFirst };
    // Builds the hosted control: parent, the size to take, and the back action (empty when there is none).
    using ControlBuilder = std::function<QWidget*(QWidget* parent, QSize size, std::function<void()> onBack)>;

    PageShell(const QString& pageName, Back back, ControlBuilder builder, QWidget* parent = nullptr);
    ~PageShell() override;

    QWidget* control() const { return control_; }
    bool hasBackAction() const { return hasBack_; }
    int buildCount() const { return builds_; }
    // Builds the page again now (the control keeps its state, see above).
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Where the shell draws things of its own over the control.
    virtual void decorate(bool canPop) { Q_UNUSED(canPop); }
    bool canPopAtBuild() const;
    void goBack();

private:
    Back back_;
    ControlBuilder builder_;
    std::shared_ptr<LoomworkModelBase> _model;
    QPointer<QWidget> control_;
    bool hasBack_ = false;
    int builds_ = 0;
};

// A control that is not built yet: a plain page with the control's name.
QWidget* plainControlPage(const QString& controlName, QWidget* parent);

}  // namespace quillon
