/*
 * Exercises the ChartLogger through the files it leaves in the temporary directory: when each
 * appears, under which name and with which header. Further tests cover changes of path, files that
 * cannot be opened, and a logger created anew. The logger is one shared instance that keeps files
 * open between writes, so a new path or a reset takes effect only at certain points, and the tests
 * depend on that order.
 */
#include <locale>

#include "Fixtures.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using LogFilesTest = LogTest;

TEST_F(LogFilesTest, EachFileAppearsAtItsLevelWithItsHeader) {
    // The position in this table is the LogFile value, so the entries must keep the order of the
    // enumeration.
    const struct {
        int level;
        std::string name;
        std::string header = "";
    } files[] = {
        {2, "Trace.txt"},
        {1, "Exceptions.txt"},
        {1, "Positions.txt",
         "\niZeile\t\tPos[mm]\t\t\t\t\tDist[mm]\t\tskew\t\tFaktor1\t\tFaktor2\n\t\tX1\tY1\tX2\tY2"},
        {17, "PosPixels.txt", "\niZeile\t\tPos[1]\n\t\tSmpl[0]\tPxl[0]\tSmpl[1]\tPxl[1]"},
        {5, "AreaOfInt.txt"},
        {9, "Pict.raw"},
        {15, "PictX10.raw"},
        {8, "PrescanPict.raw"},
        {3, "Histogramm.txt",
         "\n\t'0.0\t0.1\t0.2\t0.3\t0.4\t0.5\t0.6\t0.7\t0.8\t0.9\t1.0\t1.1\t1.2\t1.3\t1.4\t1.5\t1."
         "6\t1.7\t1.8\t1.9"},
        {6, "ActualProblem.txt", "\nZeile\tTol\tMarke\tSollPos\tBereich\tSchwPkt\tDiff\tIxMrk0\t"},
        {4, "NrmPixData.txt",
         "%dark and drift compensated and linearized values for pixel 0..133 \n"},
        {16, "Image.raw"},
        {10, "Prescan.txt"},
        {11, "SwInterfaceLog.txt"},
        {11, "SwIntfLogUVCycle.txt"},
        {11, "MeasureValues.txt"},
        {1, "DensAndLabVals.txt"},
        {5, "L a b sample.txt", "L a b samples\n"},
        {5, "L a b positions.txt", "\nZeile\t\tActualFieldPositions"},
        {9, "ControlStripMatcher.txt"},
    };
    for (int number = 0; number < 20; ++number) {
        const auto& file = files[number];
        const auto writeAt = [&](int level) {
            // The logger reads the level from the conditions at each write, so changing it here is
            // enough.
            Apply(conditions, {{LOGGING_LEVEL, level}});
            log->WriteLogFile(LogFile{number}, std::to_string(level), true);
        };
        writeAt(file.level - 1);
        // One file exists for each earlier pass of the loop, so a count equal to the number shows
        // that the write below the level created nothing.
        EXPECT_EQ(std::ssize(directory.Files()), number) << file.name;
        writeAt(file.level);
        writeAt(file.level - 1);
        // Of three writes only the middle one arrives. The text is the level itself, so a stray
        // write would be recognisable: for level 17 the file may end in 17 but not in 16.
        EXPECT_EQ(Written(file.name), file.header + std::to_string(file.level)) << file.name;
    }
}

