#pragma once
#include "Json.h"

// Opens the award list dialog for a reward list the server sent; anything but a list opens nothing.
void openAwardList(const JsonPtr& list);
