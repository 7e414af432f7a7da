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

template <class T>
class GenericMBSingletone : public SceneObject {
public:
    // The registered instance, or nullptr; never creates one.
    static T* Instance() noexcept { return s_instance; }
    static bool InstanceExist() noexcept { return s_instance != nullptr; }

    // The instance, made in the current scene (named after the type) when there is none.
    static T* CreateInstance() {
        if (s_instance == nullptr) Scene::Current().template Create<T>(TypeName<T>());
        return s_instance;
    }

    // Destroys the registered instance now (its OnDestroyAction runs). Harmless when none.
    static void DestroyInstance() {
        T* instance = s_instance;
        if (instance == nullptr) return;
        if (Scene* scene = instance->GetScene(); scene != nullptr && scene->DestroyNow(instance)) return;
        // Not (or no longer) owned by a scene: just forget it.
        s_instance = nullptr;
        SingletonRegistry::Global().Unregister(&s_instance);
    }

protected:
    virtual void OnAwakeAction() {}
    virtual void OnStartAction() {}
    virtual void OnDestroyAction() {}

    ~GenericMBSingletone() override {
        if (s_instance == static_cast<SceneObject*>(this)) {
            s_instance = nullptr;
            SingletonRegistry::Global().Unregister(&s_instance);
        }
    }

private:
    void Awake() final {
        if (s_instance != nullptr && s_instance != static_cast<SceneObject*>(this)) {
            Destroy();
            return;
        }
        s_instance = static_cast<T*>(this);
        SingletonRegistry::Global().Register(&s_instance, TypeName<T>(), [] { DestroyInstance(); });
        OnAwakeAction();
    }
    void Start() final {
        if (s_instance == static_cast<SceneObject*>(this)) OnStartAction();
    }
    void OnDestroy() final {
        if (s_instance != static_cast<SceneObject*>(this)) return;
        s_instance = nullptr;
        SingletonRegistry::Global().Unregister(&s_instance);
        OnDestroyAction();
    }

    inline static T* s_instance = nullptr;
};

template <class T>
class DontDestroyOnLoadSingleton : public SceneObject {
public:
    // The existing object of the type, or a new one named after the type in the current scene.
    static T& Instance() {
        if (s_instance == nullptr) {
            if (T* existing = Scene::Current().template FindObjectOfType<T>()) {
                Claim(existing);
            } else {
                Scene::Current().template Create<T>(TypeName<T>());
            }
        }
        return *s_instance;
    }
    static bool InstanceExist() noexcept { return s_instance != nullptr; }

    static void DestroyInstance() {
        T* instance = s_instance;
        if (instance == nullptr) return;
        if (Scene* scene = instance->GetScene(); scene != nullptr && scene->DestroyNow(instance)) return;
        s_instance = nullptr;
        SingletonRegistry::Global().Unregister(&s_instance);
    }

protected:
    virtual void OnAwake() {}

    ~DontDestroyOnLoadSingleton() override {
        if (s_instance == static_cast<SceneObject*>(this)) {
            s_instance = nullptr;
            SingletonRegistry::Global().Unregister(&s_instance);
        }
    }

    // Derived types that need their own destroy step override this and call the base.
    void OnDestroy() override {
        if (s_instance != static_cast<SceneObject*>(this)) return;
        s_instance = nullptr;
        SingletonRegistry::Global().Unregister(&s_instance);
    }

private:
    static void Claim(T* instance) {
        s_instance = instance;
        instance->DontDestroyOnLoad();
        SingletonRegistry::Global().Register(&s_instance, TypeName<T>(), [] { DestroyInstance(); });
    }
    void Awake() final {
        if (s_instance != nullptr && s_instance != static_cast<SceneObject*>(this)) {
            Destroy();
            return;
        }
        Claim(static_cast<T*>(this));
        OnAwake();
    }

    inline static T* s_instance = nullptr;
};

}  // namespace Quillon::Platform
