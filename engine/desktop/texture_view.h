#pragma once
// Draws the latest frame of a registered pixel-buffer texture, scaled to fit.

#include "engine/embedding/texture_registrar.h"

#include <QImage>
#include <QWidget>

namespace quillon::engine {

class TextureView : public QWidget {
    Q_OBJECT
public:
    TextureView(embedding::TextureRegistrar* registrar, int64_t textureId, QWidget* parent = nullptr);
    ~TextureView() override;
    const QImage& lastFrame() const { return frame_; }
    int64_t textureId() const { return id_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    embedding::TextureRegistrar* registrar_;
    int64_t id_;
    int listener_;
    QImage frame_;
};

}  // namespace quillon::engine
