// The main dialog with a scripted seam for the item commands' tests, plus small generated
// media (made once per test program) and readers for what the user sees: rows, selection,
// message boxes and the last-folder setting.
#pragma once

#include "tests/src/MainDialogFixture.h"

#include <string>
#include <vector>

// Real files of known length, and files the probe refuses, in two folders.
struct ItemsMedia {
    std::string folderOne; // without a trailing '/'
    std::string folderTwo;
    std::string wave29;    // folderOne: WAV of 2.9 s
    std::string wave05;    // folderOne: WAV of 0.5 s
    std::string mp3;       // folderTwo: MP3 of 3 s
    std::string broken;    // folderTwo: a text file named .mp3
    std::string notes;     // folderTwo: a text file named .ogg
    std::string subFolder; // folderTwo/sub, a folder
};

class ItemsFixture : public MainDialogFixture {
protected:
    struct Shown {
        std::string text;
        std::string caption;
        bool operator==(const Shown&) const = default;
    };

    void SetUp() override;
    void TearDown() override;

    static const ItemsMedia& Media();

    void Press(int command);
    void ChooseAndAdd(const std::vector<std::string>& paths);
    // Items "/music/A.mp3", "/music/B.mp3", ... (or numbered past Z) with durations 1 s, 2 s,
    // ... (plus half a second), effect i and transition length i seconds; rows rebuilt.
    void Fill(int count);
    // The first letter of each item's file name, in order; the same for the rows.
    std::string Names() const;
    std::string Rows() const;
    std::vector<int> SelectedRows() const;
    void Select(const std::vector<int>& rows);
    std::vector<Shown> Messages() const;
    std::string LastFolder() const;

    static std::string ProbeFailureText(const std::string& path);
    static std::string AppCaption();

    std::unique_ptr<InspectableMainDlg> m_dialog;
};
