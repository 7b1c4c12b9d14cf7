#include "platform/win32/font_file.h"

#include "platform/win32/owned_handle.h"

#include <string>
#include <vector>

namespace pdfbytes::platform::win32 {

namespace {

// gdi32 exports these two without a header; declared from their public
// descriptions. The record's size field says which form is asked for: 16
// bytes (Windows 8.1) or 24 with the face index (Windows 10, Wine).
struct RealizationInfo {
    DWORD size;
    DWORD flags;
    DWORD cacheNumber;
    DWORD instanceId;
    DWORD fileCount;
    WORD faceIndex;
    WORD simulations;
};
constexpr DWORD kShortRealizationInfo = 16;

struct FontFileInfo {
    FILETIME writeTime;
    LARGE_INTEGER size;
    WCHAR path[1];  // as long as the call says
};

using RealizationInfoFunction = BOOL(WINAPI*)(HDC, RealizationInfo*);
using FontFileInfoFunction = BOOL(WINAPI*)(DWORD, DWORD, FontFileInfo*, SIZE_T, SIZE_T*);

template <typename Function>
Function gdiFunction(const char* name) {
    HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
    if (!gdi) {
        return nullptr;
    }
    // Through the type that matches every function type, as GetProcAddress's
    // own does not match these.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(gdi, name)));
}

struct RealizationFunctions {
    RealizationInfoFunction info = gdiFunction<RealizationInfoFunction>("GetFontRealizationInfo");
    FontFileInfoFunction file = gdiFunction<FontFileInfoFunction>("GetFontFileInfo");
};

const RealizationFunctions& realizationFunctions() {
    static const RealizationFunctions functions;
    return functions;
}

std::optional<FileIdentity> identityOfPath(const std::wstring& path) {
    // No access asked for: only the file's information is read.
    HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                   GetFileInformationByHandle(handle, &info) &&
                   (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(handle);
    if (!regular) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// The realised font's own file, as GDI loaded it.
std::optional<std::wstring> realizedFontPath(HDC dc) {
    const RealizationFunctions& gdi = realizationFunctions();
    if (!gdi.info || !gdi.file) {
        return std::nullopt;
    }
    RealizationInfo info{};
    info.size = sizeof info;
    if (!gdi.info(dc, &info)) {
        info = RealizationInfo{};
        info.size = kShortRealizationInfo;
        if (!gdi.info(dc, &info)) {
            return std::nullopt;
        }
    }
    SIZE_T needed = 0;
    std::vector<unsigned char> area(sizeof(FontFileInfo) + MAX_PATH * sizeof(WCHAR));
    auto call = [&] {
        return gdi.file(info.instanceId, 0, reinterpret_cast<FontFileInfo*>(area.data()),
                        area.size(), &needed);
    };
    if (!call()) {
        if (needed <= area.size() || needed > (size_t{1} << 20)) {
            return std::nullopt;
        }
        area.assign(needed, 0);
        if (!call()) {
            return std::nullopt;
        }
    }
    const size_t room = (area.size() - offsetof(FontFileInfo, path)) / sizeof(WCHAR);
    const auto* path = reinterpret_cast<const WCHAR*>(area.data() + offsetof(FontFileInfo, path));
    return std::wstring(path, wcsnlen(path, room));
}

// The face's full name as the outline metrics give it ("Arial Bold").
std::optional<std::wstring> fullName(HDC dc) {
    UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    if (size < sizeof(OUTLINETEXTMETRICW)) {
        return std::nullopt;
    }
    std::vector<unsigned char> area(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(area.data());
    metrics->otmSize = size;
    if (!GetOutlineTextMetricsW(dc, size, metrics)) {
        return std::nullopt;
    }
    auto offset = reinterpret_cast<uintptr_t>(metrics->otmpFullName);
    if (offset >= size) {
        return std::nullopt;
    }
    const auto* name = reinterpret_cast<const WCHAR*>(area.data() + offset);
    return std::wstring(name, wcsnlen(name, (size - offset) / sizeof(WCHAR)));
}

bool sameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// An entry of the installed fonts' list names its faces, joined by " & "
// for a collection, before the kind in brackets: "Cambria & Cambria Math
// (TrueType)".
bool entryNamesFace(std::wstring entry, const std::wstring& face) {
    size_t kind = entry.rfind(L" (");
    if (kind != std::wstring::npos) {
        entry.resize(kind);
    }
    for (size_t from = 0;;) {
        size_t to = entry.find(L" & ", from);
        if (sameName(entry.substr(from, to - from), face)) {
            return true;
        }
        if (to == std::wstring::npos) {
            return false;
        }
        from = to + 3;
    }
}

OwnedRegistryKey openMachineKey(const wchar_t* path) {
    OwnedRegistryKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
        key.forget();
    }
    return key;
}

std::wstring fontsFolder() {
    std::vector<wchar_t> windows(MAX_PATH + 1);
    UINT length = GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
    if (length == 0 || length >= windows.size()) {
        return {};
    }
    return std::wstring(windows.data(), length) + L"\\Fonts\\";
}

// The file the installed fonts' list gives for the face: a name in the fonts
// folder or a full path.
std::optional<std::wstring> listedFontPath(HDC dc) {
    auto face = fullName(dc);
    OwnedRegistryKey key =
        openMachineKey(L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
    if (!face || !key.get()) {
        return std::nullopt;
    }
    constexpr DWORD kNameRoom = 16384;  // the longest value name the registry allows
    std::vector<wchar_t> name(kNameRoom);
    std::vector<wchar_t> data(MAX_PATH + 1);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = kNameRoom;
        DWORD type = 0;
        DWORD dataBytes = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
        LONG status = RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            return std::nullopt;
        }
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) ||
            !entryNamesFace(std::wstring(name.data(), nameLength), *face)) {
            continue;  // a value too long for a path is no font file either
        }
        std::wstring file(data.data(), wcsnlen(data.data(), dataBytes / sizeof(wchar_t)));
        bool full = file.find(L'\\') != std::wstring::npos || file.find(L'/') != std::wstring::npos;
        return full ? file : fontsFolder() + file;
    }
}

}  // namespace

std::optional<FileIdentity> selectedFontFile(HDC dc) {
    if (auto path = realizedFontPath(dc)) {
        if (auto identity = identityOfPath(*path)) {
            return identity;
        }
    }
    if (auto path = listedFontPath(dc)) {
        return identityOfPath(*path);
    }
    return std::nullopt;
}

}  // namespace pdfbytes::platform::win32
