/*
 * Follows a pixel buffer from its registration with TextureRegistrar to the frame shown by a
 * TextureView. Marking a frame available makes the view fetch the pixels through the texture's
 * callback, until the id is unregistered.
 */
#include "engine/desktop/texture_view.h"
#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/texture_registrar.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillon::embedding;

TEST(TextureRegistrar, FramesReachTheViewAndUnregisterStopsThem) {
    MessengerHub hub;
    TextureRegistrar registrar(&hub);
    std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255};  // 2 x 1: red, green
    // Points into pixels and is itself handed out by address, so both must stay alive while frames
    // are fetched.
    PixelBuffer buffer{pixels.data(), 2, 1, nullptr};
    PixelBufferTexture texture([&](size_t, size_t) { return &buffer; });

    int64_t id = registrar.registerTexture(&texture);
    EXPECT_GE(id, 1);
    // Registering the same texture twice yields separate ids.
    EXPECT_NE(registrar.registerTexture(&texture), id);

    quillon::engine::TextureView view(&registrar, id);
    view.resize(20, 10);
    // Frames may be announced from another thread.
    std::thread([&] { EXPECT_TRUE(registrar.markTextureFrameAvailable(id)); }).join();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return !view.lastFrame().isNull(); }));
    EXPECT_EQ(view.lastFrame().size(), QSize(2, 1));
    EXPECT_EQ(view.lastFrame().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(view.lastFrame().pixelColor(1, 0), QColor(0, 255, 0));

    bool released = false;
    EXPECT_TRUE(registrar.unregisterTexture(id, [&] { released = true; }));
    EXPECT_TRUE(quillon::test::waitUntil([&] { return released; }));
    EXPECT_FALSE(registrar.markTextureFrameAvailable(id));
    EXPECT_FALSE(registrar.markTextureFrameAvailable(999));
    EXPECT_TRUE(registrar.copyFrame(id, 2, 1).isNull());
}
