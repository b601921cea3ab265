// PGStageServices: the engine's stage services for the stage host; every request goes to the
// application.
#pragma once

#include "MMStageServices.h"
#include "UUFixedSizeString.h"

class MMActFactory;
class PGApplication;

class PGStageServices : public MMStageServices {
public:
    explicit PGStageServices(PGApplication* application) : mApplication(application) {}

    void PostCallback(UUOwned<UUCallback> const& callback) override;
    void GrabFocus() override;
    MMSoundManager* GetSoundManager() const override;
    void SetSystemCursor(int32_t id) override;

    // The act change and the quit happen in a later turn of the loop.
    void PostChangeAct(const MMActFactory* factory);
    void PostQuitApplication();
    // The application's movie player on top of the stage; nothing in the program calls these.
    bool PlayMovie(const UUFileSystemString<256>& name);
    bool IsMoviePlayerRunning() const;
    bool IsMovieDone() const;
    void KillMoviePlayer();

private:
    PGApplication* mApplication; // borrowed: the application owns the services
};
