#pragma once
// The three singleton kinds every manager and screen controller of the game is one of.
//
// - SimpleSingletone<T>: a plain object, created on first access of Instance() under a lock of
//   its own type (checked again inside the lock); duplicates are impossible. T derives from it
//   and gives it access to its constructor.
// - GenericMBSingletone<T>: a screen object (scene.h) bound to the current screen. The first
//   one created registers itself; a later one destroys itself at creation (Scene::Create
//   answers nullptr for it). Instance() never creates one; CreateInstance() makes one named
//   after the type when none exists. Hooks: OnAwakeAction, OnStartAction, OnDestroyAction,
//   run only for the registered instance.
// - DontDestroyOnLoadSingleton<T>: a screen object that survives screen changes. Instance()
//   finds the existing object of the type or creates one named after the type. Hook: OnAwake.
//   A later duplicate destroys itself at creation.
//
// Every instance registers its teardown with the SingletonRegistry, and each kind offers
// DestroyInstance(); after a teardown the next access starts afresh.

#include <atomic>
#include <mutex>

#include "platform/scene.h"
#include "platform/singleton_registry.h"
#include "platform/type_name.h"

namespace Quillon::Platform {

template <class T>
class SimpleSingletone {
public:
    static T& Instance() {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance != nullptr) return *instance;
        std::lock_guard lock(s_creationLock);
        instance = s_instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            instance = new T();
            s_instance.store(instance, std::memory_order_release);
            SingletonRegistry::Global().Register(&s_instance, TypeName<T>(), [] { DestroyInstance(); });
        }
        return *instance;
    }

    static bool InstanceExist() noexcept { return s_instance.load(std::memory_order_acquire) != nullptr; }

    // Destroys the instance; the next Instance() makes a new one. Harmless when there is none.
    static void DestroyInstance() {
        T* instance = nullptr;
        {
            std::lock_guard lock(s_creationLock);
            instance = s_instance.exchange(nullptr, std::memory_order_acq_rel);
        }
        if (instance == nullptr) return;
        SingletonRegistry::Global().Unregister(&s_instance);
        delete instance;  // outside the lock: a destructor may reach for another singleton
    }

protected:
    SimpleSingletone() = default;
    ~SimpleSingletone() = default;
    SimpleSingletone(const SimpleSingletone&) = delete;
    SimpleSingletone& operator=(const SimpleSingletone&) = delete;

private:
    inline static std::atomic<T*> s_instance{nullptr};
    inline static std::mutex s_creationLock;
};

namespace Detail {

// The registered instance of one screen-object singleton kind (`Kind` keeps the two kinds' slots
// apart), and the steps both kinds take on it: claiming it, letting it go when its object goes,
// destroying it on request.
template <class T, class Kind>
class SceneInstanceSlot {
public:
    static T* Get() noexcept { return s_instance; }
    static bool HeldBy(const SceneObject* object) noexcept { return s_instance == object; }
    // A later duplicate finds the slot held by another object and destroys itself.
    static bool HeldByOther(const SceneObject* object) noexcept { return s_instance != nullptr && s_instance != object; }

    // Makes `instance` the registered one; its teardown is DestroyNow.
    static void Claim(T* instance) {
        s_instance = instance;
        SingletonRegistry::Global().Register(&s_instance, TypeName<T>(), [] { DestroyNow(); });
    }

    // Empties the slot when `object` holds it (its object is going); true when it did.
    static bool Release(const SceneObject* object) {
        if (!HeldBy(object)) return false;
        Forget();
        return true;
    }

    // Destroys the instance now through its scene (its destroy hooks run); one no scene owns (any
    // more) is just forgotten. Harmless when there is none.
    static void DestroyNow() {
        T* instance = s_instance;
        if (instance == nullptr) return;
        if (Scene* scene = instance->GetScene(); scene != nullptr && scene->DestroyNow(instance)) return;
        Forget();
    }

private:
    static void Forget() {
        s_instance = nullptr;
        SingletonRegistry::Global().Unregister(&s_instance);
    }

    inline static T* s_instance = nullptr;
};

}  // namespace Detail

template <class T>
class GenericMBSingletone : public SceneObject {
    using Slot = Detail::SceneInstanceSlot<T, GenericMBSingletone>;

public:
    // The registered instance, or nullptr; never creates one.
    static T* Instance() noexcept { return Slot::Get(); }
    static bool InstanceExist() noexcept { return Slot::Get() != nullptr; }

    // The instance, made in the current scene (named after the type) when there is none.
    static T* CreateInstance() {
        if (Slot::Get() == nullptr) Scene::Current().template Create<T>(TypeName<T>());
        return Slot::Get();
    }

    // Destroys the registered instance now (its OnDestroyAction runs). Harmless when none.
    static void DestroyInstance() { Slot::DestroyNow(); }

protected:
    virtual void OnAwakeAction() {}
    virtual void OnStartAction() {}
    virtual void OnDestroyAction() {}

    ~GenericMBSingletone() override { Slot::Release(this); }

private:
    void Awake() final {
        if (Slot::HeldByOther(this)) {
            Destroy();
            return;
        }
        Slot::Claim(static_cast<T*>(this));
        OnAwakeAction();
    }
    void Start() final {
        if (Slot::HeldBy(this)) OnStartAction();
    }
    void OnDestroy() final {
        if (Slot::Release(this)) OnDestroyAction();
    }
};

template <class T>
class DontDestroyOnLoadSingleton : public SceneObject {
    using Slot = Detail::SceneInstanceSlot<T, DontDestroyOnLoadSingleton>;

public:
    // The existing object of the type, or a new one named after the type in the current scene.
    static T& Instance() {
        if (Slot::Get() == nullptr) {
            if (T* existing = Scene::Current().template FindObjectOfType<T>()) {
                Claim(existing);
            } else {
                Scene::Current().template Create<T>(TypeName<T>());
            }
        }
        return *Slot::Get();
    }
    static bool InstanceExist() noexcept { return Slot::Get() != nullptr; }

    static void DestroyInstance() { Slot::DestroyNow(); }

protected:
    virtual void OnAwake() {}

    ~DontDestroyOnLoadSingleton() override { Slot::Release(this); }

    // Derived types that need their own destroy step override this and call the base.
    void OnDestroy() override { Slot::Release(this); }

private:
    static void Claim(T* instance) {
        instance->DontDestroyOnLoad();
        Slot::Claim(instance);
    }
    void Awake() final {
        if (Slot::HeldByOther(this)) {
            Destroy();
            return;
        }
        Claim(static_cast<T*>(this));
        OnAwake();
    }
};

}  // namespace Quillon::Platform
