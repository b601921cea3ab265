// The application's pulse task manager for the camera subsystem.
#include "RUApplicationPulseTasks.h"

#include "MFApplication.h"

UUPulseTaskManager* RUApplicationPulseTaskManager() {
    MFApplication* application = MFApplication::mApplication;
    return application != nullptr ? application->mPulseTaskManager.Get() : nullptr;
}
