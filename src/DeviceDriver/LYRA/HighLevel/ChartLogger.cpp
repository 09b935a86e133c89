/*
 * Decides whether a log file may be written, opens it on first use and closes it again. A gated
 * write compares LOGGING_LEVEL with the file's entry in kFiles, and InitLogFile then opens the
 * stream and writes the heading ungated. SetPath has to come before the first write to a file,
 * because the prefix is read only at opening. Without a configuration the gate stays shut.
 */
#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"

#include <locale>
#include <utility>

#include "DeviceDriver/Generic/Utilities/Timing.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

constexpr unsigned kShutDownPauseMs = 500;
constexpr char kDirectorySeparator = '/';

constexpr std::ios::openmode kText = std::ios::out | std::ios::trunc;
// In text mode Windows would expand each byte of value 10 into two and so shift the rest of a raw
// picture.
constexpr std::ios::openmode kBinary = kText | std::ios::binary;

struct FileKind {
    const char* name;
    int minLevel;
    std::ios::openmode mode = kText;
    const char* header = "";
};

// In the order of LogFile.
constexpr std::array<FileKind, kLogFileCount> kFiles{{
    {"Trace.txt", 2, kText,
     "\n\t\t\tgefunden\t\tArOfInt[0]\t\tArOfInt[1]\t\tPosHorz[1]\t\tPosVert[1]\t\t\tPos[mm]"
     "\niZeile\tiSample\tiPixel\tweiss\tschwarz\tSmpl\tPxl\tSmpl\tPxl\t[0]\t[1]\t[0]\t[1]"
     "\t\t\t\tX1\tY1\tX2\tY2"},
    {"Exceptions.txt", 1},
    {"Positions.txt", 1, kText,
     "\niZeile\t\tPos[mm]\t\t\t\t\tDist[mm]\t\tskew\t\tFaktor1\t\tFaktor2"
     "\n\t\tX1\tY1\tX2\tY2"},
    {"PosPixels.txt", 17, kText, "\niZeile\t\tPos[1]\n\t\tSmpl[0]\tPxl[0]\tSmpl[1]\tPxl[1]"},
    {"AreaOfInt.txt", 5},
    {"Pict.raw", 9, kBinary},
    {"PictX10.raw", 15, kBinary},
    {"PrescanPict.raw", 8, kBinary},
    {"Histogramm.txt", 3, kText,
     "\n\t'0.0\t0.1\t0.2\t0.3\t0.4\t0.5\t0.6\t0.7\t0.8\t0.9"
     "\t1.0\t1.1\t1.2\t1.3\t1.4\t1.5\t1.6\t1.7\t1.8\t1.9"},
    {"ActualProblem.txt", 6, kText,
     "\nZeile\tTol\tMarke\tSollPos\tBereich\tSchwPkt\tDiff\tIxMrk0\t"},
    {"NrmPixData.txt", 4, kText,
     "%dark and drift compensated and linearized values for pixel 0..133 \n"},
    {"Image.raw", 16, kBinary},
    {"Prescan.txt", 10},
    {"SwInterfaceLog.txt", 11},
    {"SwIntfLogUVCycle.txt", 11},
    {"MeasureValues.txt", 11},
    {"DensAndLabVals.txt", 1},
    {"L a b sample.txt", 5, kText, "L a b samples\n"},
    {"L a b positions.txt", 5, kText, "\nZeile\t\tActualFieldPositions"},
    {"ControlStripMatcher.txt", 9},
}};

std::size_t IndexOf(LogFile file) {
    // LogFile is based on int, so a cast can bring in any number; this check guards the indexing
    // of both kFiles and files.
    if (file < 0 || file >= kLogFileCount) {
        throw LYRAException(kBadLogFile, "unexpected type of Logfile", VELA_HERE);
    }
    return file;
}

const FileKind& KindOf(LogFile file) {
    return kFiles[IndexOf(file)];
}

}  // namespace

ChartLogger* ChartLogger::instance = nullptr;

