#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DeviceDriver/Generic/EventListener.h"
#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"
#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/HighLevelInterface.h"
#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ScanSimulation.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Multithreading/Mutex.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// The measurement controller. It owns the instrument, the chart analysis, the device conditions
/// and the measured rows. Positions are millimetres: x along a chart row, y along the paper.
class ChartPilot : public HighLevelInterface {
public:
    /// Starts and calibrates the instrument, feeds any sheet out and parks the head. Neither
    /// argument is kept.
    ChartPilot(Generic::EventListener* listener, int contextId);
    /// Sends nothing to the instrument.
    ~ChartPilot() override;

    ChartPilot(const ChartPilot&) = delete;
    ChartPilot& operator=(const ChartPilot&) = delete;

    void OpenChart() override;
    void CloseChart() override;
    void TriggerMeasurement(bool allRows) override;
    void TriggerPreScan() override;
    void MoveHome(bool) override;
    bool isMoreDataAvailable() override;
    void QueryCurrentRow(Row& row, Row& uvRow, Row& graybarRow) override;
    void SetWorkingDirectory(const char* dir) override;
    std::string GetBarcodeText() override;
    bool IsIntCondition(unsigned short id) const override;
    bool IsFloatCondition(unsigned short id) const override;
    void SetCondition(unsigned short id, const Property& value) override;
    Property GetCondition(unsigned short id) const override;
    void SetBinaryData(unsigned short id, const std::vector<byte>& data) override;
    std::vector<byte> GetBinaryData(unsigned short id) override;
    void AppendSpectrumConverter(Converter converter) override;
    void RemoveSpectrumConverter(Converter converter) override;
    bool LockHandle() override;
    void UnlockHandle() override;
    bool IsConnected() override;
    bool IsChartInserted() override;
    std::string Whoami() override;
    std::string GetFirmware() override;
    CScanner* GetScanner() override;

protected:
    /// "Start position for endless measurement": the y to which endless paper is fed back.
    virtual float StartPosFuerEndlosmessung();
    /// Turns the status LED red for the errors that the operator can put right.
    virtual void ChangeLedStatus(int code);
    /// Also sets the process-wide trace switch. A log that cannot be written is passed over.
    virtual void WriteExceptionsLog(const LYRAException& e, const std::string& where, bool trace);
    virtual void SimulatePreScan();
    virtual void SimulateMeasurement();
    virtual void MoveToXyPos(float x, float y);
    /// Remembers yAfter, or y if yAfter is 0, as the carriage's y, also when the scan fails. Both
    /// ask the scanner first, so that a target that it refuses, with 12000 and before anything
    /// moves, leaves what this object remembers of the paper as it was.
    virtual void ScanToXyPos(float x, float y, TScanMode mode, float yAfter);

    virtual void InternalMeasurementForEdgeToEdgeScan();
    virtual void ScanTheFirstLineTwice();
    virtual void ScanTheFlatFields();
    virtual void ScanTheNextTwoFlatFields(int row, Marker marker, float yScale);
    virtual void DoTheUScanEdgeToEdgeScanChart(float yScale, float xEnd);
    virtual void ScanForEdgeToEdgeScanFwd(TScanPos start, TScanPos end);
    virtual void ScanForEdgeToEdgeScanRev(TScanPos start, TScanPos end, bool lastChartLine);
    virtual void ScanForEdgeToEdgeScanLogging(TScanMode mode, bool lastChartLine);

