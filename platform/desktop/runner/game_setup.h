#pragma once
// The game as the desktop runner starts it.
#include "platform/desktop/runner/application.h"

namespace vel::runner {

// The application object, with the runner's already-made view.
Application makeApplication();

// The first scene (the loading screen, or the engine demo scene), the screens of --tour and the
// router behind --level.
void installGame(bool demo);

}  // namespace vel::runner
