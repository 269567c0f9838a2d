/*
 * Counts start-ups against shut-downs, so that only the first builds the shared state and only the
 * last takes it down: after two starts, one shut-down just lowers the count to 1.
 */
#include "core/call.h"
#include "core/factories.h"

#include <yclient/backpointers.h>
#include <yclient/yclient.h>
#include <yshared/managers.h>
#include <yshared/value_factory.h>

#include <clocale>

namespace zem {
namespace {

std::recursive_mutex gInitMutex;
int initCount = 0;

} // namespace

int yclient::YestraInitC(unsigned int cacheSize) {
    std::scoped_lock const lock(gInitMutex);
    if (initCount == 0) {
        InitBackpointers(); // The last shutdown took the string factory away.
        Init_YestraDlls(true);
        if (cacheSize != 0)
            CreateClientCache(cacheSize);
        internal::RegisterStandardValues();
        OutOfMemoryError();
        ++String::sFactoryConsumersCount;
    }
    // Repeated on each start, so a numeric locale set since the previous one is replaced.
    std::setlocale(LC_NUMERIC, "C");
    return ++initCount;
}

void yclient::YestraShutDownC() {
    std::scoped_lock const lock(gInitMutex);
    // The zero test comes first, so a surplus shut-down cannot take the count below zero.
    if (initCount == 0 || --initCount != 0)
        return;
    DatabaseManager::get_DatabaseManager()->Destroy_Databases(true);
    ysql::ProjectManager::get_ProjectManager()->Destroy_Projects(true);
    DestroyClientCache();
    if (--String::sFactoryConsumersCount == 0)
        String::sFactory = nullptr;
}

} // namespace zem
