/*
 * Runs the output options dialog. It fills the lists, shows the values the caller put in the
 * public fields, and on OK checks, stores and returns the choices. OnInitDialog loads the frame
 * rates, the wave format lists and the installed compressors. It then hides the video controls and
 * the wave format group, leaving the path, Browse and the loudness box visible. OnBrowse only puts
 * a chosen name into the path edit. OnOK reads every control, writes the frame rate, path, size
 * and compressor choices to the application profile, and updates m_outputPath, m_waveFormat and
 * m_evenLoudness for the caller before it closes with IDOK.
 */
#include "src/ui/options/COutputOptionsDlg.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/DeviceInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/loudness/LoudnessGains.h"
#include "platform/system/FileApi.h"
#include "platform/system/TextConversion.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "src/res/OutputOptionsTemplate.h"
#include "src/ui/settings/FrameRateTable.h"
#include "src/ui/settings/SettingsKeys.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// OnOK refuses any rate below this, zero and negative rates included.
constexpr double kMinimumFrameRate = 0.001;

// These lists are selected by position, so the indices in m_waveFormat follow the order shown
// here.
constexpr const char* kSampleRates[] = {"44100", "22050", "11025", "8000"};
constexpr const char* kChannelCounts[] = {"Stereo", "Mono"};
constexpr const char* kSampleBits[] = {"16", "8"};

// Sizes are cut down to a multiple of this and raised to the minimum.
constexpr int kVideoGranularity = 8;
constexpr int kMinimumVideoSize = 16;

// The literal adds its own terminating null, so the filter ends in the two nulls the common dialog
// expects.
constexpr char kWmaFilter[] = "Windows Media Audio file(*.wma)\0*.wma\0";
constexpr char kWmaExtension[] = ".wma";

// Each call replaces the list's contents, so a repeated fill never duplicates entries.
void FillList(CComboBox& list, std::span<const char* const> items)
{
    list.ResetContent();
    for (const char* item : items) {
        list.AddString(item);
    }
}

// strtol reads an optional sign and the leading digits. "640x480" gives 640, text without digits
// gives 0, and longs beyond int are clamped.
int LeadingInteger(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Video encoders want whole 8-pixel blocks and no less than two of them.
int ToVideoSize(int value)
{
    // Integer division truncates toward zero. For example, 300 becomes 296, 10 becomes 8 and then
    // 16, and -20 becomes -16 and then 16.
    const int rounded = value / kVideoGranularity * kVideoGranularity;
    return rounded < kMinimumVideoSize ? kMinimumVideoSize : rounded;
}

std::string FormatFixed(double value, int decimals)
{
    // 400 characters hold even the largest double in fixed form with six decimals. If to_chars
    // still fails, the result is "0".
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// The Save dialog starts where the current output file lives.
std::string FolderOf(const std::string& path)
{
    // Only '/' counts as a separator. For example, "out/a.wma" gives "out", "/a.wma" gives "/" and
    // "a.wma" gives ".".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whatever extension the user typed or the filter left, the mux writes WMA.
std::string WithWmaExtension(std::string path)
{
    // A dot counts only after the last slash. For example, "music/mix.mp3" becomes
    // "music/mix.wma", while "my.dir/song" becomes "my.dir/song.wma".
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        path.erase(dot);
    }
    return path + kWmaExtension;
}

// Names the target the check box evens out to, from the join's own defaults.
std::string EvenLoudnessTip()
{
    // A default-constructed target supplies the LUFS and true-peak figures, so the tip follows
    // them.
    const LoudnessTarget target;
    char text[200];
    std::snprintf(text, sizeof text,
                  "Brings every item to %g LUFS (EBU R128) with one gain each, keeping true peaks under %g dBTP",
                  target.lufs, target.ceilingDbtp);
    return text;
}

// A name that does not fit is refused, never cut: a cut name would write somewhere else.
void ShowPathTooLong()
{
    const std::string text = "Cannot use this output file name: " + PathTooLongText() + ".";
    AfxMessageBox(text.c_str());
}

} // namespace

// Browse is routed to OnBrowse. Every other message falls through to CDialog's map.
constexpr MessageMapEntry COutputOptionsDlg::kMessageEntries[] = {
    CommandEntry<&COutputOptionsDlg::OnBrowse>(IDC_OUTPUT_BROWSE),
};

constexpr MessageMap COutputOptionsDlg::kMessageMap{&CDialog::kMessageMap, COutputOptionsDlg::kMessageEntries};

COutputOptionsDlg::COutputOptionsDlg(CWnd* parent) : CDialog(IDD_OUTPUT_OPTIONS, parent) { }

const MessageMap* COutputOptionsDlg::GetMessageMap() const
{
    return &kMessageMap;
}

void COutputOptionsDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_OUTPUT_PATH, m_pathEdit);
    DDX_Control(exchange, IDC_OUTPUT_FRAME_RATE, m_frameRateEdit);
    DDX_Control(exchange, IDC_OUTPUT_WIDTH, m_widthEdit);
    DDX_Control(exchange, IDC_OUTPUT_HEIGHT, m_heightEdit);
    DDX_Control(exchange, IDC_OUTPUT_FRAME_RATE_LIST, m_frameRateList);
    DDX_Control(exchange, IDC_OUTPUT_VIDEO_COMPRESSOR, m_videoCompressorList);
    DDX_Control(exchange, IDC_OUTPUT_AUDIO_COMPRESSOR, m_audioCompressorList);
    DDX_Control(exchange, IDC_OUTPUT_SAMPLE_RATE, m_sampleRateList);
    DDX_Control(exchange, IDC_OUTPUT_CHANNELS, m_channelsList);
    DDX_Control(exchange, IDC_OUTPUT_BITS, m_bitsList);
    DDX_Control(exchange, IDC_OUTPUT_EVEN_LOUDNESS, m_evenLoudnessCheck);
}

