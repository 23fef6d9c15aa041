/*
 * Feeds microphone audio into a shared stream. startStream() opens the default device, each
 * readyRead passes the bytes through the converter into the stream, and endCapture() closes a
 * running capture, whether for stop(), a new start, a device error or destruction. A non-null
 * stream_ marks a capture as running.
 */
#include "app/media_devices/qt_pcm_recorder.h"

#include "app/media_devices/pcm_format_converter.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QDebug>
#include <QMediaDevices>

namespace quillon::speech {

QtPcmRecorder::QtPcmRecorder() = default;

QtPcmRecorder::~QtPcmRecorder() { endCapture({}); }

QCoro::Task<bool> QtPcmRecorder::hasPermission() {
    const bool available = !QMediaDevices::defaultAudioInput().isNull();
    if (!available) qDebug() << "[AudioRecorder] no audio input device";
    co_return available;
}

std::shared_ptr<AudioChunkStream> QtPcmRecorder::startStream(const PcmRecordConfig& config) {
    endCapture({});
    stream_ = std::make_shared<AudioChunkStream>();
    // This local copy outlives the reset or move of stream_ below, so even a failed start returns
    // a stream that carries its error.
    auto stream = stream_;

    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        stream->fail(QStringLiteral("no audio input device"));
        stream_.reset();
        return stream;
    }
    QAudioFormat wanted = PcmFormatConverter::targetFormat();
    wanted.setSampleRate(config.sampleRate);
    wanted.setChannelCount(config.numChannels);
    // A device that offers just 48000 Hz stereo, for instance, is opened in its preferred format,
    // and the converter is built for that format.
    const QAudioFormat format = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    converter_ = std::make_unique<PcmFormatConverter>(format);
    if (!converter_->isValid()) {
        converter_.reset();
        stream->fail(QStringLiteral("the input device's audio format cannot be converted"));
        stream_.reset();
        return stream;
    }

    source_ = std::make_unique<QAudioSource>(device, format);
    QObject::connect(source_.get(), &QAudioSource::stateChanged, source_.get(), [this](QAudio::State state) {
        if (state == QAudio::StoppedState && source_ && source_->error() != QAudio::NoError)
            endCapture(QStringLiteral("audio input stopped with error %1").arg(int(source_->error())));
    });
    device_ = source_->start();
    if (!device_) {
        endCapture(QStringLiteral("the audio input could not be started"));
        return stream;
    }
    QObject::connect(device_.data(), &QIODevice::readyRead, source_.get(), [this] { readAvailable(); });
    return stream;
}

QCoro::Task<void> QtPcmRecorder::stop() {
    endCapture({});
    co_return;
}

void QtPcmRecorder::readAvailable() {
    if (!device_ || !converter_ || !stream_) return;
    const QByteArray raw = device_->readAll();
    if (!raw.isEmpty()) stream_->push(converter_->convert(raw));
}

void QtPcmRecorder::endCapture(const QString& error) {
    // Taking the stream out of the member makes nested or repeated calls return at once, so a
    // stream gets either one finish() or one fail().
    if (!stream_) return;
    auto stream = std::move(stream_);
    if (source_) {
        // Whatever the device still holds belongs to the recording.
        if (device_ && converter_) stream->push(converter_->convert(device_->readAll()));
        // The signals are cut before stop(), so that its state change cannot call back into this
        // function.
        source_->disconnect();
        source_->stop();
    }
    // The flush follows the last read, since the converter may still hold samples from it.
    if (converter_) stream->push(converter_->flush());
    // Deleted later: this may run inside one of the source's own signals.
    if (source_) source_.release()->deleteLater();
    device_.clear();
    converter_.reset();
    if (error.isEmpty()) {
        stream->finish();
    } else {
        qDebug().noquote() << "[AudioRecorder]" << error;
        stream->fail(error);
    }
}

}  // namespace quillon::speech
