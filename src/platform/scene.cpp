#include "platform/scene.h"

#include <algorithm>

#include "platform/singleton_registry.h"

namespace Quillon::Platform {

Scene::~Scene() { DestroyAll(); }

Scene& Scene::Current() {
    static Scene scene;
    // Re-registered after every teardown, so the next one empties the scene again.
    static const void* const key = &scene;
    static bool registered = false;
    if (!registered) {
        registered = true;
        SingletonRegistry::Global().Register(key, "Scene", [] {
            Current().DestroyAll();
            registered = false;
        });
    }
    return scene;
}

bool Scene::Adopt(std::unique_ptr<SceneObject> object, std::string name) {
    SceneObject* raw = object.get();
    raw->_name = std::move(name);
    raw->_scene = this;
    _objects.push_back(std::move(object));
    raw->Awake();
    if (raw->_destroyRequested) {
        DestroyNow(raw);
        return false;
    }
    return true;
}

bool Scene::Contains(const SceneObject* object) const noexcept {
    return std::any_of(_objects.begin(), _objects.end(), [object](const auto& o) { return o.get() == object; });
}

bool Scene::DestroyNow(SceneObject* object) {
    auto it = std::find_if(_objects.begin(), _objects.end(), [object](const auto& o) { return o.get() == object; });
    if (it == _objects.end() || (*it)->_destroying) return false;
    object->_destroying = true;
    object->OnDestroy();  // may create or destroy other objects: look it up again afterwards
    it = std::find_if(_objects.begin(), _objects.end(), [object](const auto& o) { return o.get() == object; });
    if (it != _objects.end()) {
        std::unique_ptr<SceneObject> owned = std::move(*it);
        _objects.erase(it);
    }
    return true;
}

void Scene::Update() {
    // Starts of the objects present now; objects created by a Start start next time.
    std::vector<SceneObject*> pending;
    for (const auto& object : _objects) {
        if (!object->_started && !object->_destroyRequested) pending.push_back(object.get());
    }
    for (SceneObject* object : pending) {
        if (!Contains(object) || object->_started || object->_destroyRequested) continue;
        object->_started = true;
        object->Start();
    }
    DestroyWhere([](const SceneObject& o) { return o._destroyRequested; });
}

void Scene::ChangeScreen() {
    DestroyWhere([](const SceneObject& o) { return !o._survives; });
}

void Scene::DestroyAll() {
    DestroyWhere([](const SceneObject&) { return true; });
}

void Scene::DestroyWhere(bool (*pick)(const SceneObject&)) {
    // Newest first; OnDestroy handlers may add or remove objects, so search again each time.
    for (;;) {
        SceneObject* victim = nullptr;
        for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
            if (!(*it)->_destroying && pick(**it)) {
                victim = it->get();
                break;
            }
        }
        if (victim == nullptr) return;
        DestroyNow(victim);
    }
}

}  // namespace Quillon::Platform
