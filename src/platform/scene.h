#pragma once
// Screen objects: the controllers that live on a screen (the game manager, the dialog system,
// the windows' controllers) and the few that outlive screen changes. A Scene owns them and runs
// their lifecycle the way an engine does:
//   - Awake runs inside Create; an object may ask to be destroyed there (a duplicate singleton
//     does), and Create then destroys it at once and answers nullptr;
//   - Start runs on the next Update(), before anything else of that frame;
//   - OnDestroy runs when the object is destroyed: by Destroy() (at the next Update), by a
//     screen change (every object that does not survive it), or by DestroyAll().
// The client calls Update() once a frame (a poller of the frame loop does). Single-threaded.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quillon::Platform {

class Scene;

class SceneObject {
public:
    SceneObject() = default;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    virtual ~SceneObject() = default;

    const std::string& Name() const noexcept { return _name; }
    Scene* GetScene() const noexcept { return _scene; }
    bool SurvivesScreenChange() const noexcept { return _survives; }
    bool IsDestroyRequested() const noexcept { return _destroyRequested; }

    // Asks the scene to destroy this object (at the end of Create when asked during Awake,
    // otherwise at the next Update). Harmless twice.
    void Destroy() noexcept { _destroyRequested = true; }
    // Keeps this object through screen changes.
    void DontDestroyOnLoad() noexcept { _survives = true; }

protected:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    std::string _name;
    Scene* _scene = nullptr;
    bool _survives = false;
    bool _destroyRequested = false;
    bool _started = false;
    bool _destroying = false;
};

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // The process's scene. It registers with the singleton registry, so tearing down all
    // singletons also empties it.
    static Scene& Current();

    // Makes an object, names it and runs its Awake. nullptr when it destroyed itself there.
    template <class T, class... Args>
        requires std::is_base_of_v<SceneObject, T>
    T* Create(std::string name, Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        return Adopt(std::move(object), std::move(name)) ? raw : nullptr;
    }

    // Runs pending Starts, then destroys the objects that asked for it.
    void Update();
    // Destroys every object that does not survive screen changes, newest first.
    void ChangeScreen();
    // Destroys everything, newest first (objects created by an OnDestroy as well).
    void DestroyAll();
    // Destroys one object now (OnDestroy, then delete). False when it is not in this scene.
    bool DestroyNow(SceneObject* object);

    // The first live object of type T (or derived), oldest first.
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& object : _objects) {
            if (object->_destroying || object->_destroyRequested) continue;
            if (auto* match = dynamic_cast<T*>(object.get())) return match;
        }
        return nullptr;
    }
    // Every live object of type T (or derived), oldest first.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (const auto& object : _objects) {
            if (object->_destroying || object->_destroyRequested) continue;
            if (auto* match = dynamic_cast<T*>(object.get())) found.push_back(match);
        }
        return found;
    }
    bool Contains(const SceneObject* object) const noexcept;
    std::size_t Count() const noexcept { return _objects.size(); }

private:
    bool Adopt(std::unique_ptr<SceneObject> object, std::string name);
    void DestroyWhere(bool (*pick)(const SceneObject&));

    std::vector<std::unique_ptr<SceneObject>> _objects;
};

}  // namespace Quillon::Platform
