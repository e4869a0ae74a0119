// The settings file: whatever a damaged or hand-edited UserDefault file holds, reading keys of every
// kind gives a value or the default, and writing rewrites a whole valid file.
#include <fstream>

#include "FuzzWorld.h"
#include "stage/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    std::string path = fuzz::folder() + "UserDefault.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const char* keys[] = {"music", "sound", "lastPlayer", "", "grade", "\xe9\x9f\xb3"};
    {
        stage::UserDefault store(path);
        for (const char* k : keys) {
            (void)store.getBoolForKey(k, true);
            (void)store.getIntegerForKey(k, -7);
        }
        store.setBoolForKey("music", false);
        store.setIntegerForKey("grade", 3);
    }
    stage::UserDefault again(path);
    if (again.getBoolForKey("music", true) || again.getIntegerForKey("grade", 0) != 3) __builtin_trap();
    return 0;
}
