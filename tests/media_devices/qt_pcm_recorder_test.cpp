// The Qt Multimedia recorder on whatever this machine has: with no input
// device it refuses cleanly; with one it captures until stopped.

#include "app/media_devices/qt_pcm_recorder.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

using namespace quillon::speech;

TEST(QtPcmRecorder, StartsAndStopsOrRefusesWithoutADevice) {
    QtPcmRecorder recorder;
    const bool permitted = QCoro::waitFor(recorder.hasPermission());
    EXPECT_EQ(permitted, !QMediaDevices::defaultAudioInput().isNull());

    const std::shared_ptr<AudioChunkStream> stream = recorder.startStream(PcmRecordConfig{});
    ASSERT_NE(stream, nullptr);
    if (!permitted) {
        EXPECT_TRUE(stream->hasFailed());
        EXPECT_FALSE(QCoro::waitFor(stream->next()).has_value());
        return;
    }
    QCoro::waitFor(recorder.stop());
    EXPECT_TRUE(stream->isClosed());
    // Everything the device gave is still readable after the stop.
    while (QCoro::waitFor(stream->next())) {}
}
