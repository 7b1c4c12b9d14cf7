#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using GetVersion = int (*)();

// Loading runs no initialisation of ours and unloading no clean-up, so the
// library can be loaded and dropped any number of times, and answers at once.
TEST(LibraryLoad, LoadsAndUnloadsRepeatedly) {
    for (int i = 0; i < 5; ++i) {
#ifdef _WIN32
        HMODULE module = LoadLibraryA("pdfbytes.dll");
        ASSERT_NE(module, nullptr);
        auto version = reinterpret_cast<GetVersion>(
            reinterpret_cast<void*>(GetProcAddress(module, "getVersion")));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version(), 190);
        EXPECT_NE(FreeLibrary(module), 0);
#else
        void* module = dlopen(PDFBYTES_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto version = reinterpret_cast<GetVersion>(dlsym(module, "getVersion"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version(), 190);
        EXPECT_EQ(dlclose(module), 0);
#endif
    }
}

}  // namespace
