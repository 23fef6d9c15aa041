#pragma once
// Everything an operator may set on the relay, with the values it starts with.

#include <cstdint>

#include <QHostAddress>
#include <QString>

#include "common/classroom/classroom_limits.h"

namespace quillon::relay {

struct RelaySettings {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8765;
    // Both set: the relay speaks wss and https only.
    QString certificatePath;
    QString keyPath;

    int maxScoreDelta = 100;                  // a score frame moves a score by at most this much either way
    int maxSeats = classroom::kDefaultMaxSeats;  // pupils per room
    int joinsPerWindow = 100;                 // join, create and re-join attempts an address may make at once ...
    std::int64_t joinWindowMs = 60'000;       // ... and gets back over this long
    std::int64_t pingTimeoutMs = 60'000;      // a socket that sends nothing for this long is dead
    std::int64_t idleRoomMs = 60 * 60'000;    // a room without any request for this long closes
    std::int64_t vacantSeatMs = 10 * 60'000;  // a seat without a socket is given up after this long
    std::int64_t leadHoldMs = 10 * 60'000;    // a room without a lead's socket for this long closes
    std::int64_t quizQuestionMs = 20'000;     // how long a quiz question is open for answers
    std::int64_t idleQuizMs = 30 * 60'000;    // a quiz without any request for this long ends
    int maxQuizPlayers = classroom::kMaxQuizPlayers;  // pupils per quiz
    std::int64_t maxFrameBytes = 64 * 1024;
    // What a bound display's socket may send in one frame (its slides); every other socket keeps maxFrameBytes.
    std::int64_t maxSlideFrameBytes = 1024 * 1024;
    std::int64_t maxSendBufferBytes = 1024 * 1024;
    int socketThreads = 2;  // threads that read and write the sockets
    // Until a connection is a WebSocket: how long it may take, and how long its request line and headers may be.
    std::int64_t handshakeTimeoutMs = 5000;
    std::size_t maxRequestHeaderBytes = 8 * 1024;
    // Connections held at once, in all and from one address; 0 for the total takes what the descriptor
    // limit allows. Both stay below that limit, and one address gets at most half of the total.
    std::size_t maxConnections = 0;
    std::size_t maxConnectionsPerAddress = 1000;

    // What one pupil's socket may make the relay pass on to a room (game
    // events, bunny taps): this many frames at once, refilled over the time,
    // and as many bytes. A socket that sends more is closed.
    int fanOutFrames = 90;
    std::int64_t fanOutFramesRefillMs = 3000;
    std::int64_t fanOutBytes = 512 * 1024;
    std::int64_t fanOutBytesRefillMs = 8000;
    // The data of one game event from a pupil; the lead's rounds and a
    // display's slides may fill a frame.
    std::int64_t maxEventDataBytes = 16 * 1024;
    // Score frames one seat may send at once (the room client splits one
    // report into at most 100), refilled over the time.
    int scoreFrames = 100;
    std::int64_t scoreFramesRefillMs = 10'000;
};

}  // namespace quillon::relay
