#include "app/custom_code/actions/speech/audio_chunk_stream.h"

namespace quillon::speech {

void AudioChunkStream::push(const QByteArray& chunk) {
    if (closed_ || chunk.isEmpty()) return;
    queue_.enqueue(chunk);
    changed_.notify();
}

void AudioChunkStream::finish() {
    if (closed_) return;
    closed_ = true;
    changed_.notify();
}

void AudioChunkStream::fail(const QString& error) {
    if (closed_) return;
    closed_ = true;
    error_ = error.isEmpty() ? QStringLiteral("audio capture failed") : error;
    changed_.notify();
}

QCoro::Task<std::optional<QByteArray>> AudioChunkStream::next() {
    // The reader keeps the stream alive (shared ownership) for as long as it reads.
    while (queue_.isEmpty() && !closed_) {
        auto changed = changed_.wait();  // a named awaiter: no temporary inside the co_await
        co_await changed;
    }
    if (!queue_.isEmpty()) co_return queue_.dequeue();
    co_return std::nullopt;
}

}  // namespace quillon::speech
