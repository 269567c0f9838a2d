#pragma once

#include <yshared/unknown.h>

#include <mutex>
#include <unordered_set>

namespace zem {

/// Knows the live objects of one kind without holding a reference to them, so that shutdown can destroy those that
/// a factory returned and nobody took. An object is known by the face that it registered: it must leave by the same
/// one. Registering twice, and leaving without having registered, are harmless. Any thread may call it.
class YSHARED_API ObjectManager : noncopyable {
protected:
    void Register(I_Unknown const* object);
    void UnRegister(I_Unknown const* object);

    /// Forgets every object. With `destroyUnowned`, those that have no references are destroyed; the others are left
    /// to their owners. No other thread may be making or releasing such objects meanwhile.
    void Clear(bool destroyUnowned);

private:
    I_Unknown const* TakeOne();

    std::mutex mMutex;
    std::unordered_set<I_Unknown const*> mObjects;
};

class YSHARED_API DatabaseManager : ObjectManager {
public:
    static DatabaseManager* get_DatabaseManager();

    void RegisterDatabase(I_Unknown const* database) { Register(database); }
    void UnRegisterDatabase(I_Unknown const* database) { UnRegister(database); }
    void Destroy_Databases(bool destroyUnowned) { Clear(destroyUnowned); }
};

namespace ysql {

class YSHARED_API ProjectManager : ObjectManager {
public:
    static ProjectManager* get_ProjectManager();

    void RegisterProject(I_Unknown const* project) { Register(project); }
    void UnRegisterProject(I_Unknown const* project) { UnRegister(project); }
    void Destroy_Projects(bool destroyUnowned) { Clear(destroyUnowned); }
};

} // namespace ysql

/// Makes the kernel's process-wide objects ahead of their first use, so that a destructor never has to. The kernel
/// is the same for a client and for any other host.
YSHARED_API void Init_YestraDlls(bool isClient);

} // namespace zem
