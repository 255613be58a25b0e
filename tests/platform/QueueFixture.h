/*
 * Shared fixtures for the queue tests: RecordingHandler keeps every dispatched message and passes
 * each to an optional test callback, and QueueTest turns virtual time on, creates the queue and
 * registers one recording window before each test, then shuts down in reverse order.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"

// A window handle that records what it receives.
struct RecordingHandler : platform::MessageHandler {
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Received> received;
    std::function<void(UINT, WPARAM)> onMessage;

    LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before onMessage runs, so a callback already sees its own message in received.
        received.push_back({message, wParam, lParam});
        if (onMessage) {
            onMessage(message, wParam);
        }
        // Message number plus 1000, so SendMessage tests can check the result came from this
        // handler.
        return static_cast<LRESULT>(message) + 1000;
    }

    std::vector<UINT> Messages() const
    {
        std::vector<UINT> numbers;
        for (const auto& item : received) {
            numbers.push_back(item.message);
        }
        return numbers;
    }
};

// The test thread is the GUI thread, in virtual time.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UseVirtualTime(true);
        platform::InitializeMessageQueue();
        window = platform::RegisterWindowHandle(&handler);
    }
    void TearDown() override
    {
        platform::ShutdownMessageQueue();
        platform::UseVirtualTime(false);
    }

    RecordingHandler handler;
    HWND window = nullptr;
};
