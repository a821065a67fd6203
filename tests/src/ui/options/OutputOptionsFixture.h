// Shared set-up for the Output options tests: the dialog's template installed, an application
// object with the program's registry key, a private settings hive for each test, a scripted
// seam, and readers for what the dialog shows and what it wrote.
#pragma once

#include "platform/system/FaultPoints.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CWinApp.h"
#include "src/res/OutputOptionsTemplate.h"
#include "src/ui/options/COutputOptionsDlg.h"
#include "tests/support/ScriptedUiSeam.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class OutputOptionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `dialog` modally with `script` driving it after its initialisation.
    INT_PTR Run(COutputOptionsDlg& dialog, ScriptedUiSeam::DialogScript script);

    // A stored value as text (integers in decimal), or nothing when it was never written.
    static std::optional<std::string> Stored(const char* section, const char* entry);
    static int SettingsWrites();

    static std::string TextOf(CDialog& dialog, int id);
    static CComboBox& ListOf(CDialog& dialog, int id);

    ScriptedUiSeam m_seam;

private:
    TempFolder m_config;
    std::optional<std::string> m_previousConfig;
    std::unique_ptr<CWinApp> m_application;
};
