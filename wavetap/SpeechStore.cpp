/*
 * Keeps a process-wide copy of captured frames in one fixed-size array. Reset empties it, Append
 * copies frames in order, and Finish marks it complete. audioin_GetSpeechData hands out the bytes
 * only once the store has data and is finished.
 */
#include "SpeechStore.h"

#include <atomic>
#include <cstring>

#include "Wavetap.h"

namespace {

struct SpeechStore {
    unsigned char data[AUDIOIN_SPEECH_STORE_BYTES];
    std::size_t writePosition = 0;
    std::atomic<bool> hasData{false};
    std::atomic<bool> finished{false};
};

SpeechStore& Store()
{
    static SpeechStore* store = new SpeechStore; // lives as long as the library
    return *store;
}

} // namespace

void ResetSpeechStore()
{
    SpeechStore& store = Store();
    store.hasData.store(false);
    store.finished.store(false);
    store.writePosition = 0;
}

void AppendToSpeechStore(const void* frame, std::size_t bytes)
{
    SpeechStore& store = Store();
    // A frame that does not fit whole is dropped; comparing against the space left avoids overflow
    // in writePosition + bytes.
    if (frame == nullptr || bytes == 0 || bytes > sizeof store.data - store.writePosition) {
        return;
    }
    std::memcpy(store.data + store.writePosition, frame, bytes);
    store.writePosition += bytes;
    store.hasData.store(true);
}

void FinishSpeechStore()
{
    Store().finished.store(true);
}

extern "C" const short* audioin_GetSpeechData(int* byteLength)
{
    if (byteLength == nullptr) {
        return nullptr;
    }
    *byteLength = 0;
    SpeechStore& store = Store();
    // Until the store is finished, the length stays 0 and no pointer is given.
    if (!store.hasData.load() || !store.finished.load()) {
        return nullptr;
    }
    *byteLength = static_cast<int>(store.writePosition);
    return reinterpret_cast<const short*>(store.data);
}
