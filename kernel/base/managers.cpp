#include <yshared/managers.h>

#include <yshared/string_factory.h>

namespace zem {

void ObjectManager::Register(I_Unknown const* object) {
    std::lock_guard const lock(mMutex);
    if (object)
        mObjects.insert(object);
}

void ObjectManager::UnRegister(I_Unknown const* object) {
    std::lock_guard const lock(mMutex);
    mObjects.erase(object);
}

void ObjectManager::Clear(bool destroyUnowned) {
    // One at a time and outside the lock, because destroying one object may unregister others.
    while (I_Unknown const* const object = TakeOne())
        if (destroyUnowned) {
            object->AddRef();
            object->Release();
        }
}

I_Unknown const* ObjectManager::TakeOne() {
    std::lock_guard const lock(mMutex);
    return mObjects.empty() ? nullptr : mObjects.extract(mObjects.begin()).value();
}

// The managers are never destroyed, because an object held in a static variable unregisters during exit.
DatabaseManager* DatabaseManager::get_DatabaseManager() {
    static auto* const manager = new DatabaseManager;
    return manager;
}

ysql::ProjectManager* ysql::ProjectManager::get_ProjectManager() {
    static auto* const manager = new ProjectManager;
    return manager;
}

void Init_YestraDlls(bool) {
    GetStringFactoryClient();
    DatabaseManager::get_DatabaseManager();
    ysql::ProjectManager::get_ProjectManager();
}

} // namespace zem
