#include "AppTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {
// One QApplication for every test of the program, made before the first and removed after
// the last.
class CQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        m_pApp = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_pApp;
        m_pApp = nullptr;
    }

private:
    QApplication* m_pApp = nullptr;
};

const auto* const g_pEnv = ::testing::AddGlobalTestEnvironment(new CQtEnvironment);
} // namespace