BOOL COutputOptionsDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the control members, so it must come before
    // any of them is used.
    CDialog::OnInitDialog();

    // The list follows the table's order, so the index read in OnOK is what FrameRateTable::RateOf
    // takes.
    m_frameRateList.ResetContent();
    for (const FrameRateTable::Entry& entry : FrameRateTable::Entries()) {
        m_frameRateList.AddString(entry.label);
    }
    FillList(m_sampleRateList, kSampleRates);
    FillList(m_channelsList, kChannelCounts);
    FillList(m_bitsList, kSampleBits);

    m_pathEdit.SetWindowText(m_outputPath.c_str());
    m_widthEdit.SetWindowText(std::to_string(m_outputWidth).c_str());
    m_heightEdit.SetWindowText(std::to_string(m_outputHeight).c_str());
    m_frameRateEdit.SetWindowText(FormatFixed(m_frameRate, 3).c_str());
    m_frameRateList.SetCurSel(m_frameRateIndex);

    // The fixed first entry sits at position 0. OnOK subtracts one, so it is stored as -1.
    FillCompressorList(m_videoCompressorList, "Full frames (uncompressed)", CLSID_VideoCompressorCategory);
    m_videoCompressorList.SetCurSel(0);
    FillCompressorList(m_audioCompressorList, "Uncompressed Audio", CLSID_AudioCompressorCategory);
    m_audioCompressorList.SetCurSel(0);

    // These controls are hidden but still filled, and OnOK still reads them and writes their
    // values.
    for (CWnd* video : {static_cast<CWnd*>(&m_frameRateList), static_cast<CWnd*>(&m_widthEdit),
                        static_cast<CWnd*>(&m_heightEdit), static_cast<CWnd*>(&m_frameRateEdit),
                        static_cast<CWnd*>(&m_videoCompressorList), static_cast<CWnd*>(&m_audioCompressorList)}) {
        video->ShowWindow(SW_HIDE);
    }

    // The selections are set only after FillList has rebuilt the lists, since ResetContent would
    // clear them.
    m_sampleRateList.SetCurSel(m_waveFormat.sampleRateIndex);
    m_channelsList.SetCurSel(m_waveFormat.channelsIndex);
    m_bitsList.SetCurSel(m_waveFormat.bitsIndex);

    // GetDlgItem is dereferenced directly, so each id must exist in the dialog template.
    for (int id : {IDC_OUTPUT_SAMPLE_RATE, IDC_OUTPUT_CHANNELS, IDC_OUTPUT_BITS, IDC_OUTPUT_SAMPLE_RATE_LABEL,
                   IDC_OUTPUT_CHANNELS_LABEL, IDC_OUTPUT_BITS_LABEL, IDC_OUTPUT_WAVE_FORMAT_GROUP}) {
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    }

    m_evenLoudnessCheck.SetCheck(m_evenLoudness ? BST_CHECKED : BST_UNCHECKED);
    if (m_evenLoudnessTip.Create(this)) {
        m_evenLoudnessTip.AddTool(&m_evenLoudnessCheck, EvenLoudnessTip().c_str());
    }

    // TRUE: the framework focuses the first tab stop, the OK button.
    return TRUE;
}

// Friendly names are appended in enumeration order after the fixed item, so list position n is
// enumerated device n-1. A failing moniker or a missing name shifts that count.
void COutputOptionsDlg::FillCompressorList(CComboBox& list, const char* firstItem, REFCLSID category)
{
    list.ResetContent();
    list.AddString(firstItem);

    ComPtr<ICreateDevEnum> deviceEnumerator;
    if (FAILED(
            CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&deviceEnumerator)))) {
        AfxMessageBox("Failed to create system enumerator");
        return;
    }
    ComPtr<IEnumMoniker> monikers;
    if (FAILED(deviceEnumerator->CreateClassEnumerator(category, &monikers, 0))) {
        AfxMessageBox("Failed to create class enumerator");
        return;
    }
    // A category with no devices succeeds without giving an enumerator, and it keeps only the
    // fixed item.
    if (!monikers) {
        return; // an empty category has no enumerator
    }
    monikers->Reset();
    ComPtr<IMoniker> moniker;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        ComPtr<IPropertyBag> properties;
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&properties)))) {
            continue;
        }
        VARIANT name;
        VariantInit(&name);
        // Presetting the type asks Read for the name as a string.
        name.vt = VT_BSTR;
        if (properties->Read(L"FriendlyName", &name, nullptr) == S_OK && name.vt == VT_BSTR && name.bstrVal) {
            list.AddString(NarrowText(name.bstrVal).c_str());
        }
        // Runs on every pass, so the string is freed whether or not it was used.
        VariantClear(&name);
    }
}

