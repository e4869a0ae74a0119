#pragma once
#include <string>

// Walks the first road of a running client by itself, headless, against the server it was started
// with: the consent (both texts opened, then "同意"), the login button, the home after the login.
// Saves consent.png, login.png and home.png in `outDir`, prints their paths and the longest frame
// from the login tap on, and answers the process's exit status (0 when every step was reached). A
// home whose details fail counts as reached after a second of quiet.
int walkFirstRoad(const std::string& outDir);
