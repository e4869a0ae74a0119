#include "stage/Trap.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "stage/Log.h"

namespace {
constexpr int kMaxFrames = 48;
thread_local void* throwFrames[kMaxFrames];
thread_local int throwFrameCount = 0;
thread_local bool inHook = false;

std::string symbolize(void* const* frames, int count, int skip) {
    std::string out;
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return out;
    for (int i = skip; i < count; ++i) {
        std::string line = symbols[i];
        // "binary(mangled+0x12) [0x...]" → demangle the part between '(' and '+'.
        auto open = line.find('(');
        auto plus = line.find('+', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
            if (status == 0 && demangled) {
                line = line.substr(0, open + 1) + demangled + line.substr(plus);
            }
            std::free(demangled);
        }
        out += "  #" + std::to_string(i - skip) + " " + line + "\n";
    }
    std::free(symbols);
    return out;
}
}  // namespace

// Records the stack where every C++ exception is thrown, so the trap can show where an error came
// from rather than where it was caught.
extern "C" {
using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));
// Not marked [[noreturn]]: clang has seen a declaration without it and refuses one that adds it; the
// hook never returns either way.
void __cxa_throw(void* obj, std::type_info* type, void (*dest)(void*)) {
    static CxaThrow real = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!inHook) {
        inHook = true;
        throwFrameCount = backtrace(throwFrames, kMaxFrames);
        inHook = false;
    }
    real(obj, type, dest);
    std::abort();
}
}

namespace stage {

std::string currentTraceback(int skip) {
    void* frames[kMaxFrames];
    int n = backtrace(frames, kMaxFrames);
    return symbolize(frames, n, skip + 1);
}

std::string lastThrowTraceback() {
    if (throwFrameCount <= 0) return {};
    return symbolize(throwFrames, throwFrameCount, 1);
}

namespace {
std::string report(std::string_view text, std::string_view where) {
    std::string trace = lastThrowTraceback();
    if (trace.empty()) trace = currentTraceback(1);
    std::string msg(kErrorPrefix);
    msg += text;
    std::string traceLine = "traceback (" + std::string(where) + "):\n" + trace;
    logLines({msg, traceLine});
    // A fault may be the last thing this process says.
    flushLog();
    return std::string(text);
}
}  // namespace

std::string reportError(std::string_view text) {
    return report(text, "call");
}

bool trap(std::string_view where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        report(e.what(), where);
    } catch (...) {
        report("unknown error", where);
    }
    return false;
}

}  // namespace stage
