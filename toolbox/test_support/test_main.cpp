// The main of every test program: GoogleTest's, with a crash reported at
// once, its backtrace on the standard error (crash_report.h).
#include <gtest/gtest.h>

#include "test_support/crash_report.h"

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(toolbox::testing::reportCrash);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
