/*
 * Keeps the process-wide tables of components and engine objects behind one recursive lock.
 * Handles pair a kind with an id drawn from a single counter shared by both tables. Lookups check
 * the handle's kind against the stored kind, so a stale or mistyped handle yields null.
 * Terminating a component ends its dependants and destroys its owned objects; destroying an object
 * first asks every other object to forget it. Components send errors to the base's callback and
 * log lines to their attached loggers.
 */
#include "Registry.h"

#include "StreamLogger.h"

namespace lhengine {

Component::Component(ComponentKind kind, Component* base, const HeapInterface& heapInterface, void* heap,
                     LH_ERROR_CALLBACK callback, void* callbackUser)
    : m_kind(kind),
      m_base(base),
      m_heapInterface(heapInterface),
      m_heap(heap),
      m_callback(callback),
      m_callbackUser(callbackUser)
{
}

LH_ERROR Component::Fail(LH_ERROR code, const std::string& message, const std::string& details) const
{
    Log("error " + std::to_string(code) + ": " + message + (details.empty() ? "" : " (" + details + ")"));
    // A recognition component reports through its base; once ForgetBase has cleared m_base, the
    // error is only logged.
    const Component* reporter = m_kind == ComponentKind::Base ? this : m_base;
    if (reporter != nullptr && reporter->m_callback != nullptr) {
        // Empty details reach the callback as null; both strings live only for the duration of the
        // call.
        reporter->m_callback(reporter->m_callbackUser, code, message.c_str(),
                             details.empty() ? nullptr : details.c_str());
    }
    return code;
}

void Component::Log(const std::string& line) const
{
    for (StreamLogger* logger : m_loggers) {
        logger->Write(m_kind == ComponentKind::Base ? "base" : "asr", line);
    }
}

void Component::AddLogger(StreamLogger* logger)
{
    m_loggers.push_back(logger);
}

void Component::RemoveLogger(StreamLogger* logger)
{
    std::erase(m_loggers, logger);
}

Registry& Registry::Instance()
{
    // Allocated and never deleted, so it is not destroyed at exit, whatever order static
    // destructors run in.
    static Registry* registry = new Registry; // lives as long as the process
    return *registry;
}

LH_COMPONENT Registry::AddComponent(std::unique_ptr<Component> component)
{
    std::lock_guard guard(m_lock);
    // Component and object ids come from the same counter, so they differ from each other until
    // the counter wraps.
    const std::uint32_t id = m_nextId++;
    const ComponentKind kind = component->Kind();
    m_components[id] = std::move(component);
    return LH_COMPONENT{static_cast<std::uint32_t>(kind), id};
}

Component* Registry::FindComponent(LH_COMPONENT handle, ComponentKind kind)
{
    std::lock_guard guard(m_lock);
    const auto found = m_components.find(handle.id);
    if (found == m_components.end() || found->second->Kind() != kind ||
        handle.kind != static_cast<std::uint32_t>(kind)) {
        return nullptr;
    }
    return found->second.get();
}

bool Registry::Terminate(LH_COMPONENT handle)
{
    std::lock_guard guard(m_lock);
    const auto found = m_components.find(handle.id);
    if (found == m_components.end() || handle.kind != static_cast<std::uint32_t>(found->second->Kind())) {
        return false;
    }
    Component* component = found->second.get();
    if (component->Kind() == ComponentKind::Base) {
        // Dependants are collected first because the nested Terminate erases from m_components,
        // which would break this loop; the recursive mutex lets the nested call lock again.
        std::vector<LH_COMPONENT> dependants;
        for (const auto& [id, other] : m_components) {
            if (other->Base() == component) {
                dependants.push_back(LH_COMPONENT{static_cast<std::uint32_t>(other->Kind()), id});
            }
        }
        for (LH_COMPONENT dependant : dependants) {
            Terminate(dependant);
        }
    }
    std::vector<std::uint32_t> owned;
    for (const auto& [id, object] : m_objects) {
        if (&object->Owner() == component) {
            owned.push_back(id);
        }
    }
    // Ids rise with creation, so reverse order destroys the newest first; for example, owned ids
    // 4, 7, 9 go 9, 7, 4.
    for (auto id = owned.rbegin(); id != owned.rend(); ++id) {
        DestroyObject(*id);
    }
    m_components.erase(handle.id);
    return true;
}

LH_OBJ Registry::Add(std::unique_ptr<EngineObject> object)
{
    std::lock_guard guard(m_lock);
    const std::uint32_t id = m_nextId++;
    const ObjectKind kind = object->Kind();
    m_objects[id] = std::move(object);
    return LH_OBJ{static_cast<std::uint32_t>(kind), id};
}

EngineObject* Registry::Find(LH_OBJ handle)
{
    std::lock_guard guard(m_lock);
    const auto found = m_objects.find(handle.id);
    if (found == m_objects.end() || handle.kind != static_cast<std::uint32_t>(found->second->Kind())) {
        return nullptr;
    }
    return found->second.get();
}

bool Registry::Close(LH_OBJ handle)
{
    std::lock_guard guard(m_lock);
    // Find locks again, which the recursive mutex allows.
    if (Find(handle) == nullptr) {
        return false;
    }
    DestroyObject(handle.id);
    return true;
}

void Registry::DestroyObject(std::uint32_t id)
{
    const auto found = m_objects.find(id);
    if (found == m_objects.end()) {
        return;
    }
    EngineObject* dying = found->second.get();
    for (const auto& [otherId, other] : m_objects) {
        if (otherId != id) {
            other->Forget(dying);
        }
    }
    // The entry is moved out and erased before the object is destroyed, so its destructor runs
    // with the map already free of it.
    std::unique_ptr<EngineObject> object = std::move(found->second);
    m_objects.erase(found);
    object.reset();
}

LH_ERROR Registry::FailWithoutComponent(LH_ERROR code, const std::string& message)
{
    // The map is ordered by id, so the last base seen has the largest id and is the newest.
    Component* newestBase = nullptr;
    {
        std::lock_guard guard(m_lock);
        for (const auto& [id, component] : m_components) {
            if (component->Kind() == ComponentKind::Base) {
                newestBase = component.get();
            }
        }
    }
    // Fail runs after the lock is released, so the error callback does not run while the registry
    // is held.
    if (newestBase != nullptr) {
        return newestBase->Fail(code, message);
    }
    return code;
}

} // namespace lhengine