ChartLogger* ChartLogger::Instance() try {
    // After ShutDown the next call builds a new logger, which needs SetConfiguration and SetPath
    // again.
    if (!instance) instance = new ChartLogger;
    return instance;
}
VELA_CATCH_CHAIN

void ChartLogger::ShutDown() {
    // The pointer is null before the destructor runs, and a second call deletes null, which does
    // nothing.
    delete std::exchange(instance, nullptr);
}

ChartLogger::ChartLogger() {
    // The classic locale keeps decimal points and ungrouped digits whatever the global locale is.
    // It stays with the stream when files are closed and reopened.
    for (std::ofstream& stream : files) {
        stream.imbue(std::locale::classic());
    }
}

ChartLogger::~ChartLogger() {
    Reset();
    Generic::Utilities::SleepMilliseconds(kShutDownPauseMs);
}

std::ofstream& ChartLogger::Stream(LogFile file) {
    return files[IndexOf(file)];
}

// The directory "logs" and the name "A_" give the prefix "logs/A_", and the trace becomes
// "logs/A_Trace.txt". For an empty directory size() - 1 wraps round to a huge index, at which at()
// throws.
void ChartLogger::SetPath(const std::string& directory, const std::string& name) try {
    if (directory.starts_with('.')) {
        prefix = name;
    } else if (directory.at(directory.size() - 1) == kDirectorySeparator) {
        prefix = directory + name;
    } else {
        prefix = directory + kDirectorySeparator + name;
    }
}
VELA_CATCH_CHAIN

bool ChartLogger::LogLevelPasstUndFileIstOffen(LogFile file) try {
    const int minLevel = KindOf(file).minLevel;
    // The level is tested before the file is opened, so a file below its level is not created. If
    // the level drops later, the file stays open but gated writes stop.
    if (!configuration || IntCondition(configuration, LOGGING_LEVEL) < minLevel) return false;
    if (!Stream(file).is_open()) InitLogFile(file);
    return true;
}
VELA_CATCH_CHAIN

void ChartLogger::WriteLogFile(LogFile file, std::string_view text, bool gated) try {
    const bool writable = gated ? LogLevelPasstUndFileIstOffen(file) : Stream(file).is_open();
    // Flushing each text hands it to the system at once, so it is kept if the process crashes
    // afterwards.
    if (writable) Stream(file) << text << std::flush;
}
VELA_CATCH_CHAIN

void ChartLogger::WriteUeberschrift(LogFile file) try {
    WriteLogFile(file, KindOf(file).header, false);
}
VELA_CATCH_CHAIN

void ChartLogger::InitLogFile(LogFile file) try {
    OpenLogFile(file, prefix + KindOf(file).name);
    // The trace begins with the configuration dump; its writer asks for the header afterwards.
    if (file != LOG_TRACE) WriteUeberschrift(file);
}
VELA_CATCH_CHAIN

void ChartLogger::OpenLogFile(LogFile file, const std::string& path) try {
    using Corvana::Utilities::Tools::Concat;
    // An open stream refuses another open() but still reports is_open(), so without this the old
    // file would silently stay in use.
    CloseLogFile(file);
    Stream(file).open(path, KindOf(file).mode);
    if (!Stream(file).is_open()) {
        throw LYRAException(kCannotOpenFile, Concat("can't open file (type ", file, ")\n"),
                            VELA_HERE);
    }
}
VELA_CATCH_CHAIN

void ChartLogger::CloseLogFile(LogFile file) try {
    if (Stream(file).is_open()) Stream(file).close();
}
VELA_CATCH_CHAIN

void ChartLogger::CloseAllLogFiles() {
    for (int file = 0; file < kLogFileCount; ++file) {
        CloseLogFile(static_cast<LogFile>(file));
    }
}

// The prefix and the configuration survive, but reopening truncates a file, so earlier contents
// are lost unless SetPath has changed the prefix.
void ChartLogger::Reset() {
    CloseAllLogFiles();
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
