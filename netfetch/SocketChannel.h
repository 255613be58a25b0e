#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/Sync.h"

// The socket channel of a handle: one TCP connection at a time and a worker
// thread that performs each blocking send or receive, so that the caller can
// bound every operation by the time-out. A time-out shuts the socket down,
// which wakes a worker blocked in it at once; the socket is closed only after
// the worker has let go of it.
//
// The caller and the worker meet under `lock`: the caller sets requestEvent
// (worker: take the operation) and waits for doneEvent (worker: finished),
// with pendingOp, opBuffer, opSize and opResult written by the caller only
// while requestEvent is clear and read by it only after doneEvent was set.
// The waits use the real clock; a caller on a simulated thread holds the
// virtual clock back while it waits.

inline constexpr std::int32_t kDefaultTimeoutMs = 60000;

enum class ChannelOp : std::int32_t { Send = 0, Receive = 1 };

inline constexpr std::int32_t kTransferDone = 0;
inline constexpr std::int32_t kTransferFailed = -1;
inline constexpr std::int32_t kTransferTimedOut = -2;

struct httpc_Channel {
    int channelSocket = -1;
    platform::Thread workerThread;
    std::mutex lock;
    std::condition_variable changed;
    bool requestEvent = false;
    bool doneEvent = false;
    bool stopWorker = false;
    ChannelOp pendingOp = ChannelOp::Send;
    bool isOpen = false;
    bool isConnected = false;
    std::atomic<bool> cancelled{false}; // set once by httpc_ChannelCancel, from any thread
    char* opBuffer = nullptr;
    std::int32_t opSize = 0;
    std::int32_t timeoutMs = kDefaultTimeoutMs;
    std::int32_t opResult = 0; // what the last send or receive returned: bytes, 0, or -1
};

// Starts the worker; 0, or -1 when the thread cannot be started.
std::int32_t httpc_ChannelOpen(httpc_Channel& channel);
// Closes a connection that is up and ends the worker.
void httpc_ChannelClose(httpc_Channel& channel);
// Connects to an IPv4 address in dotted form, within the time-out. 0 or -1.
std::int32_t httpc_ChannelConnect(httpc_Channel& channel, const char* ipText, int port);
std::int32_t httpc_ChannelDisconnect(httpc_Channel& channel);
// One send or receive through the worker. kTransferDone (the byte count is in
// opResult), kTransferFailed, or kTransferTimedOut (the connection is then
// closed).
std::int32_t httpc_ChannelTransfer(httpc_Channel& channel, ChannelOp operation, char* buffer, std::int32_t size);
// Any thread: wakes a connect or transfer in progress and makes it, and every
// later one, fail.
void httpc_ChannelCancel(httpc_Channel& channel);
