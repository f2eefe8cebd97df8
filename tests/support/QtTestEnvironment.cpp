// Linked into every Qt test executable: one QApplication for all its tests, made before the
// first and removed after the last.
#include <QApplication>

#include <gtest/gtest.h>

namespace {
class CQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "qt_tests";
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