TEST_F(LogFilesTest, TheTraceHeaderGoesOnlyIntoAnOpenFileAndAResetStartsAfresh) {
    // With no file open yet, the header request must not create one.
    log->WriteUeberschrift(LOG_TRACE);
    EXPECT_TRUE(directory.Files().empty());

    log->WriteLogFile(LOG_TRACE, "first chart", true);
    log->WriteUeberschrift(LOG_TRACE);
    EXPECT_EQ(
        Written("Trace.txt"),
        "first "
        "chart\n\t\t\tgefunden\t\tArOfInt[0]\t\tArOfInt[1]\t\tPosHorz[1]\t\tPosVert[1]\t\t\tPos[mm]"
        "\niZeile\tiSample\tiPixel\tweiss\tschwarz\tSmpl\tPxl\tSmpl\tPxl\t[0]\t[1]\t[0]\t[1]"
        "\t\t\t\tX1\tY1\tX2\tY2");

    // After a reset the next write begins the file again, so the first chart's text and header are
    // gone.
    log->Reset();
    log->WriteLogFile(LOG_TRACE, "second", true);
    EXPECT_EQ(Written("Trace.txt"), "second");
}

TEST_F(LogFilesTest, ThePathAppliesToFilesOpenedLater) {
    log->Log(LOG_TRACE, "old");
    log->SetPath(directory.Path() + "/", "Slash_");
    // The trace file is already open and keeps its old name and place; only the prescan file,
    // opened next, gets the new prefix.
    log->Log(LOG_TRACE, " path");
    log->Log(LOG_PRESCAN, "");

    const auto before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the checks. It
    // is changed to try a relative path that leads back to the same directory.
    std::filesystem::current_path(directory.Path());
    log->SetPath("../logs", "Dot_");
    // The refused call leaves the previous setting in force, which is why the next file is named
    // Dot_Exceptions.txt.
    EXPECT_THROW(log->SetPath("", "Empty_"), Corvana::Utilities::Exceptions::OutOfRangeException);
    log->Log(LOG_EXCEPTIONS, "");
    std::filesystem::current_path(before);

    EXPECT_EQ(directory.Files(),
              (std::set<std::string>{"Log_Trace.txt", "Slash_Prescan.txt", "Dot_Exceptions.txt"}));
    EXPECT_EQ(Written("Trace.txt"), "old path");
}

TEST_F(LogFilesTest, AFileThatCannotBeCreatedFailsTheWriteAndIsTriedAgain) {
    log->SetPath(directory.Path() + "/missing", "Log_");
    EXPECT_EQ(FailureOf([&] { log->WriteLogFile(LOG_PICT, "lost", true); }),
              "22004 can't open file (type 5)\n");
    log->SetPath(directory.Path(), "Log_");
    // The failed attempt is not remembered, so the same file opens once the path is valid.
    log->WriteLogFile(LOG_PICT, "kept", true);
    EXPECT_EQ(Written("Pict.raw"), "kept");

    // The known files are numbered 0 to 19, so 20 and -1 are the nearest values outside.
    EXPECT_EQ(FailureOf([&] { log->WriteLogFile(LogFile{20}, "", false); }),
              "20105 unexpected type of Logfile");
    EXPECT_EQ(FailureOf([&] { log->Log(LogFile{-1}, ""); }), "20105 unexpected type of Logfile");
}

TEST_F(LogFilesTest, ANewLogIsOffAndIgnoresTheHostsLocale) {
    struct German : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    ChartLogger::ShutDown();
    // A second shutdown, with no instance left, must do no harm.
    ChartLogger::ShutDown();

    // Set before the new logger is created, so that streams built with it would pick up this
    // locale, giving 1.234 and 0,162157. The locale takes ownership of the facet.
    const std::locale before = std::locale::global({std::locale::classic(), new German});
    // The fixture's destructor uses this pointer, so it must refer to the new instance.
    log = ChartLogger::Instance();
    // Without a configuration no level is known and nothing is opened.
    EXPECT_FALSE(log->LogLevelPasstUndFileIstOffen(LOG_TRACE));
    log->SetConfiguration(&conditions);
    log->SetPath(directory.Path(), "Log_");
    log->Log(LOG_TRACE, 1234, ' ', 0.16215687f, ' ', 0.00001f, ' ', 2.0f);
    EXPECT_EQ(Written("Trace.txt"), "1234 0.162157 1e-05 2");
    std::locale::global(before);
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
