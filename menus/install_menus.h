#pragma once
// Makes the menus reachable: the loading screen becomes the run's first scene, and the
// furniture's ways back (the back button, the exit pop-up) lead to the main and level screens.
void installMenus();
