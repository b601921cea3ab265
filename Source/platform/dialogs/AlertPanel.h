// Stands in for the application kit's alert (NSAlert): a message and an informative text run
// modally over a window until the user dismisses it. An alert system shows it: on the GTK 3
// desktop a GtkMessageDialog (AlertPanelGtk.cpp), without a desktop standard error, and for
// tests a fake that records what it was asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WindowManager.h"

enum AlertStyle : int32_t {
    cWarningAlertStyle = 0,
    cInformationalAlertStyle = 1,
    cCriticalAlertStyle = 2,
};

// Texts are UTF-8.
struct AlertRequest {
    WindowRef parent; // the alert is modal to it; null for none
    std::string message;
    std::string information;
    AlertStyle style;
};

class AlertSystem {
public:
    virtual ~AlertSystem() = default;
    // Returns when the user has dismissed the alert.
    virtual void RunAlert(const AlertRequest& request) = 0;
};

// Installs a system and returns the previous one; null goes back to the desktop's.
AlertSystem* SetAlertSystem(AlertSystem* system);
// Runs the alert on the installed system, else on the GTK desktop when it is up, else
// writes its texts to standard error.
void RunAlert(const AlertRequest& request);

// The GTK desktop's alert system while the desktop is up; null otherwise.
AlertSystem* DesktopAlertSystem();

// Records every request and returns at once, as if the user had dismissed it.
class FakeAlertSystem : public AlertSystem {
public:
    void RunAlert(const AlertRequest& request) override { requests.push_back(request); }
    std::vector<AlertRequest> requests;
};

// Installs a system for the life of a scope and restores the previous one.
class ScopedAlertSystem {
public:
    explicit ScopedAlertSystem(AlertSystem* system) : mPrevious(SetAlertSystem(system)) {}
    ~ScopedAlertSystem() { SetAlertSystem(mPrevious); }
    ScopedAlertSystem(const ScopedAlertSystem&) = delete;
    ScopedAlertSystem& operator=(const ScopedAlertSystem&) = delete;

private:
    AlertSystem* mPrevious;
};