    virtual void InternalMeasurementLYRA(bool allRows);
    virtual void ScanTheNextTwoChartLines(int row, Marker marker);
    /// One attempt at a row pair: out along the even row and back along the odd one. A repeat
    /// takes in the forward line of the attempt that failed.
    virtual void DoTheUScan(TScanPos& fwdStart, TScanPos& fwdEnd);
    virtual void CalcNextScanPositions(TScanPos& start, TScanPos& end, float xEnd);
    virtual void ScanFwd(TScanPos start, TScanPos end);
    virtual void ScanRev(TScanPos start, TScanPos end);
    /// "Scan evaluation": finds and checks the marks of the line just scanned.
    virtual void ScanAuswertung(TScanPos start, TScanPos end, TScanMode mode);
    virtual void CheckTheValues(TScanPos start, TScanPos end);
    virtual void UVCycle(int row, TScanPos fwdStart, TScanPos fwdEnd, TScanPos revStart,
                         TScanPos revEnd);
    virtual void DoTheUVCycle(int row, TScanPos fwdStart, TScanPos fwdEnd, TScanPos revStart,
                              TScanPos revEnd);
    virtual void InternalMeasurementChemistry(long chartType);

private:
    using Rows = std::vector<Row>;
    struct PatchLog;

    struct RetryRule {
        std::vector<int> codes;
        /// The largest m_yShift at which a repeat still reads the right line.
        float maxYShift;
        /// Runs before each repeat and gives the text that the logs get.
        std::function<std::string()> prepare;
        /// The pass reports positions by the y counter, which the repeat must carry over exactly:
        /// the instrument is asked where the paper stopped, and without an answer the pass is
        /// not repeated.
        bool keepsY = false;
    };

    // Start-up and conditions.
    void InitTolerances();
    void StartInstrument();
    void StoreDefaultConditions();
    void StoreDeviceInformation();
    /// "Calculate chart length": the largest CHART_SIZE_X. Also sets m_wideDevice.
    float BerechneChartLaenge(const TSpmCalib& info);
    int Int(ConditionId id) const { return IntCondition(&m_conditions, id); }
    float Float(ConditionId id) const { return FloatCondition(&m_conditions, id); }
    void Store(ConditionId id, int value) { m_conditions.SetProperty(id, Property(value)); }
    void Store(ConditionId id, float value) { m_conditions.SetProperty(id, Property(value)); }
    bool HasRow(int row) const { return row < Int(NUMBER_OF_ROWS); }
    bool IsEndless() const { return Int(ENDLESS_MEASUREMENT) != 0; }
    bool IsUvFlow() const { return Int(MEASUREMENT_FLOW) == 1; }
    bool IsEdgeToEdge() const { return Int(CHART_TYPE) == EdgeToEdgeScan; }
    bool IsSelfDescribing() const { return Int(CHART_TYPE) == Barcode_Chartinfo; }
    bool HasBarcode() const { return Int(CHART_TYPE) == Barcode_Workflow || IsSelfDescribing(); }

    // Motion. The Head operations bring the spectral head, not the line sensor, onto a line.
    TSpmCalib Calibration() const;
    float ChartCentre() const;
    void CentreHead(float centre);
    void FeedBack(float sheetY);
    void Reinitialize();
    float ReadY();
    void RestoreY();
    void MoveToX(float x);
    void MoveHeadTo(TScanPos position);
    void ScanHeadAlong(TScanPos start, TScanPos end, TScanMode mode);
    void TakeForwardLine(TScanPos start, TScanPos end, unsigned int settleMs);
    void TakeReverseLine(TScanPos start, TScanPos end);

    // Prescan: the scans, and their analysis, which the replay shares.
    void LocateChart();
    float ScanAcrossStartBar();
    void ScanAlongStartBar(float y, float length);
    void ScanBarcode(float length);
    void ScanFirstLine(float length);
    SpmPixels ScanParallelTo(const MarkerLine& line, float distance, float length, TScanMode mode);
    void CheckAlignment(const MarkerLine& marks, const std::string& direction);
    float FindStartBar(float& y);
    float FindStartBarEnds();
    void ReadBarcodeLine();
    void FindFirstLineMarks(TScanMode mode);
    void AdoptFirstLine();
    void LimitSkewForSmallPatches();
    void LogScan(LogFile file, const std::string& label);

