/*
 * Runs each blocking send or receive of a channel on a worker thread, so the caller can bound it
 * by timeoutMs. httpc_ChannelOpen starts the worker, and httpc_ChannelConnect makes a blocking
 * IPv4 TCP socket. httpc_ChannelTransfer hands one operation at a time to the worker through
 * requestEvent, doneEvent and the op fields, all under `lock`, and waits on `changed`. A time-out
 * or httpc_ChannelCancel shuts the socket down to unblock the worker, and httpc_ChannelDisconnect
 * closes it only once requestEvent is clear. httpc_ChannelClose disconnects before stopping the
 * worker, so the join never waits on a blocked socket call.
 */
#include "SocketChannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

void httpc_ChannelWorker(httpc_Channel& channel)
{
    std::unique_lock lock(channel.lock);
    for (;;) {
        channel.changed.wait(lock, [&] { return channel.stopWorker || (channel.requestEvent && !channel.doneEvent); });
        if (channel.stopWorker) {
            return;
        }
        // The operation is copied under the lock and the lock is released before the call, so the
        // caller's timed wait, a disconnect or a cancel can take the lock while the worker is
        // blocked in the socket.
        const int socket = channel.channelSocket;
        const ChannelOp operation = channel.pendingOp;
        char* buffer = channel.opBuffer;
        const auto size = static_cast<std::size_t>(channel.opSize);
        lock.unlock();
        ssize_t result = 0;
        do {
            // MSG_NOSIGNAL: a peer that has gone away must not raise SIGPIPE.
            result = operation == ChannelOp::Send ? ::send(socket, buffer, size, MSG_NOSIGNAL)
                                                  : ::recv(socket, buffer, size, 0);
        } while (result < 0 && errno == EINTR);
        lock.lock();
        // A failed call reports -1, and a peer that closed reports 0 from recv; either way the
        // caller still gets kTransferDone and must read opResult.
        channel.opResult = result < 0 ? -1 : static_cast<std::int32_t>(result);
        channel.requestEvent = false;
        channel.doneEvent = true;
        channel.changed.notify_all();
    }
}

// The socket is not the channel's yet, so a cancel cannot shut it down: the
// wait looks at the cancel flag between short polls instead.
constexpr long long kCancelPollMs = 20;

bool WaitUntilConnected(int socket, int timeoutMs, const std::atomic<bool>& cancelled)
{
    pollfd watched{socket, POLLOUT, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (cancelled.load()) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Polls in slices of at most 20 ms, so a cancel is seen within one slice; with 7 ms left,
        // the last poll waits only 7 ms.
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(kCancelPollMs, left.count())));
        if (ready > 0) {
            break;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
    // POLLOUT is also reported when the connection fails, so SO_ERROR decides whether it
    // succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

} // namespace

std::int32_t httpc_ChannelOpen(httpc_Channel& channel)
{
    if (channel.isOpen) {
        return 0;
    }
    {
        std::lock_guard lock(channel.lock);
        channel.stopWorker = false;
        channel.requestEvent = false;
        channel.doneEvent = false;
    }
    if (!channel.workerThread.Start([&channel] { httpc_ChannelWorker(channel); }, platform::ThreadKind::Free)) {
        return -1;
    }
    channel.pendingOp = ChannelOp::Send;
    channel.isConnected = false;
    channel.isOpen = true;
    return 0;
}

void httpc_ChannelClose(httpc_Channel& channel)
{
    if (!channel.isOpen) {
        return;
    }
    httpc_ChannelDisconnect(channel);
    {
        std::lock_guard lock(channel.lock);
        channel.stopWorker = true;
        channel.changed.notify_all();
    }
    channel.workerThread.Join();
    channel.pendingOp = ChannelOp::Send;
    channel.isOpen = false;
    channel.isConnected = false;
}

std::int32_t httpc_ChannelConnect(httpc_Channel& channel, const char* ipText, int port)
{
    if (!channel.isOpen || channel.cancelled.load() || ipText == nullptr || port <= 0 || port > 65535) {
        return -1;
    }
    // Any earlier connection is closed first, so the channel holds at most one socket.
    httpc_ChannelDisconnect(channel);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, ipText, &address.sin_addr) != 1) {
        return -1;
    }
    // The socket is non-blocking only for the connect, so its wait can be bounded by timeoutMs and
    // the cancel flag; the flag is cleared below so that the worker's send and recv block.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        return -1;
    }
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        connected = WaitUntilConnected(socket, channel.timeoutMs, channel.cancelled);
    }
    const int flags = ::fcntl(socket, F_GETFL);
    if (!connected || flags < 0 || ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(socket);
        return -1;
    }
    std::lock_guard lock(channel.lock);
    // A cancel during the connect found isConnected false and shut nothing down, so the flag is
    // checked again here, under the lock, before the socket is handed over.
    if (channel.cancelled.load()) {
        ::close(socket);
        return -1;
    }
    channel.channelSocket = socket;
    channel.isConnected = true;
    return 0;
}

std::int32_t httpc_ChannelDisconnect(httpc_Channel& channel)
{
    std::unique_lock lock(channel.lock);
    if (!channel.isConnected) {
        return 0;
    }
    // Closing alone would leave a worker blocked in the socket; shutting it
    // down wakes the worker, and the socket is closed once it has let go.
    ::shutdown(channel.channelSocket, SHUT_RDWR);
    channel.changed.wait(lock, [&] { return !channel.requestEvent; });
    ::close(channel.channelSocket);
    channel.channelSocket = -1;
    channel.isConnected = false;
    return 0;
}

std::int32_t httpc_ChannelTransfer(httpc_Channel& channel, ChannelOp operation, char* buffer, std::int32_t size)
{
    std::unique_lock lock(channel.lock);
    if (!channel.isConnected || channel.cancelled.load()) {
        channel.opResult = -1;
        return kTransferFailed;
    }
    // Waits out an operation still owned by the worker, so the op fields are never rewritten while
    // it reads them.
    channel.changed.wait(lock, [&] { return !channel.requestEvent; });
    channel.pendingOp = operation;
    channel.opBuffer = buffer;
    channel.opSize = size;
    channel.opResult = -1;
    channel.doneEvent = false;
    channel.requestEvent = true;
    channel.changed.notify_all();
    std::int32_t result = kTransferDone;
    if (!channel.changed.wait_for(lock, std::chrono::milliseconds(channel.timeoutMs),
                                  [&] { return channel.doneEvent; })) {
        // The lock is released because httpc_ChannelDisconnect takes it. Its shutdown wakes the
        // worker, and it returns only after the worker has cleared requestEvent.
        lock.unlock();
        httpc_ChannelDisconnect(channel);
        lock.lock();
        result = kTransferTimedOut;
    }
    // Both flags are cleared so the worker's wait predicate stays false until the next request.
    channel.doneEvent = false;
    channel.requestEvent = false;
    return result;
}

void httpc_ChannelCancel(httpc_Channel& channel)
{
    std::lock_guard lock(channel.lock);
    channel.cancelled = true;
    if (channel.isConnected) {
        // Wakes a worker blocked in the socket; the owner's transfer then
        // fails and its disconnect closes the socket.
        ::shutdown(channel.channelSocket, SHUT_RDWR);
    }
}