void COutputOptionsDlg::OnBrowse()
{
    // The name buffer holds MAX_PATH characters. A longer choice fails with FNERR_BUFFERTOOSMALL.
    char fileName[MAX_PATH] = "*.*";
    char fileTitle[MAX_PATH] = "";
    const std::string initialFolder = FolderOf(m_outputPath);

    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = m_hWnd;
    request.lpstrFilter = kWmaFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = fileName;
    request.nMaxFile = sizeof fileName;
    request.lpstrFileTitle = fileTitle;
    request.nMaxFileTitle = sizeof fileTitle;
    request.lpstrInitialDir = initialFolder.c_str();
    request.lpstrTitle = "Select Output File Name";
    request.Flags = OFN_HIDEREADONLY;
    // Cancel and other failures return silently. Only a name too long for the buffer gets a
    // message.
    if (GetSaveFileNameA(&request) != TRUE) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            ShowPathTooLong();
        }
        return;
    }

    // Replacing the extension can lengthen the name, so the limit is checked after it.
    const std::string chosen = WithWmaExtension(fileName);
    if (!FitsPathLimit(chosen)) {
        ShowPathTooLong();
        return;
    }
    // Only the edit changes here. Nothing is stored until OK.
    m_pathEdit.SetWindowText(chosen.c_str());
}

void COutputOptionsDlg::OnOK()
{
    std::string frameRateText;
    m_frameRateEdit.GetWindowText(frameRateText);
    const double customRate = FrameRateTable::LeadingDecimal(frameRateText);
    // A refused rate returns before any profile write, so nothing changes.
    if (customRate < kMinimumFrameRate) {
        AfxMessageBox("The frame rate is too small!");
        return;
    }
    // Checked before anything is written, so a refused path leaves the settings as they were.
    std::string path;
    m_pathEdit.GetWindowText(path);
    if (!FitsPathLimit(path)) {
        ShowPathTooLong();
        m_pathEdit.SetFocus();
        return;
    }

    CWinApp* application = AfxGetApp();
    assert(application && "the output options need the application's settings");

    // The list index is stored as it is. The rate itself comes from the table entry or, through
    // RateOf, from the typed rate.
    int frameRateIndex = m_frameRateList.GetCurSel();
    application->WriteProfileInt(settings::kSettingsSection, settings::kOutputFrameRateIndex, frameRateIndex);
    const double frameRate = FrameRateTable::RateOf(frameRateIndex, customRate);
    // Six decimals are stored, while the dialog shows three.
    application->WriteProfileString(settings::kSettingsSection, settings::kOutputFrameRate,
                                    FormatFixed(frameRate, 6).c_str());

    m_outputPath = path;
    application->WriteProfileString(settings::kSettingsSection, settings::kOutputName, m_outputPath.c_str());

    std::string sizeText;
    m_widthEdit.GetWindowText(sizeText);
    // For example, "641" stores 640 and "abc" stores 16.
    application->WriteProfileInt(settings::kSettingsSection, settings::kOutputWidth,
                                 ToVideoSize(LeadingInteger(sizeText)));
    m_heightEdit.GetWindowText(sizeText);
    application->WriteProfileInt(settings::kSettingsSection, settings::kOutputHeight,
                                 ToVideoSize(LeadingInteger(sizeText)));

    // The first, fixed entry of each list means "no compressor" and is stored as -1.
    application->WriteProfileInt(settings::kVideoCompressSection, settings::kCompressorNumber,
                                 m_videoCompressorList.GetCurSel() - 1);
    application->WriteProfileInt(settings::kAudioCompressSection, settings::kCompressorNumber,
                                 m_audioCompressorList.GetCurSel() - 1);

    // Copied back from the hidden lists, so the caller gets the indices it passed in unless the
    // lists changed them.
    m_waveFormat.sampleRateIndex = m_sampleRateList.GetCurSel();
    m_waveFormat.channelsIndex = m_channelsList.GetCurSel();
    m_waveFormat.bitsIndex = m_bitsList.GetCurSel();

    // Written only when changed, after every other value, so the other values' writes stay as
    // they were.
    const bool evenLoudness = m_evenLoudnessCheck.GetCheck() == BST_CHECKED;
    // An unchanged box writes nothing, so a profile without the key stays without it.
    if (evenLoudness != m_evenLoudness) {
        m_evenLoudness = evenLoudness;
        application->WriteProfileInt(settings::kSettingsSection, settings::kEvenLoudness, m_evenLoudness ? 1 : 0);
    }

    // The dialog closes directly because every value was already read from the controls above.
    EndDialog(IDOK);
}
