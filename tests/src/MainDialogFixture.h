// A fresh start of the main dialog for the spine's tests: an empty settings store, the
// application object with its registry key, a scripted seam, and no fault armed.
#pragma once

#include "src/app/CAudioJoinApp.h"
#include "tests/src/InspectableMainDlg.h"
#include "tests/support/ScriptedUiSeam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class MainDialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the dialog and runs its start-up, without a modal loop.
    std::unique_ptr<InspectableMainDlg> Start();
    // "Software\KORVANE\<program>\<section>".
    std::string SectionPath(const char* section) const;
    bool KeyExists(const std::string& path) const;
    bool ValueExists(const std::string& path, const char* name) const;
    std::string StatusText(CDialog& dialog) const;

    CAudioJoinApp m_application;
    ScriptedUiSeam m_seam;
};
