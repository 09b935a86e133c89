#pragma once

#include <array>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// The files of the chart log. The numbers appear in error texts.
enum LogFile : int {
    LOG_TRACE,
    LOG_EXCEPTIONS,
    LOG_POSITIONS,
    LOG_POS_PIXELS,
    LOG_AREA_OF_INT,
    LOG_PICT,
    LOG_PICT_X10,
    LOG_PRESCAN_PICT,
    LOG_HISTOGRAMM,
    LOG_ACTUAL_PROBLEM,
    LOG_NRM_PIX_DATA,
    LOG_IMAGE,
    LOG_PRESCAN,
    LOG_SW_INTERFACE_LOG,
    LOG_SW_INTF_LOG_UV_CYCLE,
    LOG_MEASURE_VALUES,
    LOG_DENS_AND_LAB_VALS,
    LOG_LAB_SAMPLE,
    LOG_LAB_POSITIONS,
    LOG_CONTROL_STRIP_MATCHER,
};

inline constexpr int kLogFileCount = LOG_CONTROL_STRIP_MATCHER + 1;

/// The diagnostic files and raw pictures of one chart. One instance for the process.
///
/// A file is written only while LOGGING_LEVEL reaches its minimum level, and is created, with its
/// header, by the first write that does. That write throws 22004 if the file cannot be created;
/// later write errors are ignored. A value that is no LogFile gives 20105.
class ChartLogger {
public:
    static ChartLogger* Instance();
    /// Closes the files, waits 500 ms and deletes the instance, if there is one.
    static void ShutDown();

    ChartLogger(const ChartLogger&) = delete;
    ChartLogger& operator=(const ChartLogger&) = delete;

    /// The store that holds LOGGING_LEVEL; not owned. Null switches the log off.
    void SetConfiguration(Properties* conditions) { configuration = conditions; }
    /// Files opened from now on go into the directory, their names preceded by name. A directory
    /// that begins with "." means the current one; an empty one is an OutOfRangeException.
    void SetPath(const std::string& directory, const std::string& name);

    /// "Log level fits and file is open": the gate. Opens the file if the level admits it.
    bool LogLevelPasstUndFileIstOffen(LogFile file);
    /// Writes and flushes the text; if not gated, only to a file that is already open.
    void WriteLogFile(LogFile file, std::string_view text, bool gated);
    /// A gated write of texts and numbers, which are formatted only if the gate passes.
    template <class... Pieces>
    void Log(LogFile file, const Pieces&... pieces) {
        if (LogLevelPasstUndFileIstOffen(file)) (Stream(file) << ... << pieces) << std::flush;
    }
    /// "Write heading": the file's column header, if the file is open.
    void WriteUeberschrift(LogFile file);

    void InitLogFile(LogFile file);
    void OpenLogFile(LogFile file, const std::string& path);
    void CloseLogFile(LogFile file);
    void CloseAllLogFiles();
    /// Closes all files: the next write to each starts it afresh.
    void Reset();

    // Records of the searches.

    void LogHistogram(std::string_view label, const Histogram& histogram);
    void LogSearchLevels(LogFile file, SearchLevels levels, std::string_view label);
    /// The marks a and b of a row in the order the scan met them, in the layout of LOG_TRACE,
    /// LOG_POSITIONS or LOG_POS_PIXELS. Without a row: the start bar, in LOG_POSITIONS.
    void WritePositionValues(LogFile file, const ChartZeile* row, float xa, float ya, float xb,
                             float yb, float barWidth);
    /// Appends correction factors to the last position record, the second only if positive.
    void AddFaktorToPositionValues(LogFile file, float factor1, float factor2);
    /// The area's values, stored sample by sample, as a matrix.
    void WriteValuesOfAreaOfInterest(LogFile file, const AreaOfInterest* area,
                                     const std::vector<float>& values, const char* label);

    // Records of the chart description, the scans and their results.

    /// Writes nothing for chemistry strips.
    void LogConfigurationData(LogFile file, bool simulated, bool barcodeReverse);
    void LogScanData(LogFile file, const TTimeStamps& timestamps,
                     const TNormalizedScanPoint* points, const std::string& label);
    void AddLabData(LogFile file, int count, const float* values, int row, bool noFilter);
    void LogActualFieldPos(LogFile file, int row, const std::vector<float>& positions,
                           bool noFilter);
    /// One line of the spectral head's 134 pixel values.
    void AddNrmPixData(LogFile file, const std::vector<float>& values);
    void AddNrmPixData2(LogFile file, const float* values);
    void LogDensityAndLab(LogFile file, const TTimeStamps& timestamps,
                          const TNormalizedScanPoint* points);

    // Pictures: raw RGB rows, one for each sample, closed by red rows.

    /// The last scan's reverse pass if it has one, else its forward pass.
    void WriteImageData(LogFile file, const CScanner* scanner);
    void WriteBarcodePicture(LogFile file, const CScanner* scanner, TScanMode mode);
    /// Leaves the crosses of the line's positions in its flags.
    void WritePrescanPictureLog(LogFile file, PrescanZeile* line);
    /// Leaves the crosses of the line's candidates and its row number in its flags.
    void WritePictureLog(LogFile file, ChartZeile* line);
    /// The surroundings of the two marks, ten times enlarged.
    void WritePictureLogX10(LogFile file, ChartZeile* line);
    /// "Write measurement pictures": LOG_PICT for requests[0] and LOG_PICT_X10 for requests[1].
    /// Clears both requests.
    void WriteMessbilder(ChartZeile* line, bool* requests);
    /// Draws into the line's flags or, if given, into seven rows of an enlarged overlay.
    void DrawRowNumber(ChartZeile* line, unsigned char* overlay);

private:
    ChartLogger();
    ~ChartLogger();

    std::ofstream& Stream(LogFile file);

    static ChartLogger* instance;

    std::string prefix = "Log_";
    std::array<std::ofstream, kLogFileCount> files;
    Properties* configuration = nullptr;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