    // Rows.
    void MeasureByChartType(bool allRows);
    void PosOfMarksPrediction(int row, MarkenPos nominal[2]);
    void SearchPredictedMarks(int row);
    float NextRowFactor(bool forward);
    float LineEndX(const Marker& marker) const;
    float RowYLeeway() const;
    void TakeInRow(TScanMode mode);
    void FindRowMarks(TScanMode mode);
    void WriteRowPictures();
    std::string PairLabel(int row) const;
    bool IsGraybar(int row) const;
    void MeasureStrip(long chartType);
    void ScanStrip();

    // Results.
    void ClearRows();
    /// "Are the spectra plausible": throws 17000 if not.
    static void SindSpektrenPlausibel(const std::vector<float>& spectrum);
    void PutDataToResultBuffer(int row, Rows& buffer, bool averaged, bool uv);
    Row PatchRow(TScanMode mode, bool averaged, bool uv, PatchLog& log);
    SampleRange PatchWindow(float x, TScanMode mode, float width) const;
    SampleRange NearestSample(float x, TScanMode mode) const;
    void LogPixelMeans(SampleRange window);
    void PutDataToEdgeToEdgeScanResultBuffer(int row, Rows& results, Rows& positions);
    void AppendGraybar(SampleRange samples, TScanMode mode, Rows& results, Rows& positions);

    // Failures.
    static void CheckValue(float actual, float nominal, float tolerance, const std::string& name,
                           int code);
    static void CheckLimits(float actual, float loLimit, float hiLimit, const std::string& name,
                            int code);
    void RunWithRetries(const RetryRule& rule, const std::function<void()>& pass);
    void FinishChart();
    void AbandonChart();
    void AbandonRows();
    void AbandonRowsAfter(const LYRAException& e);

    std::map<unsigned short, std::vector<byte>> m_binaryData;
    Properties m_conditions{"VudevIrizuZazudedare"};
    std::string m_name = "ChartPilot";
    Corvana::Utilities::Multithreading::Mutex m_mutex{m_name};
    Generic::Calculation::SpectrumConverter m_converters{"default"};
    unsigned short m_rowsMeasured = 0;
    unsigned short m_rowsDelivered = 0;
    int m_headAtCentre = 0;
    Rows m_results;
    Rows m_uvResults;       ///< row i is the UV twin of row i of m_results
    Rows m_graybarResults;  ///< row i holds the positions of the samples of row i of m_results
    ChartAnalyzer m_analyzer;
    CScanner m_scanner;
    ChartLogger* m_logger = ChartLogger::Instance();
    LyraConditions* m_lyraConditions = LyraConditions::Instance();
    Corvana::Utilities::Tools::SmartPointer<ScanSimulation> m_scanSimulation;
    float m_markYDistanceTolerance = 0;
    float m_barLengthTolerance = 0;
    float m_skewTolerance = 0;  ///< a slope
    float m_markerDistanceTolerance = 0;
    float m_barWidthTolerance = 0;
    int m_row = 0;           ///< the row being scanned, or the next one
    Marker m_currentMarker;  ///< the marks of the last forward and the last reverse row
    Marker m_prescanMarker;  ///< the ends of the start bar
    float m_scale = 1;       ///< of the chart in y, judged by the start bar's thickness
    KorrFaktor m_korrFaktor;
    std::array<bool, 2> m_pictureRequests{};  ///< the pictures of m_row not yet written
    bool m_retrying = false;
    float m_yPos = 0;    ///< outlives a restart of the instrument, which forgets its y
    float m_yDoubt = 0;  ///< how far from m_yPos the last scan may have left the paper
    float m_yShift = 0;  ///< the sum of such doubts over the restarts since y was last certain
    bool m_paperFedBack = false;  ///< nothing has moved the paper since FeedBack
    int m_wideDevice = 0;
    float m_xStart = 0;  ///< where lines begin and references are taken: over the white tile
    std::string m_workingDirectory;
    std::string m_barcodeText;
    bool m_chartLocated = false;  ///< a prescan has found the chart, and it still lies there
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
