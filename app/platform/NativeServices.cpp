/*
 * Holds the host's services in one shared pointer for the whole process.
 */
#include "NativeServices.h"

#include <QtGlobal>

Q_LOGGING_CATEGORY(lcPlatform, "larkmoor.app.platform", QtWarningMsg)

namespace {
std::shared_ptr<NativeServices>& installed()
{
    static std::shared_ptr<NativeServices> services;
    return services;
}
} // namespace

NativeServices& NativeServices::instance()
{
    // The check is compiled out of release builds, so code that may run without services asks
    // isInstalled() first, as FileActions does.
    Q_ASSERT_X(installed(), "NativeServices", "the host installs its services before the App starts");
    return *installed();
}

void NativeServices::install(std::shared_ptr<NativeServices> services)
{
    installed() = std::move(services);
}

bool NativeServices::isInstalled()
{
    return installed() != nullptr;
}
