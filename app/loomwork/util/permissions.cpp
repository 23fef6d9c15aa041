/*
 * Sends permission questions to the installed handler, or to a static desktop one when none is
 * set, and reduces the answer to yes or no. The handler is looked up on each call, so a
 * replacement counts from the next call on.
 */
#include "app/loomwork/util/permissions.h"

namespace quillon {

namespace {

std::shared_ptr<PermissionHandler>& installedHandler() {
    static std::shared_ptr<PermissionHandler> handler;
    return handler;
}

}  // namespace

bool isPermissionGranted(PermissionStatus status) {
    switch (status) {
    case PermissionStatus::granted:
    case PermissionStatus::limited: return true;
    case PermissionStatus::denied:
    case PermissionStatus::restricted:
    case PermissionStatus::permanentlyDenied: return false;
    // provisional ends here and counts as not granted.
    default: return false;
    }
}

QCoro::Task<PermissionStatus> DesktopPermissionHandler::status(Permission permission) {
    switch (permission) {
    case Permission::microphone: co_return PermissionStatus::granted;
    }
    co_return PermissionStatus::denied;
}

QCoro::Task<PermissionStatus> DesktopPermissionHandler::request(Permission permission) {
    co_return co_await status(permission);
}

// The reference does not keep an installed handler alive, so replace one only when no status or
// request call is still running on it.
PermissionHandler& permissionHandler() {
    static DesktopPermissionHandler desktop;
    if (auto& h = installedHandler()) return *h;
    return desktop;
}

void setPermissionHandler(std::shared_ptr<PermissionHandler> handler) { installedHandler() = std::move(handler); }

QCoro::Task<bool> getPermissionStatus(Permission permission) {
    const PermissionStatus s = co_await permissionHandler().status(permission);
    co_return isPermissionGranted(s);
}

QCoro::Task<void> requestPermission(Permission permission) { co_await permissionHandler().request(permission); }

}  // namespace quillon
