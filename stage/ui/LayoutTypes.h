#pragma once

namespace stage {
class LayoutLoader;
}

namespace stage::ui {

// Registers every widget kind with the loader (the loader does this for itself when it is made).
void registerLayoutTypes(LayoutLoader& loader);

}  // namespace stage::ui
