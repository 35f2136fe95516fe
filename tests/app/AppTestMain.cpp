// Entry point of the shell's tests: as the support library's, but with a widget application,
// and with every per-user folder (settings, recent files, desktop entries, the instance socket)
// inside a fresh temporary home, so that no test touches the user's own files.

#include "KTAppTestSupport.h"
#include "app/KTApplication.h"
#include "platform/KTLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const kttest::TemporaryHome home;
    if (!home.IsValid())
        return 2;
    KTApplication app(argc, argv);
    KTLocale::UseCNumericLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
