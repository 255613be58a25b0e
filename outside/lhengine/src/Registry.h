#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lhengine.h"

namespace lhengine {

enum class ObjectKind : std::uint32_t {
    None = 0,
    Logger = 0x4C480101,
    AcousticModel,
    AudioSource,
    FrontEnd,
    Recognizer,
    AudioType,
    Context,
    NBestResult,
};

enum class ComponentKind : std::uint32_t {
    None = 0,
    Base = 0x4C480001,
    Asr,
};

class StreamLogger;

// A component: the base one holds the heap and the error callback, the
// recognition one belongs to a base. Errors and log lines go through it.
class Component {
public:
    Component(ComponentKind kind, Component* base, const HeapInterface& heapInterface, void* heap,
              LH_ERROR_CALLBACK callback, void* callbackUser);

    ComponentKind Kind() const { return m_kind; }
    Component* Base() const { return m_base; }
    const HeapInterface& Heap() const { return m_heapInterface; }
    void* HeapHandle() const { return m_heap; }

    // Logs the error and reports it through the base's callback; returns
    // the code, so that callers can write `return Fail(...)`.
    LH_ERROR Fail(LH_ERROR code, const std::string& message, const std::string& details = {}) const;
    void Log(const std::string& line) const;

    void AddLogger(StreamLogger* logger);
    void RemoveLogger(StreamLogger* logger);
    // The base is going away before this component.
    void ForgetBase() { m_base = nullptr; }

private:
    ComponentKind m_kind;
    Component* m_base;
    HeapInterface m_heapInterface;
    void* m_heap;
    LH_ERROR_CALLBACK m_callback;
    void* m_callbackUser;
    std::vector<StreamLogger*> m_loggers;
};

class EngineObject {
public:
    EngineObject(ObjectKind kind, Component& owner) : m_kind(kind), m_owner(&owner) {}
    virtual ~EngineObject() = default;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    ObjectKind Kind() const { return m_kind; }
    Component& Owner() const { return *m_owner; }
    // Another object is about to be destroyed: drop every link to it.
    virtual void Forget(EngineObject*) {}

private:
    ObjectKind m_kind;
    Component* m_owner;
};

// Every live component and object of the process, by handle.
class Registry {
public:
    static Registry& Instance();

    LH_COMPONENT AddComponent(std::unique_ptr<Component> component);
    Component* FindComponent(LH_COMPONENT handle, ComponentKind kind);
    // Destroys the component's objects (newest first) and the component;
    // ending a base ends its recognition components too.
    bool Terminate(LH_COMPONENT handle);

    LH_OBJ Add(std::unique_ptr<EngineObject> object);
    EngineObject* Find(LH_OBJ handle);
    template <class T>
    T* Find(LH_OBJ handle, ObjectKind kind)
    {
        EngineObject* object = Find(handle);
        return object != nullptr && object->Kind() == kind ? static_cast<T*>(object) : nullptr;
    }
    bool Close(LH_OBJ handle);

    // Reports an error that belongs to no known component (a bad handle)
    // through the newest base component.
    LH_ERROR FailWithoutComponent(LH_ERROR code, const std::string& message);

private:
    void DestroyObject(std::uint32_t id);

    std::recursive_mutex m_lock;
    std::uint32_t m_nextId = 1;
    std::map<std::uint32_t, std::unique_ptr<Component>> m_components;
    std::map<std::uint32_t, std::unique_ptr<EngineObject>> m_objects;
};

} // namespace lhengine
