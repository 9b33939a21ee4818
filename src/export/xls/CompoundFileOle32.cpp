// The compound document through Windows' own structured storage (ole32).
#include "export/xls/CompoundFile.h"

#include "platform/MotivoErrore.h"
#include "platform/SystemError.h"

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <system_error>

namespace ledrix::xls {
namespace {

// An interface pointer released at the end.
template <class T> class ComRef {
public:
    ComRef() = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    T* operator->() const { return p_; }
    T** out() { return &p_; }
    void reset() {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

// COM on this thread for the time of the write, unless the thread already has it (the
// window's thread is a single-threaded apartment: then nothing changes).
class ComThread {
public:
    ComThread() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComThread() {
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;

private:
    HRESULT hr_;
};

// Storage and Win32 failures carry a system error code (ERROR_PATH_NOT_FOUND ...) in their low
// word. Wine answers a file that cannot be created with a bare E_FAIL: the system's last error
// then says why. The rest are described by the system.
std::string reason(HRESULT hr, DWORD lastError) {
    const int code = HRESULT_CODE(hr);
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32 ||
        (HRESULT_FACILITY(hr) == FACILITY_STORAGE && code < 0x100))
        return motivoErrore(std::error_code(code, std::system_category()));
    if (hr == E_FAIL && lastError != ERROR_SUCCESS)
        return motivoErrore(std::error_code(static_cast<int>(lastError), std::system_category()));
    return systemErrorText(static_cast<int>(hr));
}

// Call right after the call that returned `hr`, before anything else can change the last error.
void check(HRESULT hr, const std::filesystem::path& shownAs) {
    const DWORD lastError = GetLastError();
    if (FAILED(hr))
        failWriting(shownAs, reason(hr, lastError));
}

std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

} // namespace

void writeCompoundFile(const std::filesystem::path& file, const std::string& streamName,
                       const std::vector<std::uint8_t>& data,
                       const std::filesystem::path& shownAs) {
    const ComThread com;
    ComRef<IStorage> storage;
    // Direct mode: the stream goes to the file as it is written, with no scratch copy.
    check(StgCreateStorageEx(file.wstring().c_str(),
                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STGFMT_DOCFILE, 0,
                             nullptr, nullptr, IID_IStorage,
                             reinterpret_cast<void**>(storage.out())),
          shownAs);
    ComRef<IStream> stream;
    check(storage->CreateStream(wide(streamName).c_str(),
                                STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                stream.out()),
          shownAs);
    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(left, 1u << 30));
        ULONG written = 0;
        check(stream->Write(p, chunk, &written), shownAs);
        if (written == 0)
            failWriting(shownAs, reason(STG_E_MEDIUMFULL, ERROR_SUCCESS));
        p += written;
        left -= written;
    }
    stream.reset();
    check(storage->Commit(STGC_DEFAULT), shownAs);
}

} // namespace ledrix::xls
