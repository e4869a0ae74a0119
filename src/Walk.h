#pragma once
#include <string>

// Walks the first road of a running client by itself, headless, against the server it was started
// with: the consent (both texts opened, then "同意"), the login button, the home after the login.
// Saves consent.png, login.png and home.png in `outDir`, prints their paths, and answers the
// process's exit status (0 when every step was reached).
int walkFirstRoad(const std::string& outDir);
