#include <windows.h>

#include <gtest/gtest.h>

// Crash dialogs would stall an unattended run; failures are reported, not shown.
int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
