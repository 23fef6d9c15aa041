#pragma once
// The reduced shell of a standalone launch: no router, only a presentation
// host frame around an empty box, in the stored locale, providing the app
// state like the normal shell.

#include <QWidget>

namespace quillon {

class LWAppState;

class StandaloneApp : public QWidget {
    Q_OBJECT
public:
    explicit StandaloneApp(LWAppState& appState, QWidget* parent = nullptr);
};

}  // namespace quillon
