/*
 * Loads the first loadable library among a list of candidates and looks up its symbols, with one
 * branch for Windows and one for POSIX. Each branch supplies a file-local load() that returns a
 * handle or null together with the system's reason. The shared constructor walks the candidates
 * through load(), the destructor releases the handle, and symbol() queries it.
 */
#include "platform/SharedLibrary.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ledrix {

#ifdef _WIN32

namespace {

void* load(const std::filesystem::path& p, std::string& reason) {
    // No "missing DLL" box from the system loader: the caller reports the failure itself.
    DWORD oldMode = 0;
    // The previous mode is restored right after the call, so the suppression lasts only for this
    // one load.
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    // A full path also lets the library's own dependencies come from its folder.
    const DWORD flags = p.has_parent_path() ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
    HMODULE h = LoadLibraryExW(p.c_str(), nullptr, flags);
    // Read at once, before SetThreadErrorMode runs again and can overwrite the thread's last
    // error.
    const DWORD err = GetLastError();
    SetThreadErrorMode(oldMode, nullptr);
    if (h == nullptr)
        reason = systemErrorText(static_cast<int>(err));
    return reinterpret_cast<void*>(h);
}

} // namespace

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr)
        FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

#else

namespace {

void* load(const std::filesystem::path& p, std::string& reason) {
    // RTLD_NOW resolves every undefined symbol during the load, so a missing dependency fails here
    // rather than at a later call; RTLD_LOCAL keeps this library's symbols out of the resolution
    // of libraries loaded afterwards.
    void* h = ::dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = ::dlerror();
        reason = e != nullptr ? e : "";
    }
    return h;
}

} // namespace

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr)
        ::dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const {
    return ::dlsym(handle_, name);
}

#endif

SharedLibrary::SharedLibrary(const std::vector<std::filesystem::path>& candidates) {
    std::string firstReason;
    for (const std::filesystem::path& p : candidates) {
        std::string reason;
        handle_ = load(p, reason);
        if (handle_ != nullptr) {
            path_ = p;
            return;
        }
        if (firstReason.empty())
            firstReason = reason;
    }
    const std::string name = candidates.empty() ? "" : utf8FromPath(candidates.front().filename());
    throw EFileError("Impossibile caricare la libreria " + name +
                     (firstReason.empty() ? "" : " (" + firstReason + ")"));
}

} // namespace ledrix
