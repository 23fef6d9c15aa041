#pragma once
// The permission layer: a platform handler answers the status of a
// permission; the app maps statuses to granted or not (granted and limited
// count as granted, everything else as not). The desktop handler grants the
// microphone (a desktop program needs no run-time grant); tests install their own.

#include <QCoro/QCoroTask>

#include <memory>

namespace quillon {

enum class Permission { microphone };

enum class PermissionStatus { denied, granted, restricted, limited, permanentlyDenied, provisional };

bool isPermissionGranted(PermissionStatus status);

class PermissionHandler {
public:
    virtual ~PermissionHandler() = default;
    virtual QCoro::Task<PermissionStatus> status(Permission permission) = 0;
    virtual QCoro::Task<PermissionStatus> request(Permission permission) = 0;
};

class DesktopPermissionHandler : public PermissionHandler {
public:
    QCoro::Task<PermissionStatus> status(Permission permission) override;
    QCoro::Task<PermissionStatus> request(Permission permission) override;
};

PermissionHandler& permissionHandler();
// Replaces the platform handler (tests); nullptr restores the desktop one.
void setPermissionHandler(std::shared_ptr<PermissionHandler> handler);

// The mapped status of the permission.
QCoro::Task<bool> getPermissionStatus(Permission permission);
// Asks for the permission; completes once the request has been answered.
QCoro::Task<void> requestPermission(Permission permission);

}  // namespace quillon
