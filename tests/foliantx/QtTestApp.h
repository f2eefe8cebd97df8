/*
 * Creates one QApplication before the first test and deletes it after the last; the static argc
 * and argv outlive it, as Qt requires.
 */
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for every test of the executable.
class CQtTestApp : public testing::Environment {
public:
    void SetUp() override {
        static int nArgc = 1;
        static char szName[] = "foliantx_test";
        static char* aArgv[] = {szName, nullptr};
        m_pApp = new QApplication(nArgc, aArgv);
    }
    void TearDown() override {
        delete m_pApp;
        m_pApp = nullptr;
    }

private:
    QApplication* m_pApp = nullptr;
};
