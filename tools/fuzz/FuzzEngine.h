#pragma once

// The speech engine as the recognition provider builds it, for the fuzz
// targets of the files it reads: a private heap, the base and recognition
// components, and acoustic models read through file streams. The model
// folder and the pronouncing dictionary are small files in the working
// folder: the dictionary knows the words of the targets' seeds; the decoder,
// which alone reads the model folder, is never started.
#include <cstdint>
#include <string>

#include "Flowpipe.h"
#include "FuzzSupport.h"
#include "Heapwell.h"
#include "lhengine.h"

namespace fuzz {

inline constexpr const char* kEngineManifest = "engine/acoustic-model.dat";
inline constexpr const char* kEngineDictionary = "engine/dictionary.txt";

inline constexpr const char* kEngineManifestText = "quorvellan-acoustic-model 1\n"
                                                   "model engine/model\n"
                                                   "dictionary engine/dictionary.txt\n"
                                                   "sample-rate 16000\n";

inline constexpr const char* kEngineDictionaryText = "am AE M\n"
                                                     "am(2) EY EH M\n"
                                                     "are AA R\n"
                                                     "fine F AY N\n"
                                                     "good G UH D\n"
                                                     "hello HH AH L OW\n"
                                                     "hello(2) HH EH L OW\n"
                                                     "how HH AW\n"
                                                     "i AY\n"
                                                     "is IH Z\n"
                                                     "meet M IY T\n"
                                                     "morning M AO R N IH NG\n"
                                                     "my M AY\n"
                                                     "name N EY M\n"
                                                     "nice N AY S\n"
                                                     "ok OW K EY\n"
                                                     "thank TH AE NG K\n"
                                                     "to T UW\n"
                                                     "to(2) T AH\n"
                                                     "you Y UW\n";

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteInputFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

struct Engine {
    HeapInterface heapInterface{};
    void* heap = nullptr;
    LH_COMPONENT base{};
    LH_COMPONENT asr{};
};

// The engine's errors are the targets' expected answers: nothing is printed.
inline void IgnoreEngineError(void*, LH_ERROR, const char*, const char*) {}

// Made on first use, with the model folder, the dictionary and the manifest
// naming them.
inline Engine& SharedEngine()
{
    static Engine engine = [] {
        Engine made;
        std::error_code error;
        std::filesystem::create_directories("engine/model", error);
        WriteText("engine/model/mdef", "");
        WriteText(kEngineDictionary, kEngineDictionaryText);
        WriteText(kEngineManifest, kEngineManifestText);
        Require(ph_CreateWin32PrivateHeap(&made.heapInterface, &made.heap) == PH_OK);
        Require(lh_InitBase(&made.heapInterface, made.heap, IgnoreEngineError, nullptr, &made.base) == LH_OK);
        Require(lh_InitAsr(made.base, &made.heapInterface, made.heap, &made.asr) == LH_OK);
        return made;
    }();
    return engine;
}

// The acoustic model of the manifest at `path`, read as the provider reads
// it: through a file stream handed to the engine, which closes it.
inline LH_ERROR CreateAcousticModel(const std::string& path, LH_OBJ& model)
{
    const Engine& engine = SharedEngine();
    StreamInterface streamInterface{};
    void* stream = nullptr;
    Require(st_CreateStreamReaderFromFile(path.c_str(), &streamInterface, &stream) == ST_OK);
    return lh_CreateAcMod(engine.asr, &streamInterface, stream, nullptr, &model);
}

// The context of the file at `path`, read as the provider reads a lesson's
// context.
inline LH_ERROR CreateContext(const std::string& path, LH_OBJ model, LH_OBJ& context)
{
    const Engine& engine = SharedEngine();
    StreamInterface streamInterface{};
    void* stream = nullptr;
    Require(st_CreateStreamReaderFromFile(path.c_str(), &streamInterface, &stream) == ST_OK);
    return lh_CreateCtx(engine.asr, &streamInterface, stream, nullptr, model, &context);
}

inline void Close(LH_OBJ& object)
{
    Require(lh_ObjClose(&object) == LH_OK);
}

} // namespace fuzz
